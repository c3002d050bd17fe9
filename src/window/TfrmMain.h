#pragma once

#include "database/TableObserver.h"
#include "database/WindowFields.h"
#include "editor/EditorGrid.h"
#include "editor/MainEditor.h"
#include "fdu/CFdu.h"
#include "platform/DriveLister.h"
#include "settings/IniFile.h"
#include "settings/Language.h"
#include "settings/RecentFiles.h"
#include "settings/SettingsPaths.h"
#include "settings/UiTexts.h"
#include "settings/WindowSettings.h"
#include "window/EditCommandController.h"
#include "window/GridViewController.h"
#include "window/LanguageController.h"
#include "window/PositionController.h"
#include "window/CleanUpCommands.h"
#include "window/ExchangeCommands.h"
#include "window/FileCommands.h"
#include "window/HistoryController.h"
#include "window/ImportCommands.h"
#include "window/MainWindowContext.h"
#include "window/OutsideChangeWatch.h"
#include "window/RecoveryController.h"
#include "window/RemovableDriveController.h"
#include "window/SelectionController.h"
#include "window/SettingsSaveController.h"
#include "window/ShapingController.h"
#include "window/UserDialogs.h"
#include "window/WindowGrids.h"
#include "window/WindowLayoutController.h"

#include <QDate>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QDockWidget;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolBar;
class QTranslator;

namespace mivora {

class AutoRecovery;
class BackupSession;
class DBGrid;
class MainEditor;
class RecoveryStore;
class SearchBox;
class SpinEditItem;
class TableModel;
class TDM_V2x;
class Table;
struct TimerNames;

// How the window is started: the command-line arguments after the program's name, and
// the folder the settings and language files are found in (the executable's by default).
struct StartupOptions {
    QStringList arguments;
    QString exeDir;
    // Whether the platform puts windows where they are asked to be (Wayland does not);
    // unset: as the platform tells.
    std::optional<bool> windowPositionsHonoured;
};

// The main window: the channel database in docked panels and pages, the file commands,
// the views, filters, sorting and moves. A thin layer: the rules live in MainEditor and
// the file format in CFdu.
class TfrmMain : public QMainWindow, public WindowFields, public MainWindowContext {
    Q_OBJECT

public:
    // "Channel Editor for Ornivex V2X v" and the program's version.
    static QString startCaption();

    explicit TfrmMain(StartupOptions options = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Binds the window to the data module, created after the window. The data module
    // must outlive the window.
    void setDataModule(TDM_V2x& dm);
    // Replaces the dialogs and message boxes (tests); the window keeps no ownership.
    void setDialogs(UserDialogs* dialogs);

    TDM_V2x& dm() const { return *dm_; }
    MainEditor& editor() const { return *editor_; }
    CFdu& fdu() { return fdu_; }
    const QString& ExeDir() const { return exeDir_; }
    DBGrid* grid(Grid grid) const override;
    // Changes made since the file was opened or saved, pending edits included.
    bool hasUnsavedChanges() const;
    // After a move: the moved row, now current, is selected and scrolled into view in
    // every shown grid of its table (PositionCommands::rowMoved leads here; an undone or
    // redone move, whose numbers the journal puts back, may call it directly).
    void revealCurrentRow(Table& table) override;

    // WindowFields
    void setStatusPanelText(int panel, const std::string& text) override;
    void setSpinEditText(SpinEdit edit, const std::string& text) override;
    bool isWeekdayPanelVisible() const override;
    void setWeekdayBoxChecked(int day, bool checked) override;

    // MainWindowContext: what the window's controllers share of it.
    QWidget* dialogParent() override { return this; }
    TDM_V2x* dataModule() const override { return dm_; }
    MainEditor* mainEditor() const override { return editor_.get(); }
    CFdu& fileData() override { return fdu_; }
    UserDialogs& dialogs() const override { return *dialogs_; }
    bool isFileOpen() const override { return fileOpen_; }
    bool runGuarded(const std::function<void()>& work) override;
    void reportError(const QString& message) override;
    void showInputHint(const QString& hint) override;
    void commitOpenEditors() override;
    void discardOpenEditors() override;
    void flushFieldTexts() override;
    void showPageSilently(int page) override;
    void uncheckFilterSilently() override;
    void refreshHistory() override;
    void scheduleHistoryRefresh() override;
    void bulkChange() override;
    QString dialogFolder() const override;

public slots:
    // --- start-up and shutdown
    void FormCreate();
    void FormShow();
    void FormClose();

    // --- file commands (FileCommands)
    bool OpenFduFile(const QString& fileName);
    // OpenFduFile; a non-empty asFileName becomes the file name, with the database unsaved.
    bool openDatabase(const QString& fileName, const QString& asFileName);
    void TBXItem1Click();    // Open
    bool SaveItemClick();    // Save
    void SaveAsItemClick();  // Save As
    void TBXItem9Click();    // About
    void TBXItem8Click();    // tray: bring the window back
    void TBXItem10Click();   // tray: close the window
    void TBXItem3Click();    // default panel layout

    // --- views and filters
    void PageControl1Change() override;
    void FilterItemClick();
    void ApplySatelliteFilter();
    void ApplyTransponderFilter();
    void ApplyFavouriteFilter();
    void glPageControl2Change();
    void TpDBGridTitleClick(mivora::DBGrid* grid, int column);

    // --- row appearance: whether a grid row (visible row) is drawn bold; the grids ask
    // them for every cell they draw (SVC_TVGridEh's serves SVC_Rd_Grid too).
    bool SatDBGridGetCellParams(int row) const;
    bool LNBDBGridGetCellParams(int row) const;
    bool TpDBGridGetCellParams(int row) const;
    bool SVC_TVGridEhGetCellParams(int row) const;

    // --- position fields
    void TBXSpinEditItem1Change(const QString& text);
    void TBXSpinEditItem3Change(const QString& text);
    void TBXSpinEditItem4Change(const QString& text);
    void TBXSpinEditItem1Step(double value);
    void TBXSpinEditItem3Step(double value);
    void TBXSpinEditItem4Step(double value);

    // --- timers
    void TBXItem20Click();
    void TBXItem21Click();
    void DBCheckBoxEh_1Click();

    // --- undo, redo and the history panel (HistoryController)
    void UndoItemClick();
    void RedoItemClick();
    // Undoes or redoes until the step of that line of the history panel is the last done.
    void HistoryItemClick(int line);

    // --- export, print, compare and apply order (ExchangeCommands); duplicates and
    // clean-up (CleanUpCommands)
public slots:
    void ExportItemClick();
    void PrintItemClick();
    void CompareItemClick();
    void CompareSavedItemClick();
    void ApplyOrderItemClick();
    void FindDuplicatesItemClick();
    void CleanUpItemClick();

public:
    DBGrid* shownPageGrid() const override;
    QString shownPageCaption() const override;
    bool showService(RowId row) override;

private:
    void buildExchangeItems();
    std::unique_ptr<ExchangeCommands> exchange_;
    std::unique_ptr<CleanUpCommands> cleanUp_;
    QAction* compareSubmenu_ = nullptr;  // CompareSubmenuItem, of exchange_
    // --- end of export block

    // --- imports: transponder lists and channels of another file (ImportCommands)
public slots:
    void ImportTranspondersItemClick();
    void MergeItemClick();

private:
    void buildImportItems();
    std::unique_ptr<ImportCommands> imports_;
    // --- end of imports block

    // --- editing commands: adding, deleting, favourites (EditCommandController)
public slots:
    void TBXItem16Click();  // add satellite
    void TBXItem7Click();   // add transponder
    void TBXItem12Click();  // add channel
    void TBXItem18Click();  // Clear LNB
    void TBXItem2Click();   // delete channel
    void TBXItem5Click();   // delete transponder
    void TBXItem17Click();  // delete satellite
    void TBXItem4Click();   // delete the satellite's channels
    void TBXItem19Click();  // delete the transponder's channels

    void TBXSubmenuItem2Popup();  // rebuilds "Добавить в группу фаворитов"
    void GrFavItemClick(QAction* item);
    void UPItemClick();
    void DownItemClick();
    void TBXItem6Click();  // delete favourite
    void RenumberFavourites();
    void RebuildFavouriteBits();

private:
    void buildContextMenus();
    void setEditCommandsEnabled(bool enabled);
    // --- end of editing commands block

    // --- many rows at once and the search boxes (SelectionController)
public:
    using SearchList = SelectionController::SearchList;
    SearchBox* searchBox(SearchList list) const;
    QLabel* searchCount(SearchList list) const;

public slots:
    void moveSelectedChannelsToTop();
    void moveSelectedChannelsToBottom();
    void moveSelectedChannelsToPosition();
    void focusSearch();  // Ctrl+F

private:
    // The search of the shown page goes on its table; the other list has none.
    void applySearch();
    // --- end of many rows block

    // --- shaping a list: adding channels to groups, keep order, sort, replace in names
    // (ShapingController)
public slots:
    void AddChannelsItemClick();  // the channels the shown group lacks, picked from a list
    void SortChannelsItemClick();
    void SortFavouritesItemClick();
    // "Keep this order" of a grid sorted by its column titles.
    void keepSortedOrder(mivora::Grid grid);
    // "Replace in names...", opened on the names of satellites or of channels.
    void ReplaceNamesItemClick(bool satellites = false);
    // --- end of shaping block

    // --- the controllers of grids and views, positions and timers, editing commands,
    // selection, shaping, settings and layout: built in one place (TfrmMainControllers.cpp)
private:
    void createControllers();
    std::unique_ptr<GridViewController> views_;
    std::unique_ptr<PositionController> positions_;
    std::unique_ptr<SelectionController> selection_;
    std::unique_ptr<EditCommandController> commands_;
    std::unique_ptr<ShapingController> shaping_;

    // --- settings, window layout, languages, removable drives (TfrmMainSettings.cpp)
public:
    void ApplyLanguage();
    void LanguageMenuPopup();  // rebuilds the "Language" submenu
    void LanguageItemClick(const QString& languageName);
    void TBXSubmenuItem3Popup();  // rebuilds the removable-drive submenu
    void SaveInFleshItemClick(const QString& driveRoot);
    // The timer names of the current language file, for DataModuleCreate.
    TimerNames languageTimerNames();
    const QString& settingsFile() const { return settingsPaths_.settingsFile(); }
    QString currentLanguage() const;
    // Tests give a fixture drive list and a fixed date.
    void setDriveLister(std::unique_ptr<DriveLister> lister);
    void setToday(std::function<QDate()> today);

signals:
    // After a language was applied; widgets with texts of their own show them again.
    void languageChanged();

private:
    bool settingsSectionReadable() const;
    void applyStoredProperties();
    void applyStartLayout();
    void restoreSettingsOnShow();
    void saveSettingsOnClose();
    // Shows the current language's texts everywhere: bound texts, column titles, lookup names.
    void showLanguage();
    // The removable-drive copy: saved as target, the open file staying the open one.
    bool saveCopyTo(const QString& target);
    // Marked columns of a sortable grid in marking order (TfrmMainViews.cpp).
    std::vector<std::string> sortMarkedColumns(Grid id) const;

    SettingsPaths settingsPaths_;
    IniFile settingsIni_;
    WindowSettings settings_;
    std::unique_ptr<WindowLayoutController> layout_;
    std::unique_ptr<LanguageController> languages_;
    std::unique_ptr<RemovableDriveController> drives_;
    std::unique_ptr<SettingsSaveController> settingsSaving_;
    // --- end of settings block

    // --- backups and recovery files (RecoveryController)
public:
    void RestoreBackupItemClick();  // "Restore backup..." in the menu of Open
    // Offers the recovery files that earlier runs left, newest first; only those of
    // onlyFor when it is given.
    void offerRecoveries(const QString& onlyFor = {});
    BackupSession& backups() const { return recovery_->backups(); }
    RecoveryStore& recoveryStore() const { return recovery_->recoveryStore(); }
    AutoRecovery* autoRecovery() const { return recovery_->autoRecovery(); }

public:
    // Window settings are written soon after they change, at most once a second, so that
    // a crash loses no more than the last second of layout changes
    // (TfrmMainSettingsSaving.cpp).
    static constexpr int kSettingsSaveMs = 1000;
    void settingsChanged() override;

private:
    void watchSettingsChanges();
    void saveSettingsNow();

private:
    // The controllers of files that own no widgets, made first (TfrmMain.cpp).
    void createFileControllers();
    void createRecovery();
    std::unique_ptr<RecoveryController> recovery_;
    std::unique_ptr<OutsideChangeWatch> outside_;
    std::unique_ptr<FileCommands> files_;  // works on recovery_ and outside_
    QMenu* openMenu_ = nullptr;
    QAction* restoreBackupItem_ = nullptr;  // RestoreBackupItem
    // The removable-drive copy saves a copy, not the open file.
    bool savingCopy_ = false;
    bool settingsTooLarge_ = false;  // Mivora.ini was too large to read: defaults are used
    // --- changes another program made to the open file (OutsideChangeWatch)
public:
    // Before a save of target: when the file changed on disk since it was opened or last
    // saved here, asks whether to reload, overwrite, save under another name or cancel.
    // True: go on with the save.
    bool settleOutsideChange(const QString& target);
    void checkOutsideChangeOnActivation();
    // --- end of backups block

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using GridEntry = mivora::GridEntry;

    // --- layout (TfrmMainLayout.cpp)
    void buildMainToolbar();
    void buildStatusBar();
    void buildTray();
    void buildDocks();
    void buildPages();
    void buildGrids();
    void buildSatellitePanel();
    void buildLnbPanel();
    void buildTransponderPanel();
    void buildChannelPage(QWidget* page, bool radio);
    void buildFavouritesPage();
    void buildTimerPage();
    DBGrid* addGrid(Grid id, Table& table, std::vector<struct DBGridColumn> columns);
    QLabel* toolbarLabel(QToolBar* bar, const char* objectName, UiText text);
    SpinEditItem* toolbarSpinEdit(QToolBar* bar, const char* objectName);

    // --- wiring (TfrmMainViews.cpp)
    using CellParamsHandler = bool (TfrmMain::*)(int row) const;
    // The row-appearance handler of a grid; none for a grid drawn in its normal font.
    static CellParamsHandler cellParamsHandler(Grid id);
    void refreshWeekdayBoxes();

    // --- undo, redo and the history (HistoryController)
    void buildUndoActions();
    void buildHistoryPanel();
    void buildModifiedPanel();
    std::unique_ptr<HistoryController> history_;

    // --- file commands (TfrmMain.cpp)
    void setFileState(bool fileOpen);
    // While a table's views are detached its rules move the cursor thousands of times;
    // the fields they write then take only the last text, once the work is done.
    bool deferFieldTexts() const;

    StartupOptions options_;
    CFdu fdu_;
    QString exeDir_;
    TDM_V2x* dm_ = nullptr;
    std::unique_ptr<MainEditor> editor_;
    StandardDialogs standardDialogs_;
    UserDialogs* dialogs_ = &standardDialogs_;
    bool shown_ = false;
    bool fileOpen_ = false;
    // No placement was stored: the window is laid out for the screen and the first file.
    bool firstStart_ = false;
    QString lastFolder_;  // of the last file chosen in a file dialog; kept in the settings file
    RecentFiles recentFiles_;  // in the Open button's menu; kept in the settings file
    QAction* quitItem_ = nullptr;
    // The Open button's menu: the recent files, "Restore backup...", Quit.
    void rebuildOpenMenu();

    // --- controls
    QToolBar* mainToolbar_ = nullptr;
    QAction* openItem_ = nullptr;    // TBXItem1
    QAction* saveItem_ = nullptr;    // SaveItem
    QAction* saveAsItem_ = nullptr;  // SaveAsItem
    QAction* flashItem_ = nullptr;   // TBXSubmenuItem3
    QMenu* flashMenu_ = nullptr;
    QAction* filterItem_ = nullptr;  // FilterItem
    QAction* viewItem_ = nullptr;    // TBXSubmenuItem1
    QMenu* viewMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QAction* languageItem_ = nullptr;
    QAction* curlng_ = nullptr;               // Curlng
    QAction* defaultLayoutItem_ = nullptr;    // TBXItem3
    QAction* aboutItem_ = nullptr;            // TBXItem9
    std::array<QAction*, 3> panelToggles_{};  // TBXVisibilityToggleItem1..3

    QDockWidget* satellitePanel_ = nullptr;    // TBXDockablePanel4
    QDockWidget* lnbPanel_ = nullptr;          // TBXDockablePanel1
    QDockWidget* transponderPanel_ = nullptr;  // TBXDockablePanel2
    QDockWidget* weekdayPanel_ = nullptr;      // TBXDockablePanel3
    QMainWindow* timerDockHost_ = nullptr;     // TBXMultiDock2

    QTabWidget* pageControl1_ = nullptr;
    std::array<QWidget*, 4> pages_{};
    QTabWidget* glPageControl2_ = nullptr;
    QSplitter* favouritesSplitter_ = nullptr;

    SpinEditItem* satPosition_ = nullptr;       // TBXSpinEditItem3
    SpinEditItem* tpPosition_ = nullptr;        // TBXSpinEditItem4
    SpinEditItem* tvPosition_ = nullptr;        // TBXSpinEditItem1
    SpinEditItem* radioPosition_ = nullptr;     // TBXSpinEditItem2
    std::array<QCheckBox*, 7> weekdayBoxes_{};  // DBCheckBoxEh_1..7
    std::array<QLabel*, 6> statusPanels_{};
    QAction* undoItem_ = nullptr;       // of history_
    QAction* redoItem_ = nullptr;       // of history_
    QAction* historyToggle_ = nullptr;  // of history_
    int journalListener_ = 0;  // the history and the recovery file follow the journal
    QLabel* statusHint_ = nullptr;  // TBXStatusBar1Hint
    QTimer* statusHintTimer_ = nullptr;
    QMenu* alarmPopupMenu_ = nullptr;
    QAction* addTimerItem_ = nullptr;      // TBXItem20
    QAction* deleteTimerItem_ = nullptr;   // TBXItem21
    QSystemTrayIcon* trayIcon_ = nullptr;  // TrayIcon1
    QMenu* trayMenu_ = nullptr;

    WindowGrids grids_;
    std::array<std::optional<QString>, 6> pendingStatusTexts_;
    std::array<std::optional<QString>, 4> pendingSpinTexts_;
    bool flushScheduled_ = false;
    std::vector<std::unique_ptr<TableModel>> listModels_;
};

}  // namespace mivora
