/*
 * Takes a snapshot of a file's identity, size and modification time for later comparison, and
 * keeps one lock file per opened path so that a second editor can be noticed.
 */
#include "recovery/OutsideChanges.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <sys/stat.h>

namespace mivora {

FileStamp FileStamp::of(const QString& path) {
    FileStamp stamp;
    struct stat info {};
    // An empty path or a failed stat gives the default stamp, so two missing files compare equal.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return stamp;
}

OpenFileLock::OpenFileLock(QString folder) : folder_(std::move(folder)) {}

OpenFileLock::~OpenFileLock() = default;

bool OpenFileLock::take(const QString& path, long long* otherProcess) {
    // Released first, or taking the same path again would meet this object's own lock.
    release();
    if (!QDir().mkpath(folder_))
        return true;  // no folder for locks: nothing to tell
    QFileInfo info(path);
    // The canonical path lets links to one file share a lock; it is empty for a missing file.
    const QString identity =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    auto lock = std::make_unique<QLockFile>(QDir(folder_).filePath(
        QStringLiteral("open-") + QString::fromLatin1(hash) + QStringLiteral(".lock")));
    // No lock expires by age, however long a file stays open; one left by a dead process can still
    // be taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return true;
    }
    qint64 pid = 0;
    QString host, application;
    if (!lock->getLockInfo(&pid, &host, &application))
        return true;  // half written by a run that was killed: no one to tell about
    if (otherProcess)
        *otherProcess = pid;
    return false;
}

void OpenFileLock::release() {
    lock_.reset();
}

}  // namespace mivora
