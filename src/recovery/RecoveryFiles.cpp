/*
 * Stores recovery copies in one folder as pairs of data file and JSON description, named by a hash
 * of the original path and the random id of the run. Writing first claims a lock named after that
 * id; listing reads the id from each file name and uses the lock to tell ended runs from running
 * ones. What ended runs left is then grouped by original path, and each resulting entry can be
 * discarded or moved aside.
 */
#include "recovery/RecoveryFiles.h"

#include "fdu/ReplaceFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QUuid>

#include <algorithm>
#include <map>
#include <set>

namespace mivora {

namespace {

constexpr const char* kInfoSuffix = ".json";
constexpr const char* kDataSuffix = ".fdu";
constexpr const char* kLockPrefix = "session-";
constexpr const char* kLockSuffix = ".lock";
// Descriptions are a few hundred bytes; anything larger is no description of ours.
constexpr qint64 kLargestInfo = 64 * 1024;

QString lockFileOf(const QString& folder, const QString& session) {
    return QDir(folder).filePath(QLatin1String(kLockPrefix) + session + QLatin1String(kLockSuffix));
}

bool writeBytes(const QString& path, std::span<const std::uint8_t> bytes, QString& error) {
    const ReplaceResult written = replaceFile(path.toStdString(), bytes, bytes.size());
    if (!written.written)
        error = QString::fromStdString(written.error);
    return written.written;
}

}  // namespace

// The id is 12 hex digits of a fresh UUID, written without dashes. Nothing is created on disk
// until the first write.
RecoveryStore::RecoveryStore(QString folder)
    : folder_(std::move(folder)), session_(QUuid::createUuid().toString(QUuid::Id128).left(12)) {}

RecoveryStore::~RecoveryStore() = default;

// The hash covers the absolute path, so a later write for the same file by the same run gets the
// same name as the earlier one.
QString RecoveryStore::fileStem(const QString& originalPath) const {
    const QByteArray hash = QCryptographicHash::hash(
        QFileInfo(originalPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    return QDir(folder_).filePath(QString::fromLatin1(hash.toHex().left(16)) + QLatin1Char('-') +
                                  session_);
}

// Creates the folder and takes the lock on the first successful call; later calls find lock_ set
// and return at once.
bool RecoveryStore::claimSession() const {
    if (lock_)
        return true;
    if (!QDir().mkpath(folder_))
        return false;
    auto lock = std::make_unique<QLockFile>(lockFileOf(folder_, session_));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    lock_ = std::move(lock);
    return true;
}

bool RecoveryStore::write(const QString& originalPath, std::span<const std::uint8_t> bytes,
                          QString& error) const {
    if (!claimSession()) {
        error = QStringLiteral("the folder %1 cannot be written").arg(folder_);
        return false;
    }
    const QString stem = fileStem(originalPath);
    // The data goes first: if the description then fails, the result is false, but pending() can
    // still find the copy by its data file.
    if (!writeBytes(stem + QLatin1String(kDataSuffix), bytes, error))
        return false;
    QJsonObject info;
    info.insert(QStringLiteral("path"), QFileInfo(originalPath).absoluteFilePath());
    info.insert(QStringLiteral("saved"), QDateTime::currentDateTime().toString(Qt::ISODate));
    const QByteArray text = QJsonDocument(info).toJson();
    return writeBytes(stem + QLatin1String(kInfoSuffix),
                      std::span(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                static_cast<std::size_t>(text.size())),
                      error);
}

void RecoveryStore::removeOwn() const {
    const QString suffix = QLatin1Char('-') + session_;
    const QDir dir(folder_);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString stem = QFileInfo(name).completeBaseName();
        if (stem.endsWith(suffix))
            QFile::remove(dir.filePath(name));
    }
}

namespace {

// A lock that a kill left empty or half written: QLockFile never takes it for stale.
constexpr qint64 kUnreadableLockAgeMs = 10 * 1000;

// Whether the run of the session has ended; clears a lock that its dead run left unreadable.
bool sessionEnded(const QString& folder, const QString& session) {
    const QString path = lockFileOf(folder, session);
    QLockFile other(path);
    other.setStaleLockTime(0);
    // Succeeds when there is no lock file or its process is dead. The lock is wanted only as a
    // test, so it is given up at once.
    if (other.tryLock(0)) {
        other.unlock();
        return true;
    }
    qint64 pid = 0;
    QString host, application;
    if (other.getLockInfo(&pid, &host, &application))
        return false;
    // An unreadable lock may belong to a run that is writing it just now: one 3 seconds old still
    // counts as running, and only from 10 seconds on is it cleared.
    const QFileInfo info(path);
    if (!info.isFile() ||
        info.lastModified().msecsTo(QDateTime::currentDateTime()) < kUnreadableLockAgeMs)
        return false;
    return QFile::remove(path) || !info.exists();
}

// "<16 hex>-<session>": the session, or empty for a name of no recovery file.
QString sessionOfStem(const QString& stem) {
    const qsizetype dash = stem.indexOf(QLatin1Char('-'));
    // A dash anywhere but at index 16, or nothing after it, marks a foreign name: "notes-1" has
    // its dash at 5.
    if (dash != 16 || stem.size() <= dash + 1)
        return {};
    return stem.mid(dash + 1);
}

}  // namespace

std::vector<RecoveryEntry> RecoveryStore::pending() const {
    const QDir dir(folder_);
    // Both files of a pair give the same stem, so the set holds a pair once, and also a file whose
    // partner is missing.
    std::set<QString> stems;
    for (const QString& name : dir.entryList({QStringLiteral("*") + QLatin1String(kInfoSuffix),
                                              QStringLiteral("*") + QLatin1String(kDataSuffix)},
                                             QDir::Files))
        stems.insert(QFileInfo(name).completeBaseName());
    // Remembers the answer per session, since a run may have left files for several originals and
    // the test itself can remove a lock.
    std::map<QString, bool> ended;
    std::vector<RecoveryEntry> described, undescribed;
    for (const QString& stem : stems) {
        const QString session = sessionOfStem(stem);
        if (session.isEmpty() || session == session_)
            continue;
        auto known = ended.find(session);
        if (known == ended.end())
            known = ended.emplace(session, sessionEnded(folder_, session)).first;
        if (!known->second)
            continue;  // that editor is running
        RecoveryEntry entry;
        entry.infoFile = dir.filePath(stem + QLatin1String(kInfoSuffix));
        entry.dataFile = dir.filePath(stem + QLatin1String(kDataSuffix));
        const QFileInfo data(entry.dataFile);
        const QFileInfo infoFile(entry.infoFile);
        if (!data.isFile()) {
            // A description of nothing: the changes it described are gone.
            if (infoFile.isFile())
                QFile::remove(entry.infoFile);
            continue;
        }
        if (infoFile.isFile() && infoFile.size() <= kLargestInfo) {
            QFile file(entry.infoFile);
            if (file.open(QIODevice::ReadOnly)) {
                // Text that is not JSON gives an empty object, so the path stays empty and the
                // entry lands among the undescribed.
                const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
                entry.originalPath = info.value(QStringLiteral("path")).toString();
                entry.saved = QDateTime::fromString(info.value(QStringLiteral("saved")).toString(),
                                                    Qt::ISODate);
            }
        }
        // The sorting below needs a time, so a missing or unparsable one is replaced by the data
        // file's modification time.
        if (!entry.saved.isValid())
            entry.saved = data.lastModified();
        (entry.originalPath.isEmpty() ? undescribed : described).push_back(std::move(entry));
    }
    auto newestFirst = [](const RecoveryEntry& a, const RecoveryEntry& b) {
        return a.saved > b.saved;
    };
    // The grouping below relies on this order: the first entry met for a path leads, and later
    // ones go into its older list. With A at 12:00, B at 11:00 and A at 10:00, the result is A
    // holding its 10:00 copy, then B.
    std::sort(described.begin(), described.end(), newestFirst);
    std::sort(undescribed.begin(), undescribed.end(), newestFirst);
    std::vector<RecoveryEntry> entries;
    // Holds indexes rather than pointers, as entries can reallocate while it grows.
    std::map<QString, std::size_t> byOriginal;
    for (RecoveryEntry& entry : described) {
        const QString key = QFileInfo(entry.originalPath).absoluteFilePath();
        if (const auto found = byOriginal.find(key); found != byOriginal.end()) {
            entries[found->second].older.push_back(std::move(entry));
            continue;
        }
        byOriginal.emplace(key, entries.size());
        entries.push_back(std::move(entry));
    }
    for (RecoveryEntry& entry : undescribed)
        entries.push_back(std::move(entry));
    return entries;
}

void RecoveryStore::discard(const RecoveryEntry& entry) {
    QFile::remove(entry.infoFile);
    QFile::remove(entry.dataFile);
    for (const RecoveryEntry& older : entry.older)
        discard(older);
}

// The folder is returned even if a move fails. pending() lists only files directly in folder_, so
// what was moved into the subfolder is not found again.
QString RecoveryStore::moveAside(const RecoveryEntry& entry) const {
    const QString aside = QDir(folder_).filePath(QStringLiteral("unreadable"));
    QDir().mkpath(aside);
    for (const QString& path : {entry.dataFile, entry.infoFile}) {
        if (!QFileInfo::exists(path))
            continue;
        const QString target = QDir(aside).filePath(QFileInfo(path).fileName());
        // QFile::rename does not overwrite, so a file of the same name moved earlier must go
        // first.
        QFile::remove(target);
        QFile::rename(path, target);
    }
    return aside;
}

}  // namespace mivora
