#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace mivora {

// Copies of files as they were before a save replaced them, in one folder. Each backup
// belongs to the full path it was taken from: NAME-YYYYMMDD-HHMMSS-HASH.fdu (HASH: 8 hex
// digits of the path; a second copy in the same second adds -2, -3 ...) with a small
// description NAME-...-HASH.json beside it that names the path, a counter of the order of
// creation and the counts of what it holds. NAME is cut so that both names fit 255 bytes.
// The newest kBackupsKept of each path, by that counter, are kept.
inline constexpr std::size_t kBackupsKept = 20;

struct BackupContents {
    int satellites = 0;
    int transponders = 0;
    int channels = 0;
};

struct BackupEntry {
    QString path;
    QDateTime time;  // local time of the copy
    qint64 size = 0;
    QString sourcePath;  // the file it was taken from; empty for a copy that names none
    qint64 counter = 0;  // order of creation among the backups of sourcePath
    std::optional<BackupContents> contents;  // from the description
};

// The backups in a folder that concern one file.
struct BackupListing {
    std::vector<BackupEntry> own;  // of this very path, newest first
    // Of other files with the same name, and copies that name no path (made before
    // backups were kept per path, or with their description lost): newest first.
    std::vector<BackupEntry> others;
};

QString backupBaseName(const QString& filePath);
// The name of a backup of filePath made at time (local), within 255 bytes with its
// description's name.
QString backupFileName(const QString& filePath, const QDateTime& time, int serial = 1);

BackupListing listBackupsOf(const QString& folder, const QString& filePath);
// The backups of this path only, newest first.
std::vector<BackupEntry> listBackups(const QString& folder, const QString& filePath);

// Deletes all but the newest `keep` backups of the path, never the one named `spare`.
void pruneBackups(const QString& folder, const QString& filePath, std::size_t keep = kBackupsKept,
                  const QString& spare = {});

// What a backup holds, read as Open reads it; nullopt when it cannot be read. The listing
// reads the counts from the description instead.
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
    QString folder_;
    Clock clock_;
    bool enabled_ = true;
    std::set<QString> covered_;
};

// The path backups are kept under: links followed where the file exists.
QString backupSourceIdentity(const QString& path);

}  // namespace mivora
