// Backups before a save replaces a file, and recovery files of unsaved changes.
#include "window/RecoveryController.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "recovery/AutoRecovery.h"
#include "recovery/Backups.h"
#include "recovery/ContentsReplacement.h"
#include "recovery/DatabaseCopy.h"
#include "recovery/RecoveryFiles.h"
#include "recovery/UserFolders.h"
#include "settings/IniFile.h"
#include "settings/IniValues.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/FduTexts.h"
#include "window/MainWindowContext.h"
#include "window/UserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include <memory>

namespace mivora {

namespace {

// Mivora.ini: [Backups] Enabled=False saves without copies.
constexpr char kBackupSection[] = "Backups";
constexpr char kBackupEnabledKey[] = "Enabled";

// Year first and digits only, so the text reads the same in each locale.
QString shownTime(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

RecoveryController::RecoveryController(MainWindowContext& window, FileHooks files)
    : window_(window), files_(std::move(files)) {}

// Defined here because the header only forward-declares the classes behind the unique_ptr members,
// and deleting them needs the complete types.
RecoveryController::~RecoveryController() = default;

// Has to run before the other methods are of use: without the recovery store startAutoRecovery()
// and offerRecoveries() return at once, and without the backup session chooseBackupToRestore()
// does.
void RecoveryController::create(const IniFile& settings) {
    backups_ = std::make_unique<BackupSession>(backupFolder());
    // A missing key leaves the session's own default alone. A value that cannot be read as a
    // boolean counts as True, so a typing error in the file does not switch the copies off.
    if (const auto enabled = settings.value(kBackupSection, kBackupEnabledKey))
        backups_->setEnabled(ini::parseBoolean(*enabled).value_or(true));
    recoveryStore_ = std::make_unique<RecoveryStore>(recoveryFolder());
}

void RecoveryController::startAutoRecovery() {
    TDM_V2x* dm = window_.dataModule();
    if (!dm || !recoveryStore_)
        return;
    // The callbacks hold dm as a plain pointer, so stopAutoRecovery() must come before the data
    // module goes away.
    AutoRecovery::Source source;
    // A row edit not yet posted is kept as typed, like any other change.
    source.hasUnsavedChanges = [this, dm] {
        return window_.isFileOpen() && (dm->isModified() || dm->tableWithPendingChange());
    };
    source.revision = [dm] {
        return dm->contentRevision();
    };
    source.snapshot = [this, dm]() -> std::optional<AutoRecovery::Snapshot> {
        CFdu& fdu = window_.fileData();
        // The database is copied while snapshot() runs, and the bytes are made from that copy
        // later. Edits made in between do not reach them, and the shared pointer keeps the copy
        // alive for as long as the callback is held.
        auto copy = std::make_shared<DatabaseCopy>(copyDatabase(*dm, fdu));
        AutoRecovery::Snapshot snapshot;
        snapshot.path = QString::fromStdString(fdu.FileName);
        snapshot.bytes = [copy] {
            std::vector<std::uint8_t> bytes;
            // An empty vector stands for a failed save: bytes written before the failure are
            // dropped, so half a file is not handed on.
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
        // Set before the warning opens, because a dialog may run an event loop in which the next
        // failure arrives. Nothing resets it, so later failures stay silent for the life of the
        // controller, also after a new startAutoRecovery().
        recoveryFailureShown_ = true;
        window_.dialogs().showWarning(window_.dialogParent(),
                                      withArgument(uiText(UiText::RecoveryWriteFailed), reason));
    });
}

// From here on changed(), bulkChange() and discardRecovery() do nothing, until startAutoRecovery()
// makes a new object.
void RecoveryController::stopAutoRecovery() {
    autoRecovery_.reset();
}

void RecoveryController::discardRecovery() {
    if (autoRecovery_)
        autoRecovery_->discard();
}

void RecoveryController::changed() {
    if (autoRecovery_)
        autoRecovery_->changed();
}

void RecoveryController::bulkChange() {
    if (autoRecovery_)
        autoRecovery_->bulkChange();
}

void RecoveryController::offerRecoveries(const QString& onlyFor) {
    if (!recoveryStore_ || !window_.dataModule())
        return;
    // Set before the first question, so that code run by the dialogs or by openDatabase already
    // finds the offer made. It is set even when no recovery file is pending.
    recoveriesOffered_ = true;
    for (const RecoveryEntry& entry : recoveryStore_->pending()) {
        if (entry.originalPath.isEmpty()) {
            // An entry without a path cannot be matched to onlyFor, so it comes up only in the
            // round that offers everything.
            if (onlyFor.isEmpty())
                offerUndescribedRecovery(entry);
            continue;
        }
        // The paths are compared as text, so onlyFor must have the form absoluteFilePath() gives;
        // a relative path would match nothing.
        if (!onlyFor.isEmpty() && QFileInfo(entry.originalPath).absoluteFilePath() != onlyFor)
            continue;
        QString question =
            uiText(UiText::RecoverQuestion)
                .arg(QDir::toNativeSeparators(entry.originalPath), shownTime(entry.saved));
        if (!entry.older.empty())
            question += QStringLiteral("\n\n") + withArgument(uiText(UiText::RecoverOlderCopies),
                                                              QString::number(entry.older.size()));
        switch (window_.dialogs().askToRecover(window_.dialogParent(), question)) {
            case UserDialogs::Answer::Recover:
                // The recovery file is read, but the database takes the original's name and counts
                // as unsaved. The entry is discarded only after this has worked, so a failed
                // opening loses nothing.
                if (files_.openDatabase(entry.dataFile, entry.originalPath)) {
                    // The window keeps a recovery file of its own from now on.
                    RecoveryStore::discard(entry);
                    // The entries not yet asked about stay in the store; going on could replace
                    // the database just recovered.
                    return;
                }
                // Asked about once: what cannot be read is not offered again.
                if (!readBackupContents(entry.dataFile))
                    showRecoveryMovedAside(entry);
                // An entry that can be read but was not opened stays where it is and can be
                // offered again.
                break;
            case UserDialogs::Answer::Discard:
                RecoveryStore::discard(entry);
                break;
            // Any other answer, such as closing the question, keeps the entry for a later offer.
            default:
                break;
        }
    }
}

void RecoveryController::showRecoveryMovedAside(const RecoveryEntry& entry) {
    // Moved first, because the warning names both the old place and the new one.
    const QString aside = recoveryStore_->moveAside(entry);
    window_.dialogs().showWarning(
        window_.dialogParent(),
        uiText(UiText::RecoveryMovedAside)
            .arg(QDir::toNativeSeparators(entry.dataFile), QDir::toNativeSeparators(aside)));
}

void RecoveryController::offerUndescribedRecovery(const RecoveryEntry& entry) {
    // Without its description only the contents tell what the file holds.
    const std::optional<BackupContents> contents = readBackupContents(entry.dataFile);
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
    // Yes means discard here. With no original path there is no name to open the contents under,
    // so the question shows the file's own place, and any other answer leaves it there.
    if (window_.dialogs().confirm(window_.dialogParent(), question) == UserDialogs::Answer::Yes)
        RecoveryStore::discard(entry);
}

void RecoveryController::chooseBackupToRestore() {
    if (!window_.dataModule() || !backups_)
        return;
    UserDialogs& dialogs = window_.dialogs();
    QWidget* parent = window_.dialogParent();
    // restoreBackup() compares this path as text with the absolute path of the open file, hence
    // the same form here. With no file open, the last name asked for lets a file that failed to
    // open be restored.
    const QString original =
        window_.isFileOpen()
            ? QFileInfo(QString::fromStdString(window_.fileData().FileName)).absoluteFilePath()
            : files_.lastFileName();
    if (original.isEmpty()) {
        dialogs.showInformation(parent, uiText(UiText::NoFileForBackups));
        return;
    }
    const BackupListing listing = listBackupsOf(backups_->folder(), original);
    const std::vector<BackupEntry>& entries = listing.own;
    const QString name = QFileInfo(original).fileName();
    // Backups under others alone are enough to show the list, although only the file's own ones
    // can be chosen from it.
    if (entries.empty() && listing.others.empty()) {
        dialogs.showInformation(parent, withArgument(uiText(UiText::NoBackups), name));
        return;
    }
    UserDialogs::BackupList list;
    list.title =
        withArgument(uiText(UiText::RestoreBackupTitle), QDir::toNativeSeparators(original));
    list.othersHeading = withArgument(uiText(UiText::OtherBackupsHeading), name);
    const QLocale locale;
    // Both lists share this layout. When the contents are unknown, an own backup says so in the
    // satellites column, while a row of the others leaves its counts blank.
    auto rowOf = [&](const BackupEntry& entry, bool own) {
        UserDialogs::BackupRow row;
        row.time = shownTime(entry.time);
        row.size = locale.formattedDataSize(entry.size);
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
    const int chosen = dialogs.chooseBackup(parent, list);
    // The index counts the own backups only: with three of them 0 to 2 are taken. A negative index
    // means that nothing was chosen.
    if (chosen < 0 || chosen >= static_cast<int>(entries.size()))
        return;
    const BackupEntry& entry = entries[static_cast<std::size_t>(chosen)];
    restoreBackup(entry.path, entry.time, original);
}

void RecoveryController::restoreBackup(const QString& backupPath, const QDateTime& taken,
                                       const QString& original) {
    CFdu& fdu = window_.fileData();
    const bool ofOpenFile =
        window_.isFileOpen() &&
        QFileInfo(QString::fromStdString(fdu.FileName)).absoluteFilePath() == original;
    if (!ofOpenFile || !window_.mainEditor()) {
        // The backup of a file that is not open has no journal to become a step of, so it is
        // opened as a database under the original's name.
        files_.openDatabase(backupPath, original);
        return;
    }
    // Row edits still open are posted before anything is replaced. If that fails, the restore ends
    // here with the tables as they were.
    if (!window_.postOpenEdits())
        return;
    TDM_V2x& dm = *window_.dataModule();
    MainEditor& editor = *window_.mainEditor();
    // The backup is loaded into a data module of its own, so a file that cannot be read leaves the
    // window's tables untouched.
    TDM_V2x backup;
    backup.DataModuleCreate();
    CFdu backupFile;
    const FduLoadResult result = loadFduFile(backup, backupFile, backupPath.toStdString());
    // A load that ended with emptied tables is refused even if it counts as loaded; otherwise the
    // step would replace the user's rows with nothing.
    if (!result.loaded() || result.tablesEmptied) {
        QString message = result.errorMessage.empty() ? uiText(UiText::FileNotRead)
                                                      : fduText(result.errorMessage);
        if (result.errorMessage.empty() && !result.error.empty())
            message += QLatin1Char('\n') + QString::fromStdString(result.error);
        window_.reportError(message);
        return;
    }

    // What the file holds beside the tables follows the step through undo and redo.
    if (fileDataHook_ == 0)
        fileDataHook_ = dm.journal().addListener(
            {[this] { return std::vector<std::int64_t>{fileDataVersion_}; },
             [this, &fdu](const std::vector<std::int64_t>& version) {
                 // A step without a version, or with one outside the list, leaves the file data
                 // alone. -1 is the value before any version has been kept.
                 if (version.empty() || version[0] < 0 ||
                     version[0] >= static_cast<std::int64_t>(fileDataVersions_.size()))
                     return;
                 fileDataVersion_ = version[0];
                 // The favourite counters are undone with the rows, by a hook of their own.
                 const auto counters = fdu.FavCount;
                 replaceFileState(fdu, fileDataVersions_[static_cast<std::size_t>(version[0])]);
                 fdu.FavCount = counters;
             }});
    // Appends a state and makes it the current one. The first restore keeps the state before as 0
    // and the backup's as 1, the second adds 2 and 3; undoing the first step goes back to 0 and
    // redoing it to 1. Entries are not removed, so the numbers held by the journal stay valid.
    const auto keepVersion = [this](const CFdu& from) {
        fileDataVersions_.push_back(from.fileState());
        fileDataVersion_ = static_cast<std::int64_t>(fileDataVersions_.size()) - 1;
    };
    // Kept before the command opens, so that the version the hook reports for the state before the
    // step includes changes made to the file data since the last restore.
    keepVersion(fdu);

    const QString date = shownTime(taken);
    // Open editors and the filter belong to the rows about to be replaced, so they go first. Page
    // and filter change silently because PageControl1Change() below brings the views up to date
    // once, with the new rows in place.
    window_.discardOpenEditors();
    window_.showPageSilently(0);
    window_.uncheckFilterSilently();
    window_.runGuarded([&] {
        // The scope joins the rows, the file data and the sorting into one undo step.
        // showsUnsavedBackup() looks for this very name, so both texts must change together.
        CommandScope command(dm.journal(), "Restore backup");
        command.describe([date] { return toCp1251(uiText(UiText::StepRestoreBackup, date)); });
        replaceTableContents(dm, backup);
        keepVersion(backupFile);
        replaceFileState(fdu, backupFile);
        editor.sorting().reapplySorts();
        editor.views().PageControl1Change();
    });
    // The title goes back to the plain caption and the flag to false. The next showBackupState()
    // then sees a difference and adds the mark for the restored backup.
    window_.dialogParent()->setWindowTitle(files_.windowCaption());
    backupShownInTitle_ = false;
    window_.flushFieldTexts();
    window_.refreshHistory();
    bulkChange();
    window_.showInputHint(uiText(UiText::BackupShownHint, date));
}

bool RecoveryController::showsUnsavedBackup() const {
    TDM_V2x* dm = window_.dataModule();
    if (!dm || !window_.isFileOpen())
        return false;
    const ChangeJournal& journal = dm->journal();
    // Only the steps between the last save and the current position count: saved at 3 and now at
    // 5, commands 3 and 4 are looked at. Without a clean position the search starts at 0. An
    // undone restore lies at or behind the position and is not found.
    const std::size_t from = journal.cleanPosition().value_or(0);
    for (std::size_t i = from; i < journal.position(); ++i)
        if (journal.commands()[i].name == "Restore backup")
            return true;
    return false;
}

bool RecoveryController::showBackupState() {
    const bool shown = showsUnsavedBackup();
    // The title is written only when the state changes, so frequent calls cost little and do not
    // set the same text again.
    if (shown == backupShownInTitle_)
        return shown;
    backupShownInTitle_ = shown;
    const QString caption = files_.windowCaption();
    window_.dialogParent()->setWindowTitle(
        shown ? caption + QLatin1Char(' ') + uiText(UiText::BackupShownTitle) : caption);
    return shown;
}

}  // namespace mivora
