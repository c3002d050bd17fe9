#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QLockFile;

namespace mivora {

// A recovery file of unsaved changes: an FDU file of the whole database and, beside
// it, a small description naming the file the changes belong to.
struct RecoveryEntry {
    QString dataFile;
    QString infoFile;
    QString originalPath;  // empty: the description is missing or cannot be read
    QDateTime saved;
    // Earlier crashed runs' files of the same original, newest first: offered with this one.
    std::vector<RecoveryEntry> older;
};

// The recovery files of one run of the editor in one folder. Each run owns the files
// it writes (a lock file says it is still running), so a second editor started
// meanwhile never offers or removes another live editor's files.
class RecoveryStore {
public:
    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    const QString& folder() const { return folder_; }

    // Safe to call from a worker thread: touches only this run's files of that path.
    bool write(const QString& originalPath, std::span<const std::uint8_t> bytes,
               QString& error) const;
    // Removes every recovery file this run has written.
    void removeOwn() const;

    // The files of runs that have ended, newest first: one entry per original file (the
    // newest, with the others in `older`), then those without a usable description. A
    // run has ended when its lock is free, or is empty or unreadable and older than a few
    // seconds (a kill while it was written); such a lock is removed.
    std::vector<RecoveryEntry> pending() const;
    // Removes the entry's files and those of its older ones.
    static void discard(const RecoveryEntry& entry);
    // Moves the entry's files (not the older ones') into the folder "unreadable", so that
    // they are not offered again; the folder they are in now.
    QString moveAside(const RecoveryEntry& entry) const;

private:
    QString fileStem(const QString& originalPath) const;
    bool claimSession() const;

    QString folder_;
    QString session_;
    mutable std::unique_ptr<QLockFile> lock_;
};

}  // namespace mivora
