#pragma once

#include "platform/DriveLister.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace mivora {

struct MountEntry {
    QByteArray device;
    QByteArray mountPoint;
    QByteArray type;
    friend bool operator==(const MountEntry&, const MountEntry&) = default;
};

// Lines of a mount table in the form of /proc/self/mounts, with the octal escapes of
// blanks, tabs, line breaks and backslashes ("\040") decoded. Lines with fewer than
// three fields are skipped.
std::vector<MountEntry> parseMountTable(QByteArrayView table);

// A mounted file system is offered when its block device is one the kernel marks
// removable or one on USB, as sysfs tells; optical drives are not. A partition counts
// as its disk. The mount point is the drive's root.
class MountTableDriveLister : public DriveLister {
public:
    explicit MountTableDriveLister(QString mountTablePath = QStringLiteral("/proc/self/mounts"),
                                   QString sysBlockPath = QStringLiteral("/sys/block"));

    QStringList removableDriveRoots() const override;

    // `deviceName` as /dev names it: "sdb", "sdb1", "mmcblk0p1".
    bool isRemovableBlockDevice(const QString& deviceName) const;

private:
    QString diskOf(const QString& deviceName) const;

    QString mountTablePath_;
    QString sysBlockPath_;
};

}  // namespace mivora
