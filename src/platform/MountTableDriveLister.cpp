/*
 * Finds removable drives from the mount table and sysfs. The table is read afresh on each call and
 * split into entries; those mounted from /dev are followed through links to the real device name.
 * That name is traced to its whole disk, whose sysfs folder decides whether the mount point is
 * offered. A table that cannot be opened gives an empty list.
 */
#include "platform/MountTableDriveLister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace mivora {

namespace {

// The upper bound for reading the table, 4 MiB; whatever follows is not looked at.
constexpr qint64 kLargestMountTable = 4 * 1024 * 1024;
constexpr char kOpticalDriveType[] = "5";  // SCSI peripheral type of CD and DVD drives

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Turns a backslash with three octal digits into one byte: "\040" is 0 * 64 + 4 * 8 + 0 = 32, a
// blank. A backslash without three such digits after it is copied as it stands.
QByteArray decodeMountField(QByteArrayView field) {
    QByteArray decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            const int value =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            // Three octal digits reach 511, so the value is cut to one byte.
            decoded += char(value & 0xFF);
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// A file that cannot be opened reads as empty, so callers treat a missing sysfs attribute like one
// without a value.
QByteArray readSmallFile(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(limit);
}

}  // namespace

std::vector<MountEntry> parseMountTable(QByteArrayView table) {
    std::vector<MountEntry> entries;
    // The list made by split lives as long as the loop, which keeps the views in line and fields
    // valid; the entries get decoded copies of their own.
    for (const QByteArrayView line : QByteArray(table.data(), table.size()).split('\n')) {
        std::vector<QByteArrayView> fields;
        qsizetype start = -1;
        // Runs one step past the end, so that the end of the line closes the last field. Blanks in
        // a row open no field, hence there are no empty ones.
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const bool separator = i == line.size() || line[i] == ' ' || line[i] == '\t';
            if (separator && start >= 0) {
                fields.push_back(line.sliced(start, i - start));
                start = -1;
            } else if (!separator && start < 0) {
                start = i;
            }
        }
        if (fields.size() < 3) {
            continue;
        }
        entries.push_back({decodeMountField(fields[0]), decodeMountField(fields[1]),
                           decodeMountField(fields[2])});
    }
    return entries;
}

MountTableDriveLister::MountTableDriveLister(QString mountTablePath, QString sysBlockPath)
    : mountTablePath_(std::move(mountTablePath)), sysBlockPath_(std::move(sysBlockPath)) {}

// The whole disk a device belongs to: "sdb" is found directly, "sdb1" as the folder sdb/sdb1,
// which gives "sdb". Empty when sysfs knows neither.
QString MountTableDriveLister::diskOf(const QString& deviceName) const {
    const QDir sysBlock(sysBlockPath_);
    if (sysBlock.exists(deviceName)) {
        return deviceName;
    }
    // /sys/block lists whole disks; a partition is a folder inside its disk's.
    for (const QString& disk : sysBlock.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo(sysBlock.filePath(disk + QLatin1Char('/') + deviceName)).isDir()) {
            return disk;
        }
    }
    return {};
}

bool MountTableDriveLister::isRemovableBlockDevice(const QString& deviceName) const {
    // The name becomes part of paths below the sysfs folder; a slash or a leading dot, as in "..",
    // could lead out of it.
    if (deviceName.isEmpty() || deviceName.contains(QLatin1Char('/')) ||
        deviceName.startsWith(QLatin1Char('.'))) {
        return false;
    }
    const QString disk = diskOf(deviceName);
    if (disk.isEmpty()) {
        return false;
    }
    const QString diskFolder = QDir(sysBlockPath_).filePath(disk);
    // Optical drives are ruled out first, since they too report themselves as removable. A disk
    // without a type file reads as empty and goes on to the next test.
    const QByteArray scsiType = readSmallFile(diskFolder + QStringLiteral("/device/type"), 16);
    if (scsiType.trimmed() == kOpticalDriveType) {
        return false;
    }
    const QByteArray removable = readSmallFile(diskFolder + QStringLiteral("/removable"), 16);
    if (removable.trimmed() == "1") {
        return true;
    }
    // USB disks and card readers often say 0 but are unplugged all the same.
    return QFileInfo(diskFolder).canonicalFilePath().contains(QStringLiteral("/usb"));
}

QStringList MountTableDriveLister::removableDriveRoots() const {
    QFile table(mountTablePath_);
    if (!table.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The kernel's tables report no size; read to the end, within reason.
    const QByteArray contents = table.read(kLargestMountTable);
    QStringList roots;
    for (const MountEntry& entry : parseMountTable(contents)) {
        // Entries such as proc, tmpfs or network shares have no block device behind them.
        if (!entry.device.startsWith("/dev/")) {
            continue;
        }
        // /dev/disk/by-label/... and similar links lead to the device itself.
        const QString devicePath = QFile::decodeName(entry.device);
        const QFileInfo device(devicePath);
        // The canonical path of a file that does not exist is empty, so the path from the table is
        // kept then.
        const QString resolved = device.exists() ? device.canonicalFilePath() : devicePath;
        const QString root = QFile::decodeName(entry.mountPoint);
        // A mount point is listed once even if the table names it twice, while two partitions of
        // one stick appear as two roots. The cheap test comes first and spares the sysfs reads.
        if (!roots.contains(root) && isRemovableBlockDevice(QFileInfo(resolved).fileName())) {
            roots << root;
        }
    }
    return roots;
}

}  // namespace mivora
