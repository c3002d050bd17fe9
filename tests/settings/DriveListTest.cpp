/*
 * Checks how removable drives are found and how the dated file name on such a drive is built. On
 * the mount table side, DriveFixture builds a small block device tree in a temporary folder, and
 * lister() joins it with a table written for the test, so the machine's own drives play no part.
 * The lister takes mount points from the table and asks the tree whether the device behind each is
 * removable. The Windows side works on plain buffers and lists of drive types, so it needs no
 * Windows calls.
 */
#include "SettingsTestSupport.h"
#include "platform/FlashTarget.h"
#include "platform/MountTableDriveLister.h"
#include "platform/WindowsDrives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mivora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(MountTable, FieldsAreSplitAndEscapesDecoded) {
    // An escape is a backslash with three octal digits: \040 is a space, \011 a tab, \134 a
    // backslash and \012 a line feed. "\04" has two digits and stays as written. Fields may be
    // parted by a tab, the last line needs no line break, and the blank line and the line with two
    // fields give no entry.
    const auto entries = parseMountTable(
        "/dev/sdb1 /media/anna/MY\\040STICK vfat rw,nosuid 0 0\n"
        "\n"
        "/dev/sdc1 /media/tab\\011and\\134back\\012line ext4 rw 0 0\n"
        "short line\n"
        "/dev/sdd1\t/mnt/odd\\04 exfat rw 0 0");
    EXPECT_THAT(entries, ElementsAre(MountEntry{"/dev/sdb1", "/media/anna/MY STICK", "vfat"},
                                     MountEntry{"/dev/sdc1", "/media/tab\tand\\back\nline", "ext4"},
                                     MountEntry{"/dev/sdd1", "/mnt/odd\\04", "exfat"}));
}

// A small /sys/block: an internal disk, a USB stick the kernel marks removable, a USB
// hard disk that it does not, an optical drive and a built-in card slot.
class DriveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        sysBlock_ = dir_.filePath("sys/block");
        disk("sda", "0", {"sda1", "sda2"});
        disk("sdb", "1", {"sdb1"});
        disk("sr0", "1", {});
        // The optical drive is marked removable just like the stick, so the device type is what
        // keeps it out of the list.
        test::writeFile(sysBlock_ + "/sr0/device/type", "5\n");
        disk("mmcblk0", "0", {"mmcblk0p1"});

        // sysfs links each disk to its place on the buses.
        const QString usbDisk = dir_.filePath(
            "sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/"
            "target6:0:0/6:0:0:0/block/sdc");
        test::writeFile(usbDisk + "/removable", "0\n");
        test::writeFile(usbDisk + "/device/type", "0\n");
        // The partition folder is made in the link's target, so it also shows up as
        // sys/block/sdc/sdc1, the same layout as for the plain disks.
        ASSERT_TRUE(QDir().mkpath(usbDisk + "/sdc1"));
        ASSERT_TRUE(QFile::link(usbDisk, sysBlock_ + "/sdc"));
    }

    // Partitions are folders inside their disk's folder, which is how a name such as sdb1 can be
    // traced to sdb. Returns void because of the ASSERT inside.
    void disk(const QString& name, const QByteArray& removable, const QStringList& partitions) {
        test::writeFile(sysBlock_ + "/" + name + "/removable", removable + "\n");
        for (const QString& partition : partitions) {
            ASSERT_TRUE(QDir().mkpath(sysBlock_ + "/" + name + "/" + partition));
        }
    }

    // The table has one fixed path, so a second call in the same test replaces the earlier table.
    MountTableDriveLister lister(const QByteArray& mounts) {
        const QString path = dir_.filePath("mounts");
        test::writeFile(path, mounts);
        return MountTableDriveLister(path, sysBlock_);
    }

    QTemporaryDir dir_;
    QString sysBlock_;
};

TEST_F(DriveFixture, RemovableAndUsbFileSystemsAreListedByMountPoint) {
    // Results keep the order of the table. The repeated sdb1 line adds nothing, but its second
    // mount point does. sda and mmcblk0 are neither removable nor on USB, sr0 is optical, sdz1 has
    // no entry in the tree, and the sysfs, tmpfs and nfs lines name no block device.
    const auto drives = lister(
        "sysfs /sys sysfs rw 0 0\n"
        "/dev/sda2 / ext4 rw,relatime 0 0\n"
        "/dev/sda1 /boot/efi vfat rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 /media/anna/MY\\040STICK vfat rw 0 0\n"
        "/dev/sr0 /media/anna/CDROM iso9660 ro 0 0\n"
        "/dev/mmcblk0p1 /boot vfat rw 0 0\n"
        "/dev/sdc1 /media/anna/BACKUP ext4 rw 0 0\n"
        "/dev/sdb1 /media/anna/MY\\040STICK vfat rw 0 0\n"
        "/dev/sdb1 /mnt/stick-again vfat rw 0 0\n"
        "/dev/sdz1 /mnt/unknown vfat rw 0 0\n"
        "server:/export /mnt/nfs nfs rw 0 0\n");
    EXPECT_THAT(drives.removableDriveRoots(),
                ElementsAre("/media/anna/MY STICK", "/media/anna/BACKUP", "/mnt/stick-again"));
}

TEST_F(DriveFixture, WholeDisksAndPartitionsCountAlike) {
    // No table is written here: the answer for a device name comes from the block device tree
    // alone.
    const MountTableDriveLister drives(dir_.filePath("mounts"), sysBlock_);
    // A partition takes the answer of its disk. "../block/sdb" would lead to the stick if it were
    // simply joined to the folder, so a name with path parts has to be refused.
    const std::pair<const char*, bool> cases[] = {
        {"sdb", true},  {"sdb1", true},  {"sdc", true},           {"sdc1", true},
        {"sda", false}, {"sda2", false}, {"sr0", false},          {"mmcblk0p1", false},
        {"", false},    {"sdz9", false}, {"../block/sdb", false}, {"..", false},
    };
    for (const auto& [device, removable] : cases) {
        EXPECT_EQ(drives.isRemovableBlockDevice(device), removable) << device;
    }
}

TEST_F(DriveFixture, NoMountTableNoDrives) {
    // A table that cannot be opened and an empty one give the same result.
    EXPECT_THAT(MountTableDriveLister(dir_.filePath("absent"), sysBlock_).removableDriveRoots(),
                IsEmpty());
    EXPECT_THAT(lister("").removableDriveRoots(), IsEmpty());
}

TEST(WindowsDrives, BufferIsSplitIntoRoots) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length, because a plain C string would end at the first zero. A
    // zero closes a root and one more zero closes the list. The next case lacks that last zero and
    // is still read in full.
    EXPECT_THAT(splitDriveStrings("A:\\\0C:\\\0E:\\\0\0"sv), ElementsAre("A:\\", "C:\\", "E:\\"));
    EXPECT_THAT(splitDriveStrings("C:\\\0E:\\\0"sv), ElementsAre("C:\\", "E:\\"));
    EXPECT_THAT(splitDriveStrings("C:\\\0E:"sv), ElementsAre("C:\\"));  // cut short
    EXPECT_THAT(splitDriveStrings(""sv), IsEmpty());
}

// B: stays in the list while A: is dropped in either letter case. An empty root is dropped too,
// even with the removable type.
TEST(WindowsDrives, OnlyRemovableDrivesOtherThanA) {
    const std::vector<DriveRoot> drives{
        {"A:\\", DriveType::Removable}, {"B:\\", DriveType::Removable}, {"C:\\", DriveType::Fixed},
        {"D:\\", DriveType::CdRom},     {"E:\\", DriveType::Removable}, {"F:\\", DriveType::Remote},
        {"G:\\", DriveType::RamDisk},   {"H:\\", DriveType::Unknown},   {"", DriveType::Removable},
        {"a:\\", DriveType::Removable},
    };
    EXPECT_THAT(removableDriveRoots(drives), ElementsAre("B:\\", "E:\\"));
}

TEST(FlashTarget, DatedNameInTheDrivesRoot) {
    struct Case {
        const char* root;
        QDate date;
        const char* target;
    };
    // The date is written as day, month and two-digit year with leading zeros, so 9 January 2000
    // gives 090100. A separator is added only if the root does not end in one: "E:\" is used as it
    // is. An invalid date or an empty root gives an empty name, which means no target.
    const Case cases[] = {
        {"/media/anna/STICK", QDate(2026, 12, 15), "/media/anna/STICK/FDU_151226.fdu"},
        {"/media/anna/STICK/", QDate(2027, 3, 1), "/media/anna/STICK/FDU_010327.fdu"},
        {"E:\\", QDate(2026, 12, 15), "E:\\FDU_151226.fdu"},
        {"/mnt/x", QDate(2000, 1, 9), "/mnt/x/FDU_090100.fdu"},
        {"/mnt/x", QDate(), ""},
        {"", QDate(2026, 12, 15), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flashTargetFileName(c.root, c.date), c.target) << c.root;
    }
    EXPECT_EQ(flashFileName(QDate(2026, 12, 15)), "FDU_151226.fdu");
}

}  // namespace
}  // namespace mivora
