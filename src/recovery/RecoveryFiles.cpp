/*
 * Stores unsaved databases in one folder as pairs of files, a .fdu with the data and a .json that
 * names the original. Both share a stem made of a hash of the original path and the session id of
 * the run. write() claims the session's lock file before it stores a pair; pending() goes through
 * the pairs of other sessions and passes over those whose lock it cannot take.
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

// Id128 gives 32 hex digits without dashes, of which 12 are kept. pending() relies on the missing
// dashes when it splits a stem.
RecoveryStore::RecoveryStore(QString folder)
    : folder_(std::move(folder)), session_(QUuid::createUuid().toString(QUuid::Id128).left(12)) {}

RecoveryStore::~RecoveryStore() = default;

// The same path gives the same stem within a run, so each write replaces the one before. A stem is
// 16 hex digits, a dash and 12 more, 29 characters however long the path is.
QString RecoveryStore::fileStem(const QString& originalPath) const {
    const QByteArray hash = QCryptographicHash::hash(
        QFileInfo(originalPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    return QDir(folder_).filePath(QString::fromLatin1(hash.toHex().left(16)) + QLatin1Char('-') +
                                  session_);
}

// lock_ is set without a mutex, so writes must not run on two threads at the same time.
bool RecoveryStore::claimSession() const {
    if (lock_)
        return true;
    if (!QDir().mkpath(folder_))
        return false;
    auto lock = std::make_unique<QLockFile>(lockFileOf(folder_, session_));
    // Zero turns off expiry by age; with the default of 30 seconds another process could take over
    // a lock that is merely old. A lock whose process is gone can still be taken.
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
    // Data before description: pending() searches for .json files, so a first write cut short
    // between the two leaves nothing that would be listed.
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

std::vector<RecoveryEntry> RecoveryStore::pending() const {
    std::vector<RecoveryEntry> entries;
    const QDir dir(folder_);
    const QStringList infos =
        dir.entryList({QStringLiteral("*") + QLatin1String(kInfoSuffix)}, QDir::Files);
    for (const QString& name : infos) {
        const QString stem = QFileInfo(name).completeBaseName();
        const qsizetype dash = stem.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        const QString session = stem.mid(dash + 1);
        if (session == session_)
            continue;
        // A lock still held: that editor is running.
        QLockFile other(lockFileOf(folder_, session));
        other.setStaleLockTime(0);
        if (!other.tryLock(0))
            continue;
        // Taking the lock was only a test; unlock() also removes the lock file that the test made.
        other.unlock();
        RecoveryEntry entry;
        entry.infoFile = dir.filePath(name);
        entry.dataFile = dir.filePath(stem + QLatin1String(kDataSuffix));
        const QFileInfo data(entry.dataFile);
        const QFileInfo infoFile(entry.infoFile);
        // A description without its data file, or one above 65536 bytes, is passed over before it
        // is opened.
        if (!data.isFile() || !infoFile.isFile() || infoFile.size() > kLargestInfo)
            continue;
        QFile file(entry.infoFile);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Text that is not JSON gives an empty object, hence an empty path, and the entry is
        // skipped below.
        const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
        entry.originalPath = info.value(QStringLiteral("path")).toString();
        entry.saved =
            QDateTime::fromString(info.value(QStringLiteral("saved")).toString(), Qt::ISODate);
        if (entry.originalPath.isEmpty())
            continue;
        if (!entry.saved.isValid())
            entry.saved = data.lastModified();
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const RecoveryEntry& a, const RecoveryEntry& b) { return a.saved > b.saved; });
    return entries;
}

// Description first: if the second removal does not happen, the data file left over is no longer
// listed.
void RecoveryStore::discard(const RecoveryEntry& entry) {
    QFile::remove(entry.infoFile);
    QFile::remove(entry.dataFile);
}

}  // namespace mivora
