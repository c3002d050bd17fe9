#include "window/TfrmMain.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "fdu/FduDocument.h"
#include "recovery/AutoRecovery.h"
#include "recovery/Backups.h"
#include "recovery/RecoveryFiles.h"
#include "settings/MivoraVersion.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/FduTexts.h"
#include "window/Icons.h"
#include "window/SpinEditItem.h"
#include "window/TableModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QWindowStateChangeEvent>

#include <exception>
#include <functional>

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

QString TfrmMain::startCaption() {
    return QStringLiteral("Channel Editor for Ornivex V2X v") + QLatin1String(kMivoraVersion);
}

TfrmMain::TfrmMain(StartupOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    // Each window starts from the built-in texts; FormCreate reads the chosen language.
    currentLanguageTexts() = LanguageTexts();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(startCaption());
    setWindowIcon(applicationIcon());
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    buildMainToolbar();
    buildStatusBar();
    buildTray();
    buildPages();
    buildDocks();
    createSettingsControllers();
    resize(1023, 473 + 60);
    move(216, 105);
    FormCreate();
    setFileState(false);
}

TfrmMain::~TfrmMain() {
    // Panels hidden as the window goes must not call into what is already gone.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    if (dm_)
        dm_->journal().removeListener(journalListener_);
    // A write still running finishes before the data it came from goes.
    autoRecovery_.reset();
    // A position field losing the focus as it goes must not act on what is left.
    for (SpinEditItem* field : {tvPosition_, radioPosition_, satPosition_, tpPosition_})
        if (field)
            field->blockSignals(true);
    // The grids' models and the editor hang on the data module: they go first.
    for (GridEntry& entry : grids_)
        delete entry.grid;
    grids_.clear();
    listModels_.clear();
    editor_.reset();
}

void TfrmMain::setDataModule(TDM_V2x& dm) {
    dm_ = &dm;
    // Told in the middle of operations: the window looks once they are done.
    journalListener_ = dm.journal().addListener({.changed = [this] {
        scheduleHistoryRefresh();
    }});
    editor_ = std::make_unique<MainEditor>(dm, this);
    editor_->setFavCount(FavouriteCounters(fdu_.FavCount));
    editor_->positions().setRowMovedListener([this](Table& table) { revealCurrentRow(table); });
    buildGrids();
    buildSatellitePanel();
    buildLnbPanel();
    buildTransponderPanel();
    buildChannelPage(pages_[0], false);
    buildChannelPage(pages_[1], true);
    buildFavouritesPage();
    buildTimerPage();
    buildContextMenus();
    buildImportItems();
    editor_->views().setActivePage(pageControl1_->currentIndex());
    setFileState(false);
    showLanguage();
    startAutoRecovery();
}

void TfrmMain::setDialogs(UserDialogs* dialogs) {
    dialogs_ = dialogs ? dialogs : &standardDialogs_;
}

DBGrid* TfrmMain::grid(Grid id) const {
    for (const GridEntry& entry : grids_)
        if (entry.id == id)
            return entry.grid;
    return nullptr;
}

// ---------------------------------------------------------------- fields the rules write

bool TfrmMain::deferFieldTexts() const {
    if (!dm_)
        return false;
    for (const Table* table : {&dm_->SatelliteTable, &dm_->TrTable, &dm_->ServiceTable})
        if (table->controlsDisabled())
            return true;
    return false;
}

void TfrmMain::flushFieldTexts() {
    flushScheduled_ = false;
    for (std::size_t i = 0; i < pendingStatusTexts_.size(); ++i)
        if (pendingStatusTexts_[i]) {
            statusPanels_[i]->setText(*pendingStatusTexts_[i]);
            pendingStatusTexts_[i].reset();
        }
    const std::array<SpinEditItem*, 4> fields{tvPosition_, radioPosition_, satPosition_,
                                              tpPosition_};
    for (std::size_t i = 0; i < pendingSpinTexts_.size(); ++i)
        if (pendingSpinTexts_[i]) {
            if (fields[i])
                fields[i]->setText(*pendingSpinTexts_[i]);
            pendingSpinTexts_[i].reset();
        }
}

void TfrmMain::setStatusPanelText(int panel, const std::string& text) {
    if (panel < 0 || panel >= static_cast<int>(statusPanels_.size()))
        return;
    const auto index = static_cast<std::size_t>(panel);
    if (deferFieldTexts()) {
        pendingStatusTexts_[index] = fromCp1251(text);
        if (!flushScheduled_) {
            flushScheduled_ = true;
            QTimer::singleShot(0, this, &TfrmMain::flushFieldTexts);
        }
        return;
    }
    pendingStatusTexts_[index].reset();
    statusPanels_[index]->setText(fromCp1251(text));
}

void TfrmMain::setSpinEditText(SpinEdit edit, const std::string& text) {
    const auto index = static_cast<std::size_t>(edit);
    const std::array<SpinEditItem*, 4> fields{tvPosition_, radioPosition_, satPosition_,
                                              tpPosition_};
    if (index >= fields.size())
        return;
    if (deferFieldTexts()) {
        pendingSpinTexts_[index] = QString::fromStdString(text);
        if (!flushScheduled_) {
            flushScheduled_ = true;
            QTimer::singleShot(0, this, &TfrmMain::flushFieldTexts);
        }
        return;
    }
    pendingSpinTexts_[index].reset();
    if (fields[index])
        fields[index]->setText(QString::fromStdString(text));
}

bool TfrmMain::isWeekdayPanelVisible() const {
    return weekdayPanel_ && !weekdayPanel_->isHidden();
}

void TfrmMain::setWeekdayBoxChecked(int day, bool checked) {
    if (day >= 1 && day <= 7 && weekdayBoxes_[static_cast<std::size_t>(day - 1)])
        weekdayBoxes_[static_cast<std::size_t>(day - 1)]->setChecked(checked);
}

// ---------------------------------------------------------------- start-up and shutdown

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The settings store puts the window where it was before FormShow runs.
    restoreSettingsOnShow();
    FormShow();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The question comes before anything of the window is saved.
    if (dm_ && !settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    // The changes are saved or given up: nothing is left to recover.
    if (autoRecovery_)
        autoRecovery_->discard();
    saveSettingsOnClose();
    if (trayIcon_)
        trayIcon_->hide();
    event->accept();
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &TfrmMain::checkOutsideChangeOnActivation);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Minimized into the tray, unless there is no tray to come back from.
    if (trayIcon_ && trayIcon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrmMain::TBXItem8Click() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMain::TBXItem10Click() {
    close();
}

void TfrmMain::TBXItem9Click() {
    dialogs_->showInformation(this, uiText(UiText::AboutText, QLatin1String(kMivoraVersion)));
}

// ---------------------------------------------------------------- states

void TfrmMain::setFileState(bool fileOpen) {
    fileOpen_ = fileOpen;
    saveItem_->setEnabled(fileOpen);
    saveAsItem_->setEnabled(fileOpen);
    flashItem_->setEnabled(fileOpen);
    for (QAction* item : {exportItem_, printItem_, compareSubmenu_, applyOrderItem_})
        item->setEnabled(fileOpen);
    filterItem_->setEnabled(fileOpen);
    pageControl1_->setEnabled(fileOpen);
    if (DBGrid* tv = grid(Grid::SVC_TVGridEh))
        tv->setEmptyText(fileOpen ? QString() : uiText(UiText::NoFileOpenHint));
    setEditCommandsEnabled(fileOpen);
    if (!fileOpen)
        setWindowTitle(startCaption());
    refreshHistory();
}

QString TfrmMain::windowCaption() const {
    return QLatin1String(kCaptionStart) + utf8(fdu_.FileName) + QStringLiteral("][") +
           fromCp1251(fdu_.VersionText) + QStringLiteral("]");
}

void TfrmMain::showPageSilently(int page) {
    {
        const QSignalBlocker blocker(pageControl1_);
        pageControl1_->setCurrentIndex(page);
    }
    if (editor_)
        editor_->views().setActivePage(page);
    // The search goes with the page: the list shown now gets its box's search.
    applySearch();
}

void TfrmMain::uncheckFilterSilently() {
    {
        const QSignalBlocker blocker(filterItem_);
        filterItem_->setChecked(false);
    }
    if (editor_)
        editor_->views().setFilterChecked(false);
}

void TfrmMain::reportError(const QString& message) {
    dialogs_->showError(this, message);
}

bool TfrmMain::hasUnsavedChanges() const {
    if (!dm_ || !fileOpen_)
        return false;
    if (dm_->isModified())
        return true;
    for (Table* table : dm_->tables())
        if (table->isEditing())
            return true;
    for (const GridEntry& entry : grids_)
        if (entry.grid->isEditingCell())
            return true;
    return false;
}

bool TfrmMain::settleUnsavedChanges() {
    if (!hasUnsavedChanges())
        return true;
    switch (dialogs_->askToSave(this, uiText(UiText::UnsavedQuestion))) {
        case UserDialogs::Answer::Save:
            return SaveItemClick();
        case UserDialogs::Answer::Discard:
            return true;
        default:
            return false;
    }
}

void TfrmMain::commitOpenEditors() {
    for (const GridEntry& entry : grids_)
        entry.grid->commitOpenEditor();
}

void TfrmMain::discardOpenEditors() {
    for (const GridEntry& entry : grids_)
        entry.grid->discardOpenEditor();
}

bool TfrmMain::runGuarded(const std::function<void()>& work) {
    bool done = true;
    try {
        work();
    } catch (const std::exception& error) {
        done = false;
        reportError(QString::fromUtf8(error.what()));
    }
    flushFieldTexts();
    showDeleteNotice();
    refreshHistory();
    return done;
}

void TfrmMain::revealCurrentRow(Table& table) {
    for (const GridEntry& entry : grids_)
        if (&entry.model->table() == &table && entry.grid->isVisible())
            entry.grid->revealCurrentRow();
}

// ---------------------------------------------------------------- file commands

QString TfrmMain::dialogFolder() const {
    if (fileOpen_ && !fdu_.FileName.empty()) {
        const QFileInfo open(utf8(fdu_.FileName));
        if (open.absoluteDir().exists())
            return open.absolutePath();
    }
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir())
        return lastFolder_;
    return QDir::homePath();
}

void TfrmMain::TBXItem1Click() {
    const QString fileName = dialogs_->openFileName(this, dialogFolder());
    if (fileName.isEmpty())
        return;
    lastFolder_ = QFileInfo(fileName).absolutePath();
    OpenFduFile(fileName);
}

void TfrmMain::rebuildOpenMenu() {
    openMenu_->clear();
    const QStringList& files = recentFiles_.files();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        // "&1 name.fdu": the digit is the item's key; a "&" of the name stays a "&".
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* item = openMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setToolTip(path);
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    if (!files.isEmpty())
        openMenu_->addSeparator();
    openMenu_->addAction(restoreBackupItem_);
    openMenu_->addSeparator();
    openMenu_->addAction(quitItem_);
}

void TfrmMain::openRecentFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        recentFiles_.remove(path);
        dialogs_->showWarning(this, uiText(UiText::FileDoesNotExist, path) + QLatin1Char(' ') +
                                        uiText(UiText::RecentFileDropped));
        return;
    }
    OpenFduFile(path);
}

// The rules of the module a file is read into write the status panels; the last values
// are shown once the file is switched in, the rest waits for the window's own module.
class TfrmMain::LoadingFields : public WindowFields {
public:
    explicit LoadingFields(TfrmMain& window) : window_(window) {}
    void setStatusPanelText(int panel, const std::string& text) override {
        if (panel >= 0 && panel < static_cast<int>(window_.pendingStatusTexts_.size()))
            window_.pendingStatusTexts_[static_cast<std::size_t>(panel)] = fromCp1251(text);
    }
    void setSpinEditText(SpinEdit, const std::string&) override {}
    bool isWeekdayPanelVisible() const override { return false; }
    void setWeekdayBoxChecked(int, bool) override {}

private:
    TfrmMain& window_;
};

bool TfrmMain::OpenFduFile(const QString& fileName) {
    return openDatabase(fileName, QString());
}

bool TfrmMain::openDatabase(const QString& fileName, const QString& asFileName) {
    if (!dm_)
        return false;
    if (!settleUnsavedChanges())
        return false;
    lastFileName_ = QFileInfo(asFileName.isEmpty() ? fileName : asFileName).absoluteFilePath();
    TDM_V2x& dm = *dm_;

    // The file is read beside the open one; only a file that could be read replaces it.
    const auto heldStatusTexts = pendingStatusTexts_;
    LoadingFields loadingFields(*this);
    FduLoadResult result;
    // An error that ends the load early has been shown by the guard already.
    const bool ran = runGuarded([&] {
        result = openFduFileSwitchingOnSuccess(dm, fdu_, fileName.toStdString(), &loadingFields);
    });
    if (!ran || !result.loaded()) {
        pendingStatusTexts_ = heldStatusTexts;
        if (!ran)
            return false;
        // The text mivora-fdu gives for the same file, in the user's language.
        reportError(utf8(
            openFailureMessage(result, fileName.toStdString(), fduTemplates, [](FduStatus status) {
                const QString text = statusText(status);
                return text.isEmpty() ? fduStatusText(status) : text.toStdString();
            })));
        return false;
    }

    // The new contents are in: the views start over on the TV page, filter off. The views
    // stay detached until the page filter is set, so that the grids are filled once.
    discardOpenEditors();
    showPageSilently(0);
    uncheckFilterSilently();
    dm.DetachTables();
    if (!asFileName.isEmpty())
        fdu_.FileName = asFileName.toStdString();
    rememberFileOnDisk(QString::fromStdString(fdu_.FileName), true);
    setWindowTitle(windowCaption());
    setFileState(true);
    runGuarded([&] {
        editor_->sorting().reapplySorts();
        editor_->views().PageControl1Change();
    });
    // A backup or a recovery file opens as unsaved changes of the file it stands for.
    dm.setModified(!asFileName.isEmpty());
    dm.AttachTables();
    flushFieldTexts();
    // What was unsaved before is saved or given up by now.
    if (autoRecovery_) {
        autoRecovery_->discard();
        if (dm.isModified())
            autoRecovery_->bulkChange();
    }

    if (asFileName.isEmpty())
        recentFiles_.add(fileName);
    if (firstStart_) {
        firstStart_ = false;
        applyStartLayout();
    }
    if (!result.findingMessages.empty()) {
        QString message = uiText(UiText::FindingsPreface) + QLatin1Char('\n');
        for (const FduMessage& line : result.findingMessages)
            message += QStringLiteral("\n") + fduText(line);
        dialogs_->showWarning(this, message);
    }
    // Changes to this file that an earlier run could not save, put off with "Later".
    if (asFileName.isEmpty() && recoveriesOffered_)
        offerRecoveries(lastFileName_);
    refreshHistory();
    return true;
}

bool TfrmMain::SaveItemClick() {
    if (!dm_ || !saveItem_->isEnabled())
        return false;
    TDM_V2x& dm = *dm_;
    commitOpenEditors();
    if (!runGuarded([&] { postPendingEdits(dm); }))
        return false;
    const QString target = QString::fromStdString(fdu_.FileName);
    if (!settleOutsideChange(target))
        return false;
    QString backupError;
    if (!backups_->beforeOverwrite(target, backupError)) {
        reportError(uiText(UiText::BackupFailed)
                        .arg(QDir::toNativeSeparators(target),
                             QDir::toNativeSeparators(backups_->folder()), backupError));
        return false;
    }
    uncheckFilterSilently();
    showPageSilently(0);
    dm.DetachTables();
    FduSaveResult result;
    runGuarded([&] { result = saveFduFile(dm, fdu_, fdu_.FileName); });
    // The views come back as after a save either way, so the TV page shows TV channels.
    PageControl1Change();
    dm.AttachTables();
    flushFieldTexts();
    if (!result.saved()) {
        QString message = result.errorMessage.empty() ? errorText(result.status, result.error)
                                                      : fduText(result.errorMessage);
        if (!result.detail.empty())
            message += QLatin1Char('\n') + fduText(result.detail);
        else if (!result.errorDetail.empty())
            message += QLatin1Char('\n') + utf8(result.errorDetail);
        reportError(message);
        return false;
    }
    dm.setModified(false);
    backups_->saved(target);
    if (!savingCopy_)
        rememberFileOnDisk(target, false);
    if (autoRecovery_ && !savingCopy_)
        autoRecovery_->discard();
    refreshHistory();
    showInputHint(uiText(UiText::SavedFile, QDir::toNativeSeparators(target)));
    return true;
}

void TfrmMain::SaveAsItemClick() {
    if (!saveAsItem_->isEnabled())
        return;
    const QString proposed =
        fdu_.FileName.empty() ? dialogFolder() : QFileInfo(utf8(fdu_.FileName)).absoluteFilePath();
    QString fileName = dialogs_->saveFileName(this, proposed);
    if (fileName.isEmpty())
        return;
    lastFolder_ = QFileInfo(fileName).absolutePath();
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".fdu");
    fileName = QFileInfo(fileName).absoluteFilePath();
    const std::string previous = fdu_.FileName;
    fdu_.FileName = fileName.toStdString();
    if (!SaveItemClick()) {
        fdu_.FileName = previous;
        return;
    }
    setWindowTitle(QLatin1String(kCaptionStart) + fileName + QStringLiteral("]"));
    recentFiles_.add(fileName);
}

}  // namespace mivora
