#pragma once

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace mivora {

// What the editor remembers of the file it opened or last saved, to notice a change that
// another program made since: which file it is (device and inode, through links), its
// size and its modification time to the nanosecond.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;

    static FileStamp of(const QString& path);
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Another editor with the same file open: a lock per file in the folder of the recovery
// files, held while the file is open. The second to open a file learns that the first
// has it; neither is kept from saving (a save asks when the file changed meanwhile).
class OpenFileLock {
public:
    explicit OpenFileLock(QString folder);
    ~OpenFileLock();
    OpenFileLock(const OpenFileLock&) = delete;
    OpenFileLock& operator=(const OpenFileLock&) = delete;

    // Takes the lock of path (giving up the one held before). False when another running
    // editor holds it; the process id of that editor, where known, in otherProcess.
    bool take(const QString& path, long long* otherProcess = nullptr);
    void release();

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace mivora
