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
#include "recovery/OutsideChanges.h"
#include "window/LanguageController.h"
#include "window/RemovableDriveController.h"
#include "window/SettingsSaveController.h"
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
class QListWidget;
class QListWidgetItem;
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
class MergePanel;
struct OtherFile;
class RecoveryStore;
struct RecoveryEntry;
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
class TfrmMain : public QMainWindow, public WindowFields {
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
    DBGrid* grid(Grid grid) const;
    // Changes made since the file was opened or saved, pending edits included.
    bool hasUnsavedChanges() const;
    // After a move: the moved row, now current, is selected and scrolled into view in
    // every shown grid of its table (PositionCommands::rowMoved leads here; an undone or
    // redone move, whose numbers the journal puts back, may call it directly).
    void revealCurrentRow(Table& table);

    // WindowFields
    void setStatusPanelText(int panel, const std::string& text) override;
    void setSpinEditText(SpinEdit edit, const std::string& text) override;
    bool isWeekdayPanelVisible() const override;
    void setWeekdayBoxChecked(int day, bool checked) override;

public slots:
    // --- start-up and shutdown
    void FormCreate();
    void FormShow();
    void FormClose();

    // --- file commands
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
    void PageControl1Change();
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

    // --- undo, redo and the history panel (TfrmMainHistory.cpp)
    void UndoItemClick();
    void RedoItemClick();
    // Undoes or redoes until the step of that line of the history panel is the last done.
    void HistoryItemClick(int line);

    // --- export, print, compare and apply order (TfrmMainExchange.cpp)
public slots:
    void ExportItemClick();
    void PrintItemClick();
    void CompareItemClick();
    void CompareSavedItemClick();
    void ApplyOrderItemClick();
    void FindDuplicatesItemClick();
    void CleanUpItemClick();

public:
    // Shows the page of the service's type and makes the service current; false when
    // the row is gone (deleted, or the list was opened again).
    bool showService(RowId row);

private:
    void buildExchangeItems();
    void buildCleanUpItems(QMenu* menu);
    // The grid of the page shown: the channels, the favourites of the shown group and
    // type, or the timers.
    DBGrid* shownPageGrid() const;
    void compareWith(const QString& otherFile);

    QAction* exportItem_ = nullptr;        // ExportItem
    QAction* printItem_ = nullptr;         // PrintItem
    QAction* compareSubmenu_ = nullptr;    // CompareSubmenuItem
    QAction* compareItem_ = nullptr;       // CompareItem
    QAction* compareSavedItem_ = nullptr;  // CompareSavedItem
    QAction* applyOrderItem_ = nullptr;    // ApplyOrderItem
    QAction* findDuplicatesItem_ = nullptr;  // FindDuplicatesItem
    QAction* cleanUpItem_ = nullptr;         // CleanUpItem
    // --- end of export block

    // --- imports: transponder lists and channels of another file (TfrmMainImports.cpp)
public slots:
    void ImportTranspondersItemClick();
    void MergeItemClick();

private:
    void buildImportItems();
    // Shows the other file in the import panel again, as the matcher finds it now.
    void refreshMergePanel();

    QAction* importTranspondersItem_ = nullptr;  // ImportTranspondersItem
    QAction* mergeItem_ = nullptr;               // MergeItem
    QDockWidget* mergeDock_ = nullptr;           // MergePanel
    MergePanel* mergeView_ = nullptr;
    std::shared_ptr<OtherFile> mergeOther_;
    // --- end of imports block

    // --- editing commands: adding, deleting, favourites (TfrmMainCommands.cpp)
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
    void attachContextMenu(Grid id, QMenu* menu, QAction* deleteItem);
    void setEditCommandsEnabled(bool enabled);
    template <typename Command>
    void runEditCommand(Command&& command, bool commitEditors = true);
    // Every handler runs its work through here: an error of the tables ends the work
    // with a message instead of escaping into Qt, and the fields the rules wrote are
    // shown afterwards. False when the work failed.
    bool runGuarded(const std::function<void()>& work);

    QMenu* satPopupMenu_ = nullptr;  // SatPopupMenu
    QMenu* tpPopupMenu_ = nullptr;   // TpPopupMenu
    QMenu* svcPopupMenu_ = nullptr;  // SVCPopupMenu
    QMenu* groupSubmenu_ = nullptr;  // of TBXSubmenuItem2
    QMenu* favPopupMenu_ = nullptr;  // FavPopupMenu
    std::vector<QAction*> editCommands_;
    // --- end of editing commands block

    // --- many rows at once and the search boxes (TfrmMainSelection.cpp)
public:
    // The search boxes of the TV page, the radio page and the favourites page.
    enum class SearchList { Tv, Radio, Favourites };
    SearchBox* searchBox(SearchList list) const;
    QLabel* searchCount(SearchList list) const;

public slots:
    void moveSelectedChannelsToTop();
    void moveSelectedChannelsToBottom();
    void moveSelectedChannelsToPosition();
    void focusSearch();  // Ctrl+F

private:
    void buildSelectionCommands();
    QWidget* buildSearchBar(SearchList list, QWidget* parent);
    // The rows selected in a grid when they are more than one; empty otherwise, so that
    // one selected row keeps to the command for the current row.
    std::vector<RowId> multiSelection(Grid id) const;
    Grid shownChannelGrid() const;
    Grid shownFavouritesGrid() const;
    // Runs a command on several rows and reports what it did in the status bar.
    void runBulkCommand(const std::function<QString()>& command);
    void moveSelectedChannels(std::int64_t position);
    void deleteSelected(Grid id);
    void rebuildRemoveGroupSubmenu();
    void setSelectedFlag(ServiceFlag flag, bool on, UiText name);
    // The search of the shown page goes on its table; the other list has none.
    void applySearch();
    void scheduleSearchCounts();
    void showSearchCounts();

    std::array<SearchBox*, 3> searchBoxes_{};
    std::array<QLabel*, 3> searchCounts_{};
    std::array<QString, 2> appliedSearch_;  // on ServiceTable, on FavTable
    bool searchCountsScheduled_ = false;
    QMenu* removeGroupSubmenu_ = nullptr;  // RemoveGroupSubmenu
    // --- end of many rows block

    // --- shaping a list: adding channels to groups, keep order, sort, replace in names
    // (TfrmMainShaping.cpp)
public slots:
    void AddChannelsItemClick();  // the channels the shown group lacks, picked from a list
    void SortChannelsItemClick();
    void SortFavouritesItemClick();
    // "Keep this order" of a grid sorted by its column titles.
    void keepSortedOrder(mivora::Grid grid);
    // "Replace in names...", opened on the names of satellites or of channels.
    void ReplaceNamesItemClick(bool satellites = false);

private:
    void buildShapingCommands();
    // Channels dropped on the group grid (row: the group) or into a favourites list.
    void dropChannelsOnGroup(const std::vector<RowId>& services, int row);
    void dropChannelsIntoFavourites(Grid id, const std::vector<RowId>& services, int row);
    // Dragged channels switch the pages of a tab bar they pass over.
    bool followDraggedChannels(QObject* watched, QEvent* event);

    QAction* addChannelsItem_ = nullptr;  // AddChannelsItem
    std::vector<std::pair<QAction*, Grid>> keepOrderItems_;
    // --- end of shaping block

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
    // One place builds the controllers of settings and layout, languages and drives, once
    // the panels they work on exist (TfrmMainSettings.cpp).
    void createSettingsControllers();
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

    // --- backups and recovery files (TfrmMainRecovery.cpp)
public:
    void RestoreBackupItemClick();  // "Restore backup..." in the menu of Open
    // Offers the recovery files that earlier runs left, newest first; only those of
    // onlyFor when it is given.
    void offerRecoveries(const QString& onlyFor = {});
    BackupSession& backups() const { return *backups_; }
    RecoveryStore& recoveryStore() const { return *recoveryStore_; }
    AutoRecovery* autoRecovery() const { return autoRecovery_.get(); }

public:
    // Window settings are written soon after they change, at most once a second, so that
    // a crash loses no more than the last second of layout changes
    // (TfrmMainSettingsSaving.cpp).
    static constexpr int kSettingsSaveMs = 1000;
    void settingsChanged();

private:
    void watchSettingsChanges();
    void saveSettingsNow();

private:
    void createRecovery();
    void offerUndescribedRecovery(const RecoveryEntry& entry);
    void showRecoveryMovedAside(const RecoveryEntry& entry);
    void startAutoRecovery();
    // Shows a backup of the open file as one undo step; any other file's backup opens
    // as unsaved changes of that file.
    void restoreBackup(const QString& backupPath, const QDateTime& taken, const QString& original);
    // A restored backup is shown and not saved yet: the title and the status bar say so.
    bool showsUnsavedBackup() const;
    void showBackupState();

    std::unique_ptr<BackupSession> backups_;
    std::unique_ptr<RecoveryStore> recoveryStore_;
    std::unique_ptr<AutoRecovery> autoRecovery_;
    QMenu* openMenu_ = nullptr;
    QAction* restoreBackupItem_ = nullptr;  // RestoreBackupItem
    // The removable-drive copy saves a copy, not the open file.
    bool savingCopy_ = false;
    // The file last asked for, so that a file that no longer opens can be restored.
    QString lastFileName_;
    // Start-up offers every recovery file once; later opens offer those of their file.
    bool recoveriesOffered_ = false;
    bool recoveryFailureShown_ = false;
    // What the file held beside the tables before and after each restored backup; undo
    // and redo put back the version their step left (a state hook of the journal).
    std::vector<FduFileState> fileDataVersions_;
    std::int64_t fileDataVersion_ = -1;
    int fileDataHook_ = 0;
    bool backupShownInTitle_ = false;
    bool settingsTooLarge_ = false;  // Mivora.ini was too large to read: defaults are used
    // --- changes another program made to the open file (TfrmMainOutside.cpp)
public:
    // Before a save of target: when the file changed on disk since it was opened or last
    // saved here, asks whether to reload, overwrite, save under another name or cancel.
    // True: go on with the save.
    bool settleOutsideChange(const QString& target);
    void checkOutsideChangeOnActivation();

private:
    // The file as it is on disk now is the one the window shows; a newly opened one is also
    // locked, and another editor holding it is told of.
    void rememberFileOnDisk(const QString& path, bool opened);
    QString fileOnDisk_;
    FileStamp fileStamp_;
    FileStamp askedStamp_;  // the outside change last asked about on activation
    bool askingOutside_ = false;
    std::unique_ptr<OpenFileLock> openLock_;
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
    void connectGrid(const GridEntry& entry);
    void gridKey(Grid grid, GridKey key);
    // Ctrl+Up, Ctrl+Down, Ctrl+Home, Ctrl+End in a grid whose rows can move.
    void stepSelectedRows(Grid grid, int step);
    void showSortMarkers(Grid grid);
    void refreshWeekdayBoxes();
    // Says in the status bar what form a refused input takes, for a while.
    void showInputHint(const QString& hint);

    // --- undo, redo and the history (TfrmMainHistory.cpp)
    void buildUndoActions();
    void buildHistoryPanel();
    void buildModifiedPanel();
    // The buttons, their hints, the history lines and the "Modified" mark, as the journal
    // stands now; at once, or coalesced after the changes of one event.
    void refreshHistory();
    void scheduleHistoryRefresh();
    // After an undo or redo: the pages the editor chose are shown and the row the step
    // acted on is scrolled into view.
    // Runs an undo, redo or history jump and shows what it did in the status bar.
    void replayInWindow(const std::function<const ChangeJournal::Command*()>& replay);
    void showReplayNotice(std::size_t from, const ChangeJournal::Command* last);
    void showReplayedStep(Table* table);
    void showDeleteNotice();

    // --- file commands (TfrmMain.cpp)
    class LoadingFields;
    void setFileState(bool fileOpen);
    void commitOpenEditors();
    void discardOpenEditors();
    // Asks the unsaved-changes question; false when the user cancels or a save fails.
    bool settleUnsavedChanges();
    void showPageSilently(int page);
    void uncheckFilterSilently();
    void reportError(const QString& message);
    QString windowCaption() const;
    // Where the file dialogs start: the open file's folder, else the one used last.
    QString dialogFolder() const;
    // While a table's views are detached its rules move the cursor thousands of times;
    // the fields they write then take only the last text, once the work is done.
    bool deferFieldTexts() const;
    void flushFieldTexts();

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
    void openRecentFile(const QString& path);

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
    QLabel* modifiedPanel_ = nullptr;  // TBXStatusBar1Panel6
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    QAction* historyToggle_ = nullptr;
    QDockWidget* historyPanel_ = nullptr;
    QListWidget* historyList_ = nullptr;
    QStringList historyLines_;
    bool historyRefreshScheduled_ = false;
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
