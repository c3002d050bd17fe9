#pragma once

#include "database/TDM_V2x.h"
#include "editor/EditorGrid.h"
#include "editor/SortMarkers.h"
#include "editor/StepNames.h"
#include "editor/WindowFieldsRelay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace mivora {

// The per-group favourite counters, indexed by a group's Code (CFdu::FavCount).
using FavouriteCounters = std::span<int, 16>;

// One item of the submenu "Добавить в группу фаворитов".
struct GroupMenuItem {
    std::int64_t groupCode = 0;  // what GrFavItemClick gets
    std::string caption;         // the group's Name, Windows-1251
    bool enabled = false;        // false where the current service is a member
};

// The main window's commands, views and filters without widgets. The window
// forwards every handler here: it moves the table cursor to the row under the
// pointer before a press or release handler runs, shows what a method returns
// and asks the question of questionBeforeKey before gridKeyPressed.
//
// The editor hands the data module a relay of the window's fields
// (TDM_V2x::setWindowFields), so the window gives its WindowFields here and
// not to the data module.
class MainEditor {
public:
    static constexpr int kTvPage = 0;
    static constexpr int kRadioPage = 1;
    static constexpr int kFavouritesPage = 2;
    static constexpr int kTimersPage = 3;

    explicit MainEditor(TDM_V2x& dm, WindowFields* windowFields = nullptr);
    ~MainEditor();
    MainEditor(const MainEditor&) = delete;
    MainEditor& operator=(const MainEditor&) = delete;

    TDM_V2x& dm() { return dm_; }
    void setWindowFields(WindowFields* windowFields);
    // Until set, the editor counts in a set of its own.
    void setFavCount(FavouriteCounters counters) { favCount_ = counters; }
    FavouriteCounters favCount() const { return favCount_; }

    // --- window state (setting it runs no handler)
    int activePage() const { return activePage_; }  // PageControl1, 0 to 3
    void setActivePage(int page);
    int favouritesPage() const { return favouritesPage_; }  // glPageControl2: 0 TV, 1 radio
    void setFavouritesPage(int page);
    bool filterChecked() const { return filterChecked_; }  // FilterItem
    void setFilterChecked(bool checked) { filterChecked_ = checked; }
    int PressedRecNo() const { return pressedRecNo_; }
    int PressedServiceRecNo() const { return pressedServiceRecNo_; }
    int PressedFavRecNo() const { return pressedFavRecNo_; }

    Table& tableOf(Grid grid);

    // --- views and filters
    void PageControl1Change();
    void PageControl1Change(int page);
    void FilterItemClick(bool checked);  // after the item toggled its check
    void ApplySatelliteFilter();
    void ApplyTransponderFilter();
    void ApplyFavouriteFilter();
    void glPageControl2Change(int page);

    // --- press, key release and release in the grids (after the cursor
    // followed the pointer)
    void SatDBGridMouseDown();
    void SatDBGridKeyUp();
    void SatDBGridMouseUp();
    void TpDBGridMouseDown();
    void TpDBGridKeyUp();
    void TpDBGridMouseUp();
    void SVC_TVGridEhMouseDown();  // both channel grids
    void SVC_TVGridEhMouseUp();
    void DBGridEh6MouseDown();
    void DBGridEh6KeyUp();
    void DBGridEh6MouseUp();    // drag of a group, then RebuildFavouriteBits
    void DBGridEh9MouseDown();  // both favourites grids
    void DBGridEh9MouseUp();
    // The same, by grid; grids without such a handler do nothing.
    void gridMouseDown(Grid grid);
    void gridKeyUp(Grid grid);
    void gridMouseUp(Grid grid);

    // --- sorting by column titles (SatDBGrid, TpDBGrid and the channel grids)
    static bool isSortable(Grid grid);
    // column: the column's field name (a lookup column sorts by its key field).
    void TpDBGridTitleClick(Grid grid, const std::string& column);
    SortMarker sortMarker(Grid grid, const std::string& column) const;
    std::vector<std::string> markedColumns(Grid grid) const;
    // The grid's markers go (for a channel grid, the other one's too) and its table shows
    // its row order again.
    void clearSort(Grid grid);
    // Sorts again every table whose grid shows markers (after a load has
    // refilled the tables in row order).
    void reapplySorts();

    // --- row appearance: whether the visible row is drawn bold. Reads the
    // row without moving the cursor.
    bool isRowBold(Grid grid, int visibleRow) const;

    // --- positions and moves (places are 1-based over all rows)
    // Every command that moves rows ends with rowMoved, the moved row current: it
    // renumbers the channels after a service move and tells the listener, so that the
    // window keeps the row in sight. An undo or redo, which puts numbers back itself,
    // tells the window directly instead.
    void setRowMovedListener(std::function<void(Table&)> listener) {
        rowMovedListener_ = std::move(listener);
    }
    void rowMoved(Table& table);
    // Moves the current row to the place; false when nothing moved.
    bool MoveToPosition(Table& table, int place);
    // The channel position fields: the current service's place among the
    // services of its type (TV or radio), 0 without a current service.
    int currentServiceTypePlace() const;
    // Moves the current service to that place among the services of its type.
    bool moveServiceToTypePlace(std::int64_t placeAmongType);
    // The channel numbers the next save writes: N = the place among the services of the
    // same type (TV or radio) in the table's current order. Run after every add, delete
    // and move of services, so that N never waits for the save.
    void renumberChannels();
    // The favourites of each group get N = 1, 2, 3 ... in row order, TV and radio apart,
    // after every add and delete; the moves renumber the shown list themselves.
    void renumberFavouriteNumbers();
    // A release after a drag: the row pressed at fromPlace goes to the place
    // of the current row, and stays current.
    bool MoveDraggedRecord(Table& table, int fromPlace);
    // Change handlers of the position fields (the typed number, once the user is done
    // typing) and their spin buttons. A text that is not a whole number moves nothing; a
    // typed number beyond the list moves the row to the last place.
    void TBXSpinEditItem1Change(const std::string& text);  // TV and radio fields
    void TBXSpinEditItem3Change(const std::string& text);  // satellite
    void TBXSpinEditItem4Change(const std::string& text);  // transponder
    void TBXSpinEditItem1Step(double newValue);
    void TBXSpinEditItem3Step(double newValue);
    void TBXSpinEditItem4Step(double newValue);
    // Shows the current service's place again in both channel fields.
    void refreshServicePositionFields();

    // --- adding and deleting
    void TBXItem16Click();  // add satellite
    void TBXItem7Click();   // add transponder
    void TBXItem12Click();  // add channel, of the shown page's type
    void TBXItem18Click();  // Clear LNB
    void TBXItem2Click();   // delete channel
    void TBXItem5Click();   // delete transponder with its channels
    void TBXItem17Click();  // delete satellite with its transponders and channels
    void TBXItem4Click();   // delete the channels of the satellite
    void TBXItem19Click();  // delete the channels of the transponder

    // --- favourite groups and favourites
    std::vector<GroupMenuItem> TBXSubmenuItem2Popup() const;
    void GrFavItemClick(std::int64_t groupCode);
    void TBXItem6Click();  // delete favourite
    void UPItemClick();
    void DownItemClick();
    void RenumberFavourites();
    void RebuildFavouriteBits();

    // --- commands on selected rows: the ids of one table's rows, in any order. Each is
    // one undo step and does to every row what the command for one row does, with the
    // same rules and cascades. They return how many rows they changed (0: nothing done).
    int deleteServices(const std::vector<RowId>& services);
    int deleteTransponders(const std::vector<RowId>& transponders);
    int deleteFavourites(const std::vector<RowId>& favourites);
    // The block keeps its inner order and its first row becomes the service at this
    // position among the services of the shown page's type (as the channel position
    // fields count), clamped to the list. Nothing moves while the table is sorted.
    // landedAt, when given, gets the position the block's first row now has.
    int moveServicesToPosition(const std::vector<RowId>& services, std::int64_t position,
                               int* landedAt = nullptr);
    // A block dropped on a row: moving down it lands after that row, moving up before
    // it, as one dragged row does.
    int dropServices(const std::vector<RowId>& services, RowId target);
    // Adds the services that are not yet members; the new favourites are the last of the
    // group, in the order of their services.
    int addServicesToGroup(const std::vector<RowId>& services, std::int64_t groupCode);
    // The same, the new favourites placed right before `before` (a favourite of the group)
    // and their services before its service, so that the order survives saving; at the end
    // of the group without it.
    int addServicesToGroupAt(const std::vector<RowId>& services, std::int64_t groupCode,
                             RowId before);
    // The services of the type (TypCh) that are not members of the group, in list order.
    std::vector<RowId> servicesOutsideGroup(std::int64_t groupCode, int typCh) const;
    // The groups for "Add to favourite group" with several services: enabled where one
    // of them is not yet a member.
    std::vector<GroupMenuItem> groupMenuForServices(const std::vector<RowId>& services) const;
    // The groups any of the services belongs to ("Remove from favourite group").
    std::vector<GroupMenuItem> groupsOfServices(const std::vector<RowId>& services) const;
    // Deletes the services' favourites of the group, each as "Удалить фаворит" does.
    int removeServicesFromGroup(const std::vector<RowId>& services, std::int64_t groupCode);
    enum class ServiceFlag { Skip, Lock, Cas };
    int setServiceFlag(const std::vector<RowId>& services, ServiceFlag flag, bool on);
    // Up and Down of a block of favourites: the block passes the favourite shown above
    // (below) it, and the services follow, as for one favourite.
    int moveFavourites(const std::vector<RowId>& favourites, bool up);
    int dropFavourites(const std::vector<RowId>& favourites, RowId target);
    // The name of a favourite group, Windows-1251; empty when there is none.
    std::string groupName(std::int64_t groupCode) const;

    // --- keyboard moves (Ctrl+Up, Ctrl+Down, Ctrl+Home, Ctrl+End) of the rows of a grid
    // whose rows can move: each run of selected rows passes the shown row next to it, or
    // the rows go to the top or bottom of the shown list. The favourites take their
    // channels along, a moved group takes its bit. The current row stays current. One
    // undo step; the rows moved (0: nothing moved, also while the table is sorted).
    enum class RowStep { Up, Down, Top, Bottom };
    static bool canStepRows(Grid grid);
    int stepRows(Grid grid, const std::vector<RowId>& rows, RowStep step);

    // --- timers
    void TBXItem20Click();                            // add timer
    void TBXItem21Click();                            // switch the current timer off
    void DBCheckBoxEh_1Click(int day, bool checked);  // day 1 (Monday) to 7

    // --- undo and redo of whole steps. Each puts the rows back, then makes the row the
    // step acted on current on the page that shows it (activePage and favouritesPage
    // tell the window which). Null when there was nothing to undo or redo.
    const ChangeJournal::Command* undoStep();
    const ChangeJournal::Command* redoStep();
    // Undoes or redoes steps until `position` of them are done; the last step replayed.
    const ChangeJournal::Command* goToStep(std::size_t position);
    StepNames& stepNames() { return stepNames_; }
    // The notice of the last step completed, when it deleted more than one row; taken
    // once, so that an undo or redo shows nothing.
    std::string takeDeleteNotice() { return std::exchange(deleteNotice_, std::string()); }

    // --- keyboard operations of the grids
    // The question to ask before gridKeyPressed acts, if there is one.
    std::optional<std::string> questionBeforeKey(Grid grid, GridKey key) const;
    // Runs the operation (after a confirmed question); false when the grid
    // has none for the key.
    bool gridKeyPressed(Grid grid, GridKey key);

private:
    Table* pressedTableOf(Grid grid);
    int typeOfShownPage() const;
    void deleteServicesWhere(const std::string& filterText);
    bool moveInRowOrder(Table& table, int from, int place);
    void moveTypedToPosition(Table& table, std::int64_t place);
    bool moveByPositionField(Table& table, const std::function<bool()>& move);
    bool dragFavourite();
    void moveFavourite(bool up);
    void addFavourite(std::int64_t groupCode);
    // A favourite of the current group for the current service, which then has these bits.
    void appendFavouriteOfCurrent(std::int64_t groupCode, std::uint32_t serviceBits);
    std::vector<RowId> inPlaceOrder(const Table& table, const std::vector<RowId>& rows) const;
    // Moves the block (in place order) next to the anchor, keeping its order.
    bool moveBlock(Table& table, const std::vector<RowId>& block, RowId anchor, bool after);
    // The timers whose channel exists; after a delete, those of them whose channel is gone
    // are switched off and counted for the delete's notice.
    std::vector<RowId> timersWithChannel() const;
    void switchOffTimersWithoutChannel(const std::vector<RowId>& timers);
    int stepTableRows(Table& table, const std::vector<RowId>& rows, RowStep step);
    // Names the step in the current language: the text with %1 the row, or a count of rows.
    void describeRowsStep(CommandScope& command, Table& table, const std::vector<RowId>& rows,
                          UiText text);
    int stepFavourites(const std::vector<RowId>& rows, RowStep step);
    void lowerFavouriteCounter(std::int64_t groupCode);
    int nextFavouriteNumber(std::int64_t groupCode);
    GridSortMarkers& markersOf(Grid grid);
    const ChangeJournal::Command* replayTo(std::size_t position);
    void showStep(const ChangeJournal::Command& command);

    TDM_V2x& dm_;
    WindowFieldsRelay relay_;
    StepNames stepNames_;
    std::string deleteNotice_;
    std::size_t timersLeftWithoutChannel_ = 0;  // by the command being recorded
    std::array<int, 16> ownFavCount_{};
    FavouriteCounters favCount_{ownFavCount_};
    int favCountHook_ = 0;

    int activePage_ = kTvPage;
    int favouritesPage_ = 0;
    bool filterChecked_ = false;
    int pressedRecNo_ = -1;
    int pressedServiceRecNo_ = -1;
    int pressedFavRecNo_ = -1;
    const Table* pressedTable_ = nullptr;  // the table of the last press, until its release

    std::map<Grid, GridSortMarkers> sortMarkers_;
    std::function<void(Table&)> rowMovedListener_;
};

}  // namespace mivora
