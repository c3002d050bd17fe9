// Open, save, save as and the recent files; the unsaved-changes question.
#include "window/FileCommands.h"

#include "database/TDM_V2x.h"
#include "database/WindowFields.h"
#include "editor/MainEditor.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "recovery/Backups.h"
#include "settings/Language.h"
#include "settings/RecentFiles.h"
#include "textcoding/Cp1251.h"
#include "window/FduTexts.h"
#include "window/MainWindowContext.h"
#include "window/OutsideChangeWatch.h"
#include "window/RecoveryController.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

namespace mivora {

namespace {

constexpr const char* kCaptionStart = "Channel Editor for Ornivex V2X [";

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A status code's text in the user's language, or empty for a code without one.
QString statusText(FduStatus status) {
    static constexpr std::array<std::pair<FduStatus, UiText>, 8> kStatusTexts{{
        {FduStatus::Canceled, UiText::FduStatusCanceled},
        {FduStatus::InsufficientMemory, UiText::FduStatusNoMemory},
        {FduStatus::NoFileFound, UiText::FduStatusNoFile},
        {FduStatus::FileCrashed, UiText::FduStatusCrashed},
        {FduStatus::CreatingFileFailed, UiText::FduStatusNotCreated},
        {FduStatus::InvalidFormat, UiText::FduStatusInvalid},
        {FduStatus::BadChecksum, UiText::FduStatusChecksum},
        {FduStatus::VersionNotSupported, UiText::FduStatusVersion},
    }};
    for (const auto& [code, text] : kStatusTexts)
        if (code == status)
            return uiText(text);
    return {};
}

// A status text in the user's language; other messages as the file code gives them.
QString errorText(FduStatus status, const std::string& error) {
    if (error == fduStatusText(status))
        if (QString text = statusText(status); !text.isEmpty())
            return text;
    return utf8(error);
}

// The file layer's messages in the chosen language.
std::string fduTemplates(FduText id) {
    return uiText(uiTextOf(id)).toStdString();
}

}  // namespace

QString fduText(const FduMessage& message) {
    return QString::fromStdString(renderMessage(message, fduTemplates));
}

FileCommands::FileCommands(MainWindowContext& window, RecoveryController& recovery,
                           OutsideChangeWatch& outside, WindowState state, WindowHooks hooks)
    : window_(window)
    , recovery_(recovery)
    , outside_(outside)
    , state_(state)
    , hooks_(std::move(hooks)) {}

QString FileCommands::windowCaption() const {
    const CFdu& fdu = window_.fileData();
    return QLatin1String(kCaptionStart) + utf8(fdu.FileName) + QStringLiteral("][") +
           fromCp1251(fdu.VersionText) + QStringLiteral("]");
}

QString FileCommands::dialogFolder() const {
    const CFdu& fdu = window_.fileData();
    if (window_.isFileOpen() && !fdu.FileName.empty()) {
        const QFileInfo open(utf8(fdu.FileName));
        if (open.absoluteDir().exists())
            return open.absolutePath();
    }
    if (!state_.lastFolder.isEmpty() && QFileInfo(state_.lastFolder).isDir())
        return state_.lastFolder;
    return QDir::homePath();
}

void FileCommands::chooseAndOpen() {
    const QString fileName = window_.dialogs().openFileName(window_.dialogParent(), dialogFolder());
    if (fileName.isEmpty())
        return;
    state_.lastFolder = QFileInfo(fileName).absolutePath();
    openDatabase(fileName, QString());
}

void FileCommands::rebuildOpenMenu(QMenu& menu, QAction* restoreBackupItem, QAction* quitItem) {
    menu.clear();
    const QStringList& files = state_.recentFiles.files();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        // "&1 name.fdu": the digit is the item's key; a "&" of the name stays a "&".
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setToolTip(path);
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    if (!files.isEmpty())
        menu.addSeparator();
    menu.addAction(restoreBackupItem);
    menu.addSeparator();
    menu.addAction(quitItem);
}

void FileCommands::openRecentFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        state_.recentFiles.remove(path);
        window_.dialogs().showWarning(window_.dialogParent(),
                                      uiText(UiText::FileDoesNotExist, path) + QLatin1Char(' ') +
                                          uiText(UiText::RecentFileDropped));
        return;
    }
    openDatabase(path, QString());
}

// The rules of the module a file is read into write the status panels; the last values
// are shown once the file is switched in, the rest waits for the window's own module.
class FileCommands::LoadingFields : public WindowFields {
public:
    explicit LoadingFields(std::array<std::optional<QString>, 6>& texts) : texts_(texts) {}
    void setStatusPanelText(int panel, const std::string& text) override {
        if (panel >= 0 && panel < static_cast<int>(texts_.size()))
            texts_[static_cast<std::size_t>(panel)] = fromCp1251(text);
    }
    void setSpinEditText(SpinEdit, const std::string&) override {}
    bool isWeekdayPanelVisible() const override { return false; }
    void setWeekdayBoxChecked(int, bool) override {}

private:
    std::array<std::optional<QString>, 6>& texts_;
};

bool FileCommands::openDatabase(const QString& fileName, const QString& asFileName) {
    if (!window_.dataModule())
        return false;
    if (!settleUnsavedChanges())
        return false;
    lastFileName_ = QFileInfo(asFileName.isEmpty() ? fileName : asFileName).absoluteFilePath();
    TDM_V2x& dm = *window_.dataModule();
    CFdu& fdu = window_.fileData();

    // The file is read beside the open one; only a file that could be read replaces it.
    const auto heldStatusTexts = state_.pendingStatusTexts;
    LoadingFields loadingFields(state_.pendingStatusTexts);
    FduLoadResult result;
    // An error that ends the load early has been shown by the guard already.
    const bool ran = window_.runGuarded([&] {
        result = openFduFileSwitchingOnSuccess(dm, fdu, fileName.toStdString(), &loadingFields);
    });
    if (!ran || !result.loaded()) {
        state_.pendingStatusTexts = heldStatusTexts;
        if (!ran)
            return false;
        // The text mivora-fdu gives for the same file, in the user's language.
        window_.reportError(utf8(
            openFailureMessage(result, fileName.toStdString(), fduTemplates, [](FduStatus status) {
                const QString text = statusText(status);
                return text.isEmpty() ? fduStatusText(status) : text.toStdString();
            })));
        return false;
    }

    // The new contents are in: the views start over on the TV page, filter off. The views
    // stay detached until the page filter is set, so that the grids are filled once.
    window_.discardOpenEditors();
    window_.showPageSilently(0);
    window_.uncheckFilterSilently();
    dm.DetachTables();
    if (!asFileName.isEmpty())
        fdu.FileName = asFileName.toStdString();
    outside_.rememberFileOnDisk(QString::fromStdString(fdu.FileName), true);
    window_.dialogParent()->setWindowTitle(windowCaption());
    hooks_.setFileState(true);
    MainEditor& editor = *window_.mainEditor();
    window_.runGuarded([&] {
        editor.sorting().reapplySorts();
        editor.views().PageControl1Change();
    });
    // A backup or a recovery file opens as unsaved changes of the file it stands for.
    dm.setModified(!asFileName.isEmpty());
    dm.AttachTables();
    window_.flushFieldTexts();
    // What was unsaved before is saved or given up by now.
    recovery_.discardRecovery();
    if (dm.isModified())
        recovery_.bulkChange();

    if (asFileName.isEmpty())
        state_.recentFiles.add(fileName);
    hooks_.fileOpened();
    if (!result.findingMessages.empty()) {
        QString message = uiText(UiText::FindingsPreface) + QLatin1Char('\n');
        for (const FduMessage& line : result.findingMessages)
            message += QStringLiteral("\n") + fduText(line);
        window_.dialogs().showWarning(window_.dialogParent(), message);
    }
    // Changes to this file that an earlier run could not save, put off with "Later".
    if (asFileName.isEmpty() && recovery_.recoveriesOffered())
        recovery_.offerRecoveries(lastFileName_);
    window_.refreshHistory();
    return true;
}

bool FileCommands::save() {
    // Save is enabled exactly while a file is open.
    if (!window_.dataModule() || !window_.isFileOpen())
        return false;
    TDM_V2x& dm = *window_.dataModule();
    CFdu& fdu = window_.fileData();
    window_.commitOpenEditors();
    if (!window_.runGuarded([&] { postPendingEdits(dm); }))
        return false;
    const QString target = QString::fromStdString(fdu.FileName);
    if (!outside_.settleBeforeSave(target, state_.savingCopy))
        return false;
    QString backupError;
    BackupSession& backups = recovery_.backups();
    if (!backups.beforeOverwrite(target, backupError)) {
        window_.reportError(uiText(UiText::BackupFailed)
                                .arg(QDir::toNativeSeparators(target),
                                     QDir::toNativeSeparators(backups.folder()), backupError));
        return false;
    }
    window_.uncheckFilterSilently();
    window_.showPageSilently(0);
    dm.DetachTables();
    FduSaveResult result;
    window_.runGuarded([&] { result = saveFduFile(dm, fdu, fdu.FileName); });
    // The views come back as after a save either way, so the TV page shows TV channels.
    window_.PageControl1Change();
    dm.AttachTables();
    window_.flushFieldTexts();
    if (!result.saved()) {
        QString message = result.errorMessage.empty() ? errorText(result.status, result.error)
                                                      : fduText(result.errorMessage);
        if (!result.detail.empty())
            message += QLatin1Char('\n') + fduText(result.detail);
        else if (!result.errorDetail.empty())
            message += QLatin1Char('\n') + utf8(result.errorDetail);
        window_.reportError(message);
        return false;
    }
    dm.setModified(false);
    backups.saved(target);
    if (!state_.savingCopy) {
        outside_.rememberFileOnDisk(target, false);
        recovery_.discardRecovery();
    }
    window_.refreshHistory();
    window_.showInputHint(uiText(UiText::SavedFile, QDir::toNativeSeparators(target)));
    return true;
}

void FileCommands::saveAs() {
    // Save As is enabled exactly while a file is open.
    if (!window_.isFileOpen())
        return;
    CFdu& fdu = window_.fileData();
    const QString proposed =
        fdu.FileName.empty() ? dialogFolder() : QFileInfo(utf8(fdu.FileName)).absoluteFilePath();
    QString fileName = window_.dialogs().saveFileName(window_.dialogParent(), proposed);
    if (fileName.isEmpty())
        return;
    state_.lastFolder = QFileInfo(fileName).absolutePath();
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".fdu");
    fileName = QFileInfo(fileName).absoluteFilePath();
    const std::string previous = fdu.FileName;
    fdu.FileName = fileName.toStdString();
    if (!save()) {
        fdu.FileName = previous;
        return;
    }
    window_.dialogParent()->setWindowTitle(QLatin1String(kCaptionStart) + fileName +
                                           QStringLiteral("]"));
    state_.recentFiles.add(fileName);
}

bool FileCommands::settleUnsavedChanges() {
    if (!hooks_.hasUnsavedChanges())
        return true;
    switch (window_.dialogs().askToSave(window_.dialogParent(), uiText(UiText::UnsavedQuestion))) {
        case UserDialogs::Answer::Save:
            return save();
        case UserDialogs::Answer::Discard:
            return true;
        default:
            return false;
    }
}

}  // namespace mivora
