#pragma once

#include "fdu/FduFileState.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mivora {

class AutoRecovery;
class BackupSession;
class CFdu;
class IniFile;
class MainWindowContext;
class RecoveryStore;
struct RecoveryEntry;

// Backups before a save replaces a file, recovery files of unsaved changes, and what the
// window offers of both: "Restore backup..." and the recovery files earlier runs left.
class RecoveryController : public QObject {
    Q_OBJECT

public:
    // What recovery asks of the window's file commands.
    struct FileHooks {
        // Opens file; a non-empty asFile becomes the file name, with the database unsaved.
        std::function<bool(const QString& file, const QString& asFile)> openDatabase;
        // The window's title for the open file.
        std::function<QString()> windowCaption;
        // The file last asked for, so that a file that no longer opens can be restored.
        std::function<QString()> lastFileName;
    };

    RecoveryController(MainWindowContext& window, FileHooks files);
    ~RecoveryController() override;

    // The backup folder and the recovery store; Mivora.ini [Backups] Enabled=False saves
    // without copies.
    void create(const IniFile& settings);
    // Recovery files of the window's data module from now on.
    void startAutoRecovery();
    // A write still running finishes; no more are started.
    void stopAutoRecovery();

    BackupSession& backups() const { return *backups_; }
    bool hasBackups() const { return backups_ != nullptr; }
    RecoveryStore& recoveryStore() const { return *recoveryStore_; }
    AutoRecovery* autoRecovery() const { return autoRecovery_.get(); }

    // Offers the recovery files that earlier runs left, newest first; only those of
    // onlyFor when it is given.
    void offerRecoveries(const QString& onlyFor = {});
    // Start-up offers every recovery file once; later opens offer those of their file.
    bool recoveriesOffered() const { return recoveriesOffered_; }
    // "Restore backup..." in the menu of Open.
    void chooseBackupToRestore();

    // The changes are saved or given up: nothing is left to recover.
    void discardRecovery();
    // Many rows changed at once: the recovery file is written soon.
    void bulkChange();
    // The database may have changed: the recovery file is written when it did.
    void changed();

    // A restored backup is shown and not saved yet: the title says so. True while it is.
    bool showBackupState();

private:
    void offerUndescribedRecovery(const RecoveryEntry& entry);
    void showRecoveryMovedAside(const RecoveryEntry& entry);
    // Shows a backup of the open file as one undo step; any other file's backup opens
    // as unsaved changes of that file.
    void restoreBackup(const QString& backupPath, const QDateTime& taken, const QString& original);
    bool showsUnsavedBackup() const;

    MainWindowContext& window_;
    FileHooks files_;
    std::unique_ptr<BackupSession> backups_;
    std::unique_ptr<RecoveryStore> recoveryStore_;
    std::unique_ptr<AutoRecovery> autoRecovery_;
    bool recoveriesOffered_ = false;
    bool recoveryFailureShown_ = false;
    // What the file held beside the tables before and after each restored backup; undo
    // and redo put back the version their step left (a state hook of the journal).
    std::vector<FduFileState> fileDataVersions_;
    std::int64_t fileDataVersion_ = -1;
    int fileDataHook_ = 0;
    bool backupShownInTitle_ = false;
};

}  // namespace mivora
