/*
 * Copies a file into the backup folder before a save replaces it, and lists, prunes and reads
 * those copies. A save calls beforeOverwrite() first, stops if that returns false, and calls
 * saved() after success; both fill one set of covered files, so a session copies a file at most
 * once. Time and serial live in the file name alone: findBackups() reads back what
 * backupFileName() wrote, so the two must change together.
 */
#include "recovery/Backups.h"

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "fdu/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace mivora {

namespace {

constexpr const char* kTimeFormat = "yyyyMMdd-HHmmss";

// The base name is escaped and the match anchored at both ends, so backups of list-old are not
// taken for those of list. Group 2 is empty for the first copy in a second.
QRegularExpression backupPattern(const QString& baseName) {
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(baseName) +
                              QStringLiteral("-(\\d{8}-\\d{6})(?:-(\\d+))?\\.fdu$"));
}

struct Found {
    BackupEntry entry;
    int serial = 1;
};

std::vector<Found> findBackups(const QString& folder, const QString& filePath) {
    std::vector<Found> found;
    const QRegularExpression pattern = backupPattern(backupBaseName(filePath));
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (!match.hasMatch())
            continue;
        // Eight and six digits need not form a date: a month of 13 gives an invalid time, and the
        // file is left out of lists and pruning alike.
        const QDateTime time = QDateTime::fromString(match.captured(1), QLatin1String(kTimeFormat));
        if (!time.isValid())
            continue;
        const int serial = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
        found.push_back({{file.absoluteFilePath(), time, file.size()}, serial});
    }
    // Newest first; within one second serial 3 comes before 2, and 2 before the copy without a
    // serial.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.entry.time != b.entry.time)
            return a.entry.time > b.entry.time;
        return a.serial > b.serial;
    });
    return found;
}

// The bytes of a regular file; a FIFO or a device is not read.
std::optional<QByteArray> readRegularFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

}  // namespace

// The folder is dropped, so files of one name in different folders share one series of backups. A
// file named just .fdu keeps its name, as the base would be empty.
QString backupBaseName(const QString& filePath) {
    const QString name = QFileInfo(filePath).fileName();
    if (name.endsWith(QLatin1String(".fdu"), Qt::CaseInsensitive) && name.size() > 4)
        return name.left(name.size() - 4);
    return name;
}

QString backupFileName(const QString& filePath, const QDateTime& time, int serial) {
    QString name =
        backupBaseName(filePath) + QLatin1Char('-') + time.toString(QLatin1String(kTimeFormat));
    if (serial > 1)
        name += QLatin1Char('-') + QString::number(serial);
    return name + QStringLiteral(".fdu");
}

std::vector<BackupEntry> listBackups(const QString& folder, const QString& filePath) {
    std::vector<BackupEntry> entries;
    for (Found& found : findBackups(folder, filePath))
        entries.push_back(std::move(found.entry));
    return entries;
}

// With keep at 20 and 22 backups found, indexes 20 and 21 go, the two oldest.
void pruneBackups(const QString& folder, const QString& filePath, std::size_t keep) {
    const std::vector<Found> found = findBackups(folder, filePath);
    for (std::size_t i = keep; i < found.size(); ++i)
        QFile::remove(found[i].entry.path);
}

std::optional<BackupContents> readBackupContents(const QString& path) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    const FduLoadResult result = loadFduFile(dm, fdu, path.toStdString());
    if (!result.loaded())
        return std::nullopt;
    return BackupContents{dm.SatelliteTable.totalCount(), dm.TrTable.totalCount(),
                          dm.ServiceTable.totalCount()};
}

BackupSession::BackupSession(QString folder, Clock clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return QDateTime::currentDateTime();
        };
}

// Resolves symbolic links, so a link and its target count as one file. The canonical path is empty
// for a file that does not exist, hence the fallback.
QString BackupSession::identity(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool BackupSession::beforeOverwrite(const QString& path, QString& error) {
    const QString key = identity(path);
    if (!enabled_ || covered_.count(key) || !QFileInfo(path).isFile())
        return true;
    auto refuse = [&](const QString& reason) {
        error = reason;
        return false;
    };
    const std::optional<QByteArray> old = readRegularFile(path);
    if (!old)
        return refuse(QStringLiteral("the file could not be read"));
    if (!QDir().mkpath(folder_))
        return refuse(QStringLiteral("the folder could not be created"));
    const QDateTime now = clock_();
    QString target;
    // The clock is read once, so the candidates differ in their serial alone: no suffix, then -2,
    // -3 and so on until a name is free.
    for (int serial = 1; target.isEmpty() || QFileInfo::exists(target); ++serial)
        target = QDir(folder_).filePath(backupFileName(path, now, serial));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(old->constData());
    const std::size_t length = static_cast<std::size_t>(old->size());
    const ReplaceResult written =
        replaceFile(target.toStdString(), std::span(bytes, length), length);
    if (!written.written)
        return refuse(QString::fromStdString(written.error));
    // Marked only after the copy has been written, so a failed attempt is made again at the next
    // save.
    covered_.insert(key);
    pruneBackups(folder_, path);
    return true;
}

void BackupSession::saved(const QString& path) {
    covered_.insert(identity(path));
}

}  // namespace mivora
