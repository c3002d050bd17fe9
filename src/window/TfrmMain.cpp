/*
 * Runs the main window: it builds the window's parts, ties them to a data module handed in later,
 * and passes commands on to controllers for files, recovery, history, exchange and imports. The
 * constructor works without data; setDataModule then adds the editor, the grids and the panels
 * that need it, which is why several methods check dm_, editor_ or a grid first. Several
 * controllers reach back into the window through hooks, small lambdas that look up its members
 * when called. Texts set while tables have their controls disabled wait in pending slots until
 * flushFieldTexts, and setFileState switches the commands between an open file and none.
 */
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
#include <QToolBar>
#include <QTranslator>
#include <QWindowStateChangeEvent>

#include <exception>
#include <functional>

namespace mivora {

QString TfrmMain::startCaption() {
    return QStringLiteral("Channel Editor for Ornivex V2X v") + QLatin1String(kMivoraVersion);
}

TfrmMain::TfrmMain(StartupOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    createFileControllers();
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
    // Comes after the build steps because it uses the toolbar items, the page control and
    // exchange_ without checking them.
    setFileState(false);
}

TfrmMain::~TfrmMain() {
    // Panels hidden as the window goes must not call into what is already gone.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // The window only points at the data module, so a listener left in its journal would call into
    // a window that is gone.
    if (dm_)
        dm_->journal().removeListener(journalListener_);
    // A write still running finishes before the data it came from goes.
    recovery_->stopAutoRecovery();
    // A position field losing the focus as it goes must not act on what is left.
    for (SpinEditItem* field : {tvPosition_, radioPosition_, satPosition_, tpPosition_})
        if (field)
            field->blockSignals(true);
    // The grids' models and the editor hang on the data module: they go first.
    for (GridEntry& entry : grids_)
        delete entry.grid;
    // Emptied at once, so that a later loop over grids_ cannot meet a deleted grid.
    grids_.clear();
    listModels_.clear();
    editor_.reset();
}

void TfrmMain::setDataModule(TDM_V2x& dm) {
    // Kept by address: the module must outlive the window, whose destructor still reaches its
    // journal.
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
    // The pages were built in the constructor, before there was an editor, so it has to be told
    // which one is showing.
    editor_->views().setActivePage(pageControl1_->currentIndex());
    // Repeated from the constructor, because the TV grid and the import commands exist only now
    // and need the state without a file, the grid its hint text included.
    setFileState(false);
    showLanguage();
    recovery_->startAutoRecovery();
}

void TfrmMain::setDialogs(UserDialogs* dialogs) {
    // Null brings the standard dialogs back, so dialogs_ can be used without a check afterwards.
    // Another object is not owned here and must live as long as it is set.
    dialogs_ = dialogs ? dialogs : &standardDialogs_;
}

// Null when no grid with this id has been made, as during the constructor's call of setFileState,
// so callers check the result.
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
    // One of the three tables with its controls disabled is enough to hold back the texts of all
    // the panels and position fields.
    for (const Table* table : {&dm_->SatelliteTable, &dm_->TrTable, &dm_->ServiceTable})
        if (table->controlsDisabled())
            return true;
    return false;
}

void TfrmMain::flushFieldTexts() {
    // Cleared first, so that a text held back from here on can schedule a flush of its own.
    // runGuarded also calls this directly; a timer still due then finds just what was set since,
    // or nothing.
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
            // A field that has not been built loses its waiting text, which is not kept for later.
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
        // Each panel has one slot and a later text replaces the earlier: three writes to panel 1
        // during one operation end in a single setText with the third. The flag keeps one timer
        // for panels and position fields together.
        pendingStatusTexts_[index] = fromCp1251(text);
        if (!flushScheduled_) {
            flushScheduled_ = true;
            QTimer::singleShot(0, this, &TfrmMain::flushFieldTexts);
        }
        return;
    }
    // This text is newer than one still waiting, which would otherwise overwrite it when the timer
    // fires.
    pendingStatusTexts_[index].reset();
    statusPanels_[index]->setText(fromCp1251(text));
}

void TfrmMain::setSpinEditText(SpinEdit edit, const std::string& text) {
    const auto index = static_cast<std::size_t>(edit);
    // The order must follow the values of SpinEdit and match the array in flushFieldTexts, which
    // reads the pending texts by the same index.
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
    // isHidden asks about the panel's own state; isVisible would also be false whenever the window
    // or the page around the panel is not showing.
    return weekdayPanel_ && !weekdayPanel_->isHidden();
}

void TfrmMain::setWeekdayBoxChecked(int day, bool checked) {
    // Days count from 1 and the boxes from 0, so day 7 is box 6. Other days, and boxes not built
    // yet, are ignored.
    if (day >= 1 && day <= 7 && weekdayBoxes_[static_cast<std::size_t>(day - 1)])
        weekdayBoxes_[static_cast<std::size_t>(day - 1)]->setChecked(checked);
}

// ---------------------------------------------------------------- start-up and shutdown

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again, for instance when the window returns from the tray; the saved
    // settings are restored just the first time.
    if (shown_)
        return;
    shown_ = true;
    // The settings store puts the window where it was before FormShow runs.
    restoreSettingsOnShow();
    FormShow();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The question comes before anything of the window is saved.
    if (dm_ && !files_->settleUnsavedChanges()) {
        // An ignored close event keeps the window open, with its recovery data and settings
        // untouched.
        event->ignore();
        return;
    }
    // The changes are saved or given up: nothing is left to recover.
    recovery_->discardRecovery();
    saveSettingsOnClose();
    if (trayIcon_)
        trayIcon_->hide();
    event->accept();
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Like the hiding further down, the check is put off with a zero timer, so it runs after this
    // event has been handled and not in the middle of it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &TfrmMain::checkOutsideChangeOnActivation);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Minimized into the tray, unless there is no tray to come back from.
    if (trayIcon_ && trayIcon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrmMain::TBXItem8Click() {
    // Just the minimized bit is taken out, so a window that was maximized before comes back
    // maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMain::TBXItem10Click() {
    // Goes through closeEvent, so quitting from here asks about unsaved changes just as the
    // window's close button does.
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
    exchange_->setFileOpen(fileOpen);
    filterItem_->setEnabled(fileOpen);
    pageControl1_->setEnabled(fileOpen);
    if (DBGrid* tv = grid(Grid::SVC_TVGridEh))
        tv->setEmptyText(fileOpen ? QString() : uiText(UiText::NoFileOpenHint));
    setEditCommandsEnabled(fileOpen);
    // The start caption returns when no file is open; the title for an open file is not set here.
    if (!fileOpen)
        setWindowTitle(startCaption());
    refreshHistory();
}

void TfrmMain::showPageSilently(int page) {
    {
        // With the signal blocked, the page control's listeners do not hear of the change, so the
        // editor is told directly below.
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
        // The item's listeners do not run either. A caller that needs the lists redone without the
        // filter sees to that itself, as showService does.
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
    // Changes can sit in three places: already in the data module, in a record being edited but
    // not posted, or in a cell editor whose text has not reached the record. An open cell editor
    // counts as a change by itself, whether or not its text differs.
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

void TfrmMain::commitOpenEditors() {
    for (const GridEntry& entry : grids_)
        entry.grid->commitOpenEditor();
}

void TfrmMain::discardOpenEditors() {
    for (const GridEntry& entry : grids_)
        entry.grid->discardOpenEditor();
}

// Runs an operation and turns a std::exception into an error message and a false result. The steps
// after the catch run in both cases, since work that failed halfway may already have changed data
// or left texts waiting.
bool TfrmMain::runGuarded(const std::function<void()>& work) {
    bool done = true;
    try {
        work();
    } catch (const std::exception& error) {
        done = false;
        reportError(QString::fromUtf8(error.what()));
    }
    flushFieldTexts();
    if (history_)
        history_->showDeleteNotice();
    refreshHistory();
    return done;
}

void TfrmMain::revealCurrentRow(Table& table) {
    // Several grids can show the same table; those not visible are left alone.
    for (const GridEntry& entry : grids_)
        if (&entry.model->table() == &table && entry.grid->isVisible())
            entry.grid->revealCurrentRow();
}

DBGrid* TfrmMain::shownPageGrid() const {
    switch (pageControl1_->currentIndex()) {
        case PageViews::kTvPage:
            return grid(Grid::SVC_TVGridEh);
        case PageViews::kRadioPage:
            return grid(Grid::SVC_Rd_Grid);
        case PageViews::kFavouritesPage:
            // The favourites page has tabs of its own: tab 1 holds DBGridEh7, and any other index
            // leads to DBGridEh9.
            return grid(glPageControl2_->currentIndex() == 1 ? Grid::DBGridEh7 : Grid::DBGridEh9);
        case PageViews::kTimersPage:
            return grid(Grid::DBGridEh1);
    }
    return nullptr;
}

QString TfrmMain::shownPageCaption() const {
    return pageControl1_->tabText(pageControl1_->currentIndex());
}

bool TfrmMain::showService(RowId row) {
    if (!dm_ || !editor_)
        return false;
    Table& services = dm_->ServiceTable;
    // A row number can outlive its row, for example after a deletion, so it is checked before its
    // value is read.
    if (row == kNoRow || !services.containsRow(row))
        return false;
    const Value type = services.valueOf(row, *dm_->ServiceTableTypCh);
    // Type 0 belongs to the radio page; each other value goes to the TV page.
    const int page = type == Value(0) ? PageViews::kRadioPage : PageViews::kTvPage;
    if (pageControl1_->currentIndex() != page)
        pageControl1_->setCurrentIndex(page);
    // A satellite or transponder restriction that hides it gives way.
    if (services.visibleIndexOfRow(row) < 0 && filterItem_->isChecked()) {
        uncheckFilterSilently();
        // The filter was unchecked without its signal, so the page change handler is called by
        // hand. This has to happen before makeCurrent, which needs the row to be reachable.
        PageControl1Change();
    }
    // The page and the filter stay as changed above even when the row cannot be made current.
    if (!services.makeCurrent(row))
        return false;
    revealCurrentRow(services);
    if (DBGrid* shown = shownPageGrid())
        shown->setFocus();
    return true;
}

// ---------------------------------------------------------------- controllers
// The window's commands on files, the history, exchange with other files and imports live
// in controllers of their own; the handlers keep their names here and hand over.

void TfrmMain::createFileControllers() {
    // The recovery hooks use files_, which is made last because it takes the other two controllers
    // by reference. The hooks look the member up when called, so they must not run before this
    // method has finished.
    RecoveryController::FileHooks files;
    files.openDatabase = [this](const QString& file, const QString& asFile) {
        return openDatabase(file, asFile);
    };
    files.windowCaption = [this] {
        return files_->windowCaption();
    };
    files.lastFileName = [this] {
        return files_->lastFileName();
    };
    recovery_ = std::make_unique<RecoveryController>(*this, std::move(files));
    OutsideChangeWatch::FileCommandHooks commands;
    commands.reload = [this](const QString& path) {
        openDatabase(path, {});
    };
    commands.save = [this] {
        SaveItemClick();
    };
    commands.saveAs = [this] {
        SaveAsItemClick();
    };
    outside_ = std::make_unique<OutsideChangeWatch>(*this, std::move(commands));
    FileCommands::WindowHooks hooks;
    hooks.setFileState = [this](bool fileOpen) {
        setFileState(fileOpen);
    };
    hooks.fileOpened = [this] {
        // The start layout is applied once, with the first file opened on a first start; later
        // files leave the layout alone.
        if (firstStart_) {
            firstStart_ = false;
            applyStartLayout();
        }
    };
    hooks.hasUnsavedChanges = [this] {
        return hasUnsavedChanges();
    };
    files_ = std::make_unique<FileCommands>(
        *this, *recovery_, *outside_,
        FileCommands::WindowState{lastFolder_, recentFiles_, pendingStatusTexts_, savingCopy_},
        std::move(hooks));
}

void TfrmMain::createRecovery() {
    recovery_->create(settingsIni_);
}

void TfrmMain::RestoreBackupItemClick() {
    recovery_->chooseBackupToRestore();
}

void TfrmMain::offerRecoveries(const QString& onlyFor) {
    recovery_->offerRecoveries(onlyFor);
}

void TfrmMain::bulkChange() {
    recovery_->bulkChange();
}

bool TfrmMain::settleOutsideChange(const QString& target) {
    return outside_->settleBeforeSave(target, savingCopy_);
}

void TfrmMain::checkOutsideChangeOnActivation() {
    outside_->checkOnActivation();
}

void TfrmMain::buildUndoActions() {
    HistoryController::WindowHooks hooks;
    hooks.hasUnsavedChanges = [this] {
        return hasUnsavedChanges();
    };
    hooks.showBackupState = [this] {
        return recovery_->showBackupState();
    };
    hooks.changeNoticed = [this] {
        recovery_->changed();
    };
    hooks.showEditorPages = [this] {
        {
            // Goes the opposite way to showPageSilently: here the editor already knows the right
            // page and the tabs follow it. Blocking the signals keeps the tabs from reporting the
            // change back, which is why the weekday boxes are refreshed by hand below.
            const QSignalBlocker pages(pageControl1_);
            pageControl1_->setCurrentIndex(editor_->views().activePage());
        }
        if (glPageControl2_) {
            const QSignalBlocker pages(glPageControl2_);
            glPageControl2_->setCurrentIndex(editor_->views().favouritesPage());
        }
        if (editor_->views().activePage() == PageViews::kTimersPage)
            refreshWeekdayBoxes();
    };
    history_ = std::make_unique<HistoryController>(*this, *this, std::move(hooks));
    history_->buildActions();
    // Fetched after buildActions, so that the window's own pointers refer to the finished items.
    undoItem_ = history_->undoItem();
    redoItem_ = history_->redoItem();
    historyToggle_ = history_->historyToggle();
}

void TfrmMain::buildHistoryPanel() {
    history_->buildPanel();
}

void TfrmMain::buildModifiedPanel() {
    history_->buildModifiedPanel();
}

void TfrmMain::refreshHistory() {
    // setFileState and the journal listener may lead here before there is a history. The undo and
    // redo handlers have no such check, as their items come from the history itself.
    if (history_)
        history_->refresh();
}

void TfrmMain::scheduleHistoryRefresh() {
    if (history_)
        history_->scheduleRefresh();
}

void TfrmMain::UndoItemClick() {
    history_->undo();
}

void TfrmMain::RedoItemClick() {
    history_->redo();
}

void TfrmMain::HistoryItemClick(int line) {
    history_->goToLine(line);
}

void TfrmMain::buildExchangeItems() {
    exchange_ = std::make_unique<ExchangeCommands>(*this);
    cleanUp_ = std::make_unique<CleanUpCommands>(*this);
    // The clean-up commands sit in the compare menu of exchange_, which therefore has to exist
    // first.
    cleanUp_->addToMenu(*exchange_->compareMenu());
    exchange_->addToToolbar(*mainToolbar_);
    compareSubmenu_ = exchange_->compareSubmenu();
}

void TfrmMain::ExportItemClick() {
    exchange_->exportShownPage();
}

void TfrmMain::PrintItemClick() {
    exchange_->printShownPage();
}

void TfrmMain::CompareItemClick() {
    exchange_->compareWithChosenFile();
}

void TfrmMain::CompareSavedItemClick() {
    exchange_->compareWithSaved();
}

void TfrmMain::ApplyOrderItemClick() {
    exchange_->applyReferenceOrder();
}

void TfrmMain::FindDuplicatesItemClick() {
    cleanUp_->findDuplicates();
}

void TfrmMain::CleanUpItemClick() {
    cleanUp_->cleanUp();
}

void TfrmMain::buildImportItems() {
    imports_ = std::make_unique<ImportCommands>(*this);
    // Both popup menus and exchange_ are used without a check, so this step needs them built. The
    // toolbar is found by its object name and passed as a pointer, which is null if no child has
    // that name.
    imports_->addToMenus(*satPopupMenu_, findChild<QToolBar*>(QStringLiteral("TBXToolbar5")),
                         exchange_->compareMenu(), *svcPopupMenu_);
    // Added before setDataModule calls setFileState, which sets whether the edit commands are
    // enabled.
    for (QAction* item : imports_->editCommands())
        editCommands_.push_back(item);
}

void TfrmMain::ImportTranspondersItemClick() {
    imports_->importTransponders();
}

void TfrmMain::MergeItemClick() {
    imports_->mergeChannels();
}

// ---------------------------------------------------------------- file commands

QString TfrmMain::dialogFolder() const {
    return files_->dialogFolder();
}

void TfrmMain::TBXItem1Click() {
    files_->chooseAndOpen();
}

void TfrmMain::rebuildOpenMenu() {
    files_->rebuildOpenMenu(*openMenu_, restoreBackupItem_, quitItem_);
}

bool TfrmMain::OpenFduFile(const QString& fileName) {
    return files_->openDatabase(fileName, QString());
}

bool TfrmMain::openDatabase(const QString& fileName, const QString& asFileName) {
    return files_->openDatabase(fileName, asFileName);
}

// Hands back the result of the save; the save hook given to the outside-change watch drops it.
bool TfrmMain::SaveItemClick() {
    return files_->save();
}

void TfrmMain::SaveAsItemClick() {
    files_->saveAs();
}

}  // namespace mivora
