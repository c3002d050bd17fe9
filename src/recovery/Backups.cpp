/*
 * Keeps copies of files before they are overwritten, each as a data file with a JSON description
 * beside it. A session copies a source file once, at its first overwrite, then prunes that file's
 * older copies. The description ties a copy to the path it came from and carries a counter, and
 * listing sorts by that counter rather than by the clock. Copies without a usable description are
 * recognised by name alone; they are listed apart and left alone by pruning.
 */
#include "recovery/Backups.h"

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "fdu/ReplaceFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <set>

namespace mivora {

namespace {

// Used both to write the names and to read the time back from them, so it has to agree with the
// digits in namePattern.
constexpr const char* kTimeFormat = "yyyyMMdd-HHmmss";
constexpr const char* kDataSuffix = ".fdu";
constexpr const char* kInfoSuffix = ".json";
// A file system's limit for one name, in bytes.
constexpr qsizetype kLongestName = 255;
// Descriptions are a few hundred bytes; anything larger is no description of ours.
constexpr qint64 kLargestInfo = 64 * 1024;

// Eight hex digits, the first four bytes of the hash. They keep files of the same name from
// different folders apart; ownership is decided by the path in the description, not by this.
QString pathHash(const QString& identity) {
    return QString::fromLatin1(
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

// Names of this file's name: the time, then the path's hash where there is one.
QRegularExpression namePattern(const QString& baseName) {
    // For "list-20261215-093000-1a2b3c4d-2.fdu" group 1 is the time and group 2 the serial "2",
    // which is empty when there is none. The base name is escaped, as it may hold dots or
    // brackets.
    return QRegularExpression(
        QStringLiteral("^") + QRegularExpression::escape(baseName) +
        QStringLiteral("-(\\d{8}-\\d{6})(?:-[0-9a-f]{8})?(?:-(\\d+))?\\.fdu$"));
}

// The bytes of a regular file; a FIFO or a device is not read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 largest = -1) {
    const QFileInfo info(path);
    if (!info.isFile() || (largest >= 0 && info.size() > largest))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error; without this test a partly read file would
    // pass as a whole one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// A count that is missing, no number, negative or above 1e9 is refused; the upper limit also keeps
// the value within an int.
std::optional<int> countIn(const QJsonObject& info, const char* key) {
    const QJsonValue value = info.value(QLatin1String(key));
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > 1e9)
        return std::nullopt;
    return value.toInt();
}

// The entry a description gives, when it is one of ours.
std::optional<BackupEntry> described(const QString& infoPath, const QString& dataPath) {
    const std::optional<QByteArray> text = readRegularFile(infoPath, kLargestInfo);
    const QFileInfo data(dataPath);
    if (!text || !data.isFile())
        return std::nullopt;
    // Text that is not a JSON object gives an empty object here, which then fails the test for a
    // source.
    const QJsonObject info = QJsonDocument::fromJson(*text).object();
    const QString source = info.value(QStringLiteral("source")).toString();
    const QJsonValue counter = info.value(QStringLiteral("counter"));
    if (source.isEmpty() || !counter.isDouble())
        return std::nullopt;
    BackupEntry entry;
    entry.path = data.absoluteFilePath();
    entry.size = data.size();
    entry.sourcePath = source;
    // JSON numbers are doubles, exact for whole numbers up to 2^53, far more than a counter of
    // copies reaches.
    entry.counter = static_cast<qint64>(counter.toDouble());
    entry.time =
        QDateTime::fromString(info.value(QStringLiteral("created")).toString(), Qt::ISODate)
            .toLocalTime();
    // A missing or unreadable time does not cost the copy its place; the file's own time is shown
    // instead.
    if (!entry.time.isValid())
        entry.time = data.lastModified();
    // The counts are taken together or not at all, so a partial description shows no contents.
    const auto satellites = countIn(info, "satellites");
    const auto transponders = countIn(info, "transponders");
    const auto channels = countIn(info, "channels");
    if (satellites && transponders && channels)
        entry.contents = BackupContents{*satellites, *transponders, *channels};
    return entry;
}

// Ties fall through from counter to time to path, which gives a fixed order even for copies made
// in the same second.
void sortNewestFirst(std::vector<BackupEntry>& entries, bool byCounter) {
    std::sort(entries.begin(), entries.end(),
              [byCounter](const BackupEntry& a, const BackupEntry& b) {
                  if (byCounter && a.counter != b.counter)
                      return a.counter > b.counter;
                  if (a.time != b.time)
                      return a.time > b.time;
                  return a.path > b.path;
              });
}

// Cuts by length without looking, so the name must already end in the suffix.
QString withoutSuffix(const QString& name, const char* suffix) {
    return name.left(name.size() - qsizetype(std::strlen(suffix)));
}

QString infoPathOf(const QString& dataPath) {
    return withoutSuffix(dataPath, kDataSuffix) + QLatin1String(kInfoSuffix);
}

}  // namespace

// Resolves links, so that a file reached by two paths has one identity and one set of copies. The
// canonical path is empty for a file that does not exist, and the absolute one serves then.
QString backupSourceIdentity(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// "List.FDU" gives "List", while a file called just ".fdu" keeps its name, since nothing would be
// left of it.
QString backupBaseName(const QString& filePath) {
    const QString name = QFileInfo(filePath).fileName();
    if (name.endsWith(QLatin1String(".fdu"), Qt::CaseInsensitive) && name.size() > 4)
        return name.left(name.size() - 4);
    return name;
}

QString backupFileName(const QString& filePath, const QDateTime& time, int serial) {
    // The tail is never shortened. Without a serial it has 1 + 15 + 1 + 8 = 25 bytes, which leaves
    // 255 - 25 - 5 = 225 for the stem.
    QString tail = QLatin1Char('-') + time.toString(QLatin1String(kTimeFormat)) + QLatin1Char('-') +
                   pathHash(backupSourceIdentity(filePath));
    if (serial > 1)
        tail += QLatin1Char('-') + QString::number(serial);
    // The longer of the two names, the description's, must fit.
    const qsizetype room =
        kLongestName - tail.toUtf8().size() - qsizetype(std::strlen(kInfoSuffix));
    QString stem = backupBaseName(filePath);
    // The limit counts UTF-8 bytes, not characters: Cyrillic letters take two each, so 112 of them
    // fit into 225. A surrogate pair is removed as a whole, because half of one is no valid text.
    while (!stem.isEmpty() && stem.toUtf8().size() > room)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + tail + QLatin1String(kDataSuffix);
}

// Goes through the folder twice. The first pass takes the data files with a description, the
// second those without one; describedData keeps a copy from being listed by both.
BackupListing listBackupsOf(const QString& folder, const QString& filePath) {
    BackupListing listing;
    const QString identity = backupSourceIdentity(filePath);
    const QString fileName = QFileInfo(filePath).fileName();
    const QRegularExpression pattern = namePattern(backupBaseName(filePath));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const std::set<QString> present(names.begin(), names.end());
    std::set<QString> describedData;
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(kInfoSuffix)))
            continue;
        const QString dataName = withoutSuffix(name, kInfoSuffix) + QLatin1String(kDataSuffix);
        // A description whose data file is gone is no backup.
        if (!present.count(dataName))
            continue;
        std::optional<BackupEntry> entry = described(dir.filePath(name), dir.filePath(dataName));
        if (!entry)
            continue;
        describedData.insert(dataName);
        // Only an equal path makes a copy this file's own. The same file name from another folder
        // goes to the others, and a different name is left out.
        if (entry->sourcePath == identity)
            listing.own.push_back(std::move(*entry));
        else if (QFileInfo(entry->sourcePath).fileName() == fileName)
            listing.others.push_back(std::move(*entry));
    }
    // Copies that name no path: only their name ties them to this file's name.
    for (const QString& name : names) {
        if (describedData.count(name))
            continue;
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QFileInfo file(dir.filePath(name));
        const QDateTime time = QDateTime::fromString(match.captured(1), QLatin1String(kTimeFormat));
        // The pattern checks digits only; a month 13 passes it and is stopped here.
        if (!time.isValid() || !file.isFile())
            continue;
        BackupEntry entry;
        entry.path = file.absoluteFilePath();
        entry.time = time;
        entry.size = file.size();
        // The first copy of a second has no serial and counts as 1. The others are sorted by time,
        // so this number does not affect their order.
        entry.counter = match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong();
        listing.others.push_back(std::move(entry));
    }
    sortNewestFirst(listing.own, true);
    sortNewestFirst(listing.others, false);
    return listing;
}

std::vector<BackupEntry> listBackups(const QString& folder, const QString& filePath) {
    return listBackupsOf(folder, filePath).own;
}

// Removes this file's own copies beyond the newest ones; those in the others list are not
// considered. The copy at spare takes one of the places: with keep 3 and spare listed, the two
// newest besides it remain.
void pruneBackups(const QString& folder, const QString& filePath, std::size_t keep,
                  const QString& spare) {
    const std::vector<BackupEntry> own = listBackups(folder, filePath);
    // The copy just written stays whatever the counters of the others say.
    const bool spareListed =
        std::any_of(own.begin(), own.end(), [&](const BackupEntry& e) { return e.path == spare; });
    std::size_t room = spareListed && keep > 0 ? keep - 1 : keep;
    for (const BackupEntry& entry : own) {
        if (entry.path == spare)
            continue;
        if (room > 0) {
            --room;
            continue;
        }
        // Data first: if only this removal succeeds, a description without data is left, which
        // listing skips. The other way round the data file would turn up among the others.
        QFile::remove(entry.path);
        QFile::remove(infoPathOf(entry.path));
    }
}

// Loads the whole file into a local data module just to count its tables, and gives nothing when
// it does not load.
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
    // An empty clock means the system time; a given one lets the caller fix the times in names and
    // descriptions.
    if (!clock_)
        clock_ = [] {
            return QDateTime::currentDateTime();
        };
}

// True means that the overwrite may go on, also when there is nothing to copy: backups are off,
// the source is already covered or no regular file is there. False comes with the reason in error,
// and the source stays uncovered, so the next call tries again.
bool BackupSession::beforeOverwrite(const QString& path, QString& error) {
    const QString source = backupSourceIdentity(path);
    if (!enabled_ || covered_.count(source) || !QFileInfo(path).isFile())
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
    // The order of creation, whatever the clock or the time zone say.
    const std::vector<BackupEntry> earlier = listBackups(folder_, path);
    // The list is sorted by counter, highest first: after a newest copy with 7 the next gets 8,
    // even if the clock was set back.
    const qint64 counter = earlier.empty() ? 1 : earlier.front().counter + 1;
    const QDateTime now = clock_();
    QString target;
    // The empty target lets the body run a first time with serial 1, which adds nothing to the
    // name. While the data file or its description exists, the next round tries "-2", "-3" and so
    // on, so no earlier copy is replaced.
    for (int serial = 1;
         target.isEmpty() || QFileInfo::exists(target) || QFileInfo::exists(infoPathOf(target));
         ++serial)
        target = QDir(folder_).filePath(backupFileName(path, now, serial));
    // The bytes are copied as they were read, so a file that cannot be loaded is kept as well.
    const ReplaceResult written = replaceFile(
        target.toStdString(), std::string_view(old->constData(), std::size_t(old->size())));
    if (!written.written)
        return refuse(QString::fromStdString(written.error));

    QJsonObject info;
    info.insert(QStringLiteral("source"), source);
    info.insert(QStringLiteral("counter"), double(counter));
    info.insert(QStringLiteral("created"), now.toUTC().toString(Qt::ISODateWithMs));
    info.insert(QStringLiteral("size"), double(old->size()));
    // Counted from the new copy. If it does not load, the description simply has no counts and the
    // backup still stands.
    if (const auto contents = readBackupContents(target)) {
        info.insert(QStringLiteral("satellites"), contents->satellites);
        info.insert(QStringLiteral("transponders"), contents->transponders);
        info.insert(QStringLiteral("channels"), contents->channels);
    }
    const QByteArray text = QJsonDocument(info).toJson();
    const ReplaceResult described =
        replaceFile(infoPathOf(target).toStdString(),
                    std::string_view(text.constData(), std::size_t(text.size())));
    if (!described.written) {
        // Without its description the copy would not be listed as this file's own and pruning
        // would pass it by, so it is taken back.
        QFile::remove(target);
        return refuse(QString::fromStdString(described.error));
    }
    covered_.insert(source);
    // Comes last, when the new copy is complete and listed, and names it as the one to spare.
    pruneBackups(folder_, path, kBackupsKept, target);
    return true;
}

// From here on the file holds what this session wrote, so later overwrites make no copy of it.
// Call it once the file exists, because links are resolved only for existing files.
void BackupSession::saved(const QString& path) {
    covered_.insert(backupSourceIdentity(path));
}

}  // namespace mivora
