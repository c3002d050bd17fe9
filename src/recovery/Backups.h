#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace mivora {

// Copies of files as they were before a save replaced them, in one folder, named
// NAME-YYYYMMDD-HHMMSS.fdu after the file's name without its .fdu (a second copy in
// the same second adds -2, -3 ...). The newest kBackupsKept of each name are kept.
inline constexpr std::size_t kBackupsKept = 20;

struct BackupEntry {
    QString path;
    QDateTime time;  // local time, from the name
    qint64 size = 0;
};

QString backupBaseName(const QString& filePath);
QString backupFileName(const QString& filePath, const QDateTime& time, int serial = 1);

// The backups of the file's name, newest first.
std::vector<BackupEntry> listBackups(const QString& folder, const QString& filePath);

// Deletes all but the newest `keep` backups of the file's name.
void pruneBackups(const QString& folder, const QString& filePath, std::size_t keep = kBackupsKept);

// What a backup holds, read as Open reads it; nullopt when it cannot be read.
struct BackupContents {
    int satellites = 0;
    int transponders = 0;
    int channels = 0;
};
std::optional<BackupContents> readBackupContents(const QString& path);

// One run of the editor: the first save over an existing file copies it first; later
// saves of the same file, and saves of files this run wrote, copy nothing.
class BackupSession {
public:
    using Clock = std::function<QDateTime()>;
    explicit BackupSession(QString folder, Clock clock = {});

    // Off: saves go on without copies (the settings file can turn them off).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    const QString& folder() const { return folder_; }

    // Before a save of path. False with the reason when the copy could not be written;
    // the save must then not replace the file.
    bool beforeOverwrite(const QString& path, QString& error);
    // After a successful save: the file now holds what this run wrote.
    void saved(const QString& path);

private:
    static QString identity(const QString& path);

    QString folder_;
    Clock clock_;
    bool enabled_ = true;
    std::set<QString> covered_;
};

}  // namespace mivora
