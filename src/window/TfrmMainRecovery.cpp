// Backups before a save replaces a file, and recovery files of unsaved changes.
#include "database/TDM_V2x.h"
#include "fdu/FduDocument.h"
#include "recovery/AutoRecovery.h"
#include "recovery/Backups.h"
#include "recovery/ContentsReplacement.h"
#include "recovery/DatabaseCopy.h"
#include "recovery/RecoveryFiles.h"
#include "recovery/UserFolders.h"
#include "settings/IniValues.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/FduTexts.h"
#include "window/TfrmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <memory>

namespace mivora {

namespace {

// Mivora.ini: [Backups] Enabled=False saves without copies.
constexpr char kBackupSection[] = "Backups";
constexpr char kBackupEnabledKey[] = "Enabled";

// Year first and digits only, so the same time reads alike in each interface language; an invalid
// time gives an empty text.
QString shownTime(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

// Has to run before startAutoRecovery, offerRecoveries and RestoreBackupItemClick: each of them
// returns at once while the store it needs is null.
void TfrmMain::createRecovery() {
    backups_ = std::make_unique<BackupSession>(backupFolder());
    // A missing key leaves the session's own default. A value that does not parse as a boolean
    // counts as on, so only a clear "off" stops the copies.
    if (const auto enabled = settingsIni_.value(kBackupSection, kBackupEnabledKey))
        backups_->setEnabled(ini::parseBoolean(*enabled).value_or(true));
    recoveryStore_ = std::make_unique<RecoveryStore>(recoveryFolder());
}

void TfrmMain::startAutoRecovery() {
    if (!dm_ || !recoveryStore_)
        return;
    AutoRecovery::Source source;
    // A row edit not yet posted is kept as typed, like any other change.
    source.hasUnsavedChanges = [this] {
        // With no file open the answer is no, whatever state the tables are in.
        return fileOpen_ && (dm_->isModified() || dm_->tableWithPendingChange());
    };
    source.revision = [this] {
        return dm_->contentRevision();
    };
    source.snapshot = [this]() -> std::optional<AutoRecovery::Snapshot> {
        // The tables are copied here, but turned into bytes only when the callback runs. Edits
        // made in between go to dm_ and not to the copy, so the bytes show one moment. The shared
        // pointer keeps the copy alive as long as the callback exists.
        auto copy = std::make_shared<DatabaseCopy>(copyDatabase(*dm_, fdu_));
        AutoRecovery::Snapshot snapshot;
        snapshot.path = QString::fromStdString(fdu_.FileName);
        snapshot.bytes = [copy] {
            std::vector<std::uint8_t> bytes;
            // A save that fails part way may leave some bytes behind; the caller gets an empty
            // vector instead of a torn file.
            if (!saveFduBytes(*copy->dm, *copy->fdu, bytes).saved())
                bytes.clear();
            return bytes;
        };
        return snapshot;
    };
    autoRecovery_ = std::make_unique<AutoRecovery>(*recoveryStore_, std::move(source));
    // Told once, not at every try: the next tries run on their own.
    connect(autoRecovery_.get(), &AutoRecovery::writeFailed, this, [this](const QString& reason) {
        if (recoveryFailureShown_)
            return;
        // Set before the warning is shown, so a failure signalled while it is on screen returns
        // above and opens no second one.
        recoveryFailureShown_ = true;
        dialogs_->showWarning(this, withArgument(uiText(UiText::RecoveryWriteFailed), reason));
    });
}

// Asks about the pending entries one by one. An empty onlyFor means all of them; otherwise it has
// to be an absolute path as QFileInfo writes it, because the two are compared as plain strings.
void TfrmMain::offerRecoveries(const QString& onlyFor) {
    if (!recoveryStore_ || !dm_)
        return;
    recoveriesOffered_ = true;
    for (const RecoveryEntry& entry : recoveryStore_->pending()) {
        // Without an original path an entry can match no particular file, so it comes up only in
        // the run over all entries.
        if (entry.originalPath.isEmpty()) {
            if (onlyFor.isEmpty())
                offerUndescribedRecovery(entry);
            continue;
        }
        if (!onlyFor.isEmpty() && QFileInfo(entry.originalPath).absoluteFilePath() != onlyFor)
            continue;
        // Both values go in through one arg call. With two chained calls, a path that contains
        // "%2" would have the time written into it.
        QString question =
            uiText(UiText::RecoverQuestion)
                .arg(QDir::toNativeSeparators(entry.originalPath), shownTime(entry.saved));
        if (!entry.older.empty())
            question += QStringLiteral("\n\n") + withArgument(uiText(UiText::RecoverOlderCopies),
                                                              QString::number(entry.older.size()));
        switch (dialogs_->askToRecover(this, question)) {
            case UserDialogs::Answer::Recover:
                // Reads the recovery file but passes on the original path with it. The entry is
                // discarded only after the opening succeeded, so a failure loses nothing. The
                // return leaves the remaining entries in the store; opening a second one would
                // replace the file just recovered.
                if (openDatabase(entry.dataFile, entry.originalPath)) {
                    // The window keeps a recovery file of its own from now on.
                    RecoveryStore::discard(entry);
                    return;
                }
                // Asked about once: what cannot be read is not offered again.
                if (!readBackupContents(entry.dataFile))
                    showRecoveryMovedAside(entry);
                // A file that can be read but did not open stays in the store, and the loop goes
                // on to the next entry.
                break;
            case UserDialogs::Answer::Discard:
                RecoveryStore::discard(entry);
                break;
            // No decision: the entry is kept as it is.
            default:
                break;
        }
    }
}

void TfrmMain::showRecoveryMovedAside(const RecoveryEntry& entry) {
    // Moved first, because the warning names both places; entry.dataFile still holds the old path
    // afterwards.
    const QString aside = recoveryStore_->moveAside(entry);
    dialogs_->showWarning(
        this, uiText(UiText::RecoveryMovedAside)
                  .arg(QDir::toNativeSeparators(entry.dataFile), QDir::toNativeSeparators(aside)));
}

void TfrmMain::offerUndescribedRecovery(const RecoveryEntry& entry) {
    // Without its description only the contents tell what the file holds.
    const std::optional<BackupContents> contents = readBackupContents(entry.dataFile);
    // With neither a description nor readable contents there is nothing to base a question on, so
    // the file is moved aside and the user is told where it went.
    if (!contents) {
        showRecoveryMovedAside(entry);
        return;
    }
    const QString described =
        uiText(UiText::RecoveryContents)
            .arg(QString::number(contents->satellites), QString::number(contents->transponders),
                 QString::number(contents->channels));
    const QString question =
        uiText(UiText::RecoverUndescribed)
            .arg(shownTime(entry.saved), described, QDir::toNativeSeparators(entry.dataFile));
    if (dialogs_->confirm(this, question) == UserDialogs::Answer::Yes)
        RecoveryStore::discard(entry);
}

// Finds the file meant, lists its backups beside those of other files, and hands the chosen one to
// restoreBackup.
void TfrmMain::RestoreBackupItemClick() {
    if (!dm_ || !backups_)
        return;
    // With nothing open the last file is meant, so its backups can be reached without loading it
    // first.
    const QString original =
        fileOpen_ ? QFileInfo(QString::fromStdString(fdu_.FileName)).absoluteFilePath()
                  : lastFileName_;
    if (original.isEmpty()) {
        dialogs_->showInformation(this, uiText(UiText::NoFileForBackups));
        return;
    }
    const BackupListing listing = listBackupsOf(backups_->folder(), original);
    // A reference into listing, as is the entry picked below; listing has to live until the end of
    // the method.
    const std::vector<BackupEntry>& entries = listing.own;
    const QString name = QFileInfo(original).fileName();
    // Backups of other files alone are enough to show the list, under a heading of their own.
    if (entries.empty() && listing.others.empty()) {
        dialogs_->showInformation(this, withArgument(uiText(UiText::NoBackups), name));
        return;
    }
    UserDialogs::BackupList list;
    list.title =
        withArgument(uiText(UiText::RestoreBackupTitle), QDir::toNativeSeparators(original));
    list.othersHeading = withArgument(uiText(UiText::OtherBackupsHeading), name);
    const QLocale locale;
    auto rowOf = [&](const BackupEntry& entry, bool own) {
        UserDialogs::BackupRow row;
        row.time = shownTime(entry.time);
        row.size = locale.formattedDataSize(entry.size);
        // Unreadable contents are reported in the first count column of an own backup, and the
        // other two stay empty. For backups of other files all three stay empty.
        if (entry.contents) {
            row.satellites = QString::number(entry.contents->satellites);
            row.transponders = QString::number(entry.contents->transponders);
            row.channels = QString::number(entry.contents->channels);
        } else if (own) {
            row.satellites = uiText(UiText::BackupUnreadable);
        }
        row.source = entry.sourcePath.isEmpty() ? uiText(UiText::BackupNoSource)
                                                : QDir::toNativeSeparators(entry.sourcePath);
        return row;
    };
    for (const BackupEntry& entry : entries)
        list.rows.push_back(rowOf(entry, true));
    for (const BackupEntry& entry : listing.others)
        list.others.push_back(rowOf(entry, false));
    const int chosen = dialogs_->chooseBackup(this, list);
    // The index counts the own rows, which were added in the order of entries. With three own
    // backups 0 to 2 restore one; -1 or 3 ends here.
    if (chosen < 0 || chosen >= static_cast<int>(entries.size()))
        return;
    const BackupEntry& entry = entries[static_cast<std::size_t>(chosen)];
    restoreBackup(entry.path, entry.time, original);
}

// Works in two ways. If original is not the open file, the backup is simply opened under that
// path. If it is, the tables are replaced inside one journal command, so the restore can be undone
// and the file on disk stays untouched until a save. The path has to be absolute, as it is
// compared as a string.
void TfrmMain::restoreBackup(const QString& backupPath, const QDateTime& taken,
                             const QString& original) {
    const bool ofOpenFile =
        fileOpen_ &&
        QFileInfo(QString::fromStdString(fdu_.FileName)).absoluteFilePath() == original;
    if (!ofOpenFile || !editor_) {
        openDatabase(backupPath, original);
        return;
    }
    // What is still being typed is posted before the restore begins, so it becomes part of the
    // history that an undo returns to. If posting fails, nothing has been replaced yet.
    commitOpenEditors();
    if (!runGuarded([this] { postPendingEdits(*dm_); }))
        return;
    // Loaded into a data module of its own: a backup that cannot be read leaves the open file as
    // it was.
    TDM_V2x backup;
    backup.DataModuleCreate();
    CFdu backupFile;
    const FduLoadResult result = loadFduFile(backup, backupFile, backupPath.toStdString());
    // A load that ended with emptied tables is refused like a failed one, since the replacement
    // below would carry the emptiness into the open file.
    if (!result.loaded() || result.tablesEmptied) {
        QString message = result.errorMessage.empty() ? uiText(UiText::FileNotRead)
                                                      : fduText(result.errorMessage);
        if (result.errorMessage.empty() && !result.error.empty())
            message += QLatin1Char('\n') + QString::fromStdString(result.error);
        reportError(message);
        return;
    }

    // What the file holds beside the tables follows the step through undo and redo.
    if (fileDataHook_ == 0)
        fileDataHook_ = dm_->journal().addListener(
            {[this] { return std::vector<std::int64_t>{fileDataVersion_}; },
             [this](const std::vector<std::int64_t>& version) {
                 // A state without a version, or with one outside the list, changes nothing.
                 if (version.empty() || version[0] < 0 ||
                     version[0] >= static_cast<std::int64_t>(fileDataVersions_.size()))
                     return;
                 fileDataVersion_ = version[0];
                 // The favourite counters are undone with the rows, by a hook of their own.
                 const auto counters = fdu_.FavCount;
                 replaceFileState(fdu_, fileDataVersions_[static_cast<std::size_t>(version[0])]);
                 fdu_.FavCount = counters;
             }});
    // Appends a state and makes it the current one; the version is its index. Entries are not
    // removed here, because older journal steps may still point at them.
    const auto keepVersion = [this](const CFdu& from) {
        fileDataVersions_.push_back(from.fileState());
        fileDataVersion_ = static_cast<std::int64_t>(fileDataVersions_.size()) - 1;
    };
    // Kept before the command opens, so that the step starts from this version. In a first restore
    // the open file becomes version 0 and the backup version 1: undo goes back to 0, redo to 1. A
    // second restore appends 2 and 3.
    keepVersion(fdu_);

    const QString date = shownTime(taken);
    // The typed text was posted above. Whatever editor is still open refers to rows that are about
    // to be replaced, so it is dropped and not committed.
    discardOpenEditors();
    showPageSilently(0);
    uncheckFilterSilently();
    runGuarded([&] {
        // showsUnsavedBackup looks for exactly this name in the journal, so the two strings have
        // to change together.
        CommandScope command(dm_->journal(), "Restore backup");
        // The date is captured by value, as the callback outlives this method; the text is built
        // when asked for, in the language set at that time.
        command.describe([date] { return toCp1251(uiText(UiText::StepRestoreBackup, date)); });
        replaceTableContents(*dm_, backup);
        // Has to stay inside the command: the change of version belongs to the same step as the
        // rows.
        keepVersion(backupFile);
        replaceFileState(fdu_, backupFile);
        editor_->sorting().reapplySorts();
        editor_->views().PageControl1Change();
    });
    setWindowTitle(windowCaption());
    // Reset together with the title, which has just lost its mark. Were the flag still true from
    // an earlier restore, showBackupState would see no change and never put the mark back.
    backupShownInTitle_ = false;
    flushFieldTexts();
    refreshHistory();
    if (autoRecovery_)
        autoRecovery_->bulkChange();
    showInputHint(uiText(UiText::BackupShownHint, date));
}

// True if a restore lies between the last clean point and the current position. With a clean
// position of 2 and a current one of 5, commands 2, 3 and 4 are looked at. Without a clean
// position the search starts at 0. After undoing back past the clean point the loop does not run
// and the answer is false.
bool TfrmMain::showsUnsavedBackup() const {
    if (!dm_ || !fileOpen_)
        return false;
    const ChangeJournal& journal = dm_->journal();
    const std::size_t from = journal.cleanPosition().value_or(0);
    for (std::size_t i = from; i < journal.position(); ++i)
        if (journal.commands()[i].name == "Restore backup")
            return true;
    return false;
}

void TfrmMain::showBackupState() {
    const bool shown = showsUnsavedBackup();
    // The title is touched only when the state changes, so this may be called after each step.
    if (shown == backupShownInTitle_)
        return;
    backupShownInTitle_ = shown;
    // Built from windowCaption each time and not from the present title, so the mark cannot pile
    // up.
    setWindowTitle(shown ? windowCaption() + QLatin1Char(' ') + uiText(UiText::BackupShownTitle)
                         : windowCaption());
}

}  // namespace mivora
