#pragma once

#include "database/TDM_V2x.h"
#include "editor/ColumnSorting.h"
#include "editor/EditCommands.h"
#include "editor/EditorGrid.h"
#include "editor/FavouriteCommands.h"
#include "editor/GridEvents.h"
#include "editor/GridKeys.h"
#include "editor/PageViews.h"
#include "editor/PositionCommands.h"
#include "editor/RowAppearance.h"
#include "editor/RowSteps.h"
#include "editor/SelectionCommands.h"
#include "editor/StepNames.h"
#include "editor/TimerChannels.h"
#include "editor/TimerCommands.h"
#include "editor/UndoCommands.h"
#include "editor/WindowFieldsRelay.h"

#include <string>
#include <utility>

namespace mivora {

// The main window's commands, views and filters without widgets, one family of commands
// each: editor.favourites().GrFavItemClick(code), editor.views().PageControl1Change().
// The window forwards every handler to its family: it moves the table cursor to the row
// under the pointer before a press or release handler runs, shows what a method returns
// and asks the question of keys().questionBeforeKey before keys().gridKeyPressed.
//
// The editor owns what the families share: the data module, the relay of the window's
// fields (handed to the data module by TDM_V2x::setWindowFields, so the window gives its
// WindowFields here and not to the data module), the names of undo steps, and the
// favourite counters.
class MainEditor {
public:
    explicit MainEditor(TDM_V2x& dm, WindowFields* windowFields = nullptr);
    ~MainEditor();
    MainEditor(const MainEditor&) = delete;
    MainEditor& operator=(const MainEditor&) = delete;

    TDM_V2x& dm() { return dm_; }
    void setWindowFields(WindowFields* windowFields);
    // Until set, the editor counts in a set of its own.
    void setFavCount(FavouriteCounters counters) { favourites_.setCounters(counters); }
    FavouriteCounters favCount() const { return favourites_.counters(); }
    Table& tableOf(Grid grid) { return gridTable(dm_, grid); }

    StepNames& stepNames() { return stepNames_; }
    // The notice of the last step completed, when it deleted more than one row; taken
    // once, so that an undo or redo shows nothing.
    std::string takeDeleteNotice() { return std::exchange(deleteNotice_, std::string()); }

    // The shown page and the list filters.
    PageViews& views() { return views_; }
    const PageViews& views() const { return views_; }
    // Press, key release and release in the grids.
    GridEvents& gridEvents() { return gridEvents_; }
    // The keys of the grids that add and delete rows.
    GridKeys& keys() { return keys_; }
    const GridKeys& keys() const { return keys_; }
    // Sorting by column titles.
    ColumnSorting& sorting() { return sorting_; }
    const ColumnSorting& sorting() const { return sorting_; }
    // Which rows the grids draw bold.
    const RowAppearance& appearance() const { return appearance_; }
    // The position fields, moves of one row, channel numbers.
    PositionCommands& positions() { return positions_; }
    const PositionCommands& positions() const { return positions_; }
    // Adding and deleting satellites, transponders and channels.
    EditCommands& edits() { return edits_; }
    // Favourite groups and favourites.
    FavouriteCommands& favourites() { return favourites_; }
    const FavouriteCommands& favourites() const { return favourites_; }
    // Commands on selected rows.
    SelectionCommands& selection() { return selection_; }
    const SelectionCommands& selection() const { return selection_; }
    // Keyboard moves of the selected rows.
    RowSteps& steps() { return steps_; }
    // The timer page.
    TimerCommands& timers() { return timers_; }
    // Undo and redo of whole steps.
    UndoCommands& undo() { return undo_; }

private:
    TDM_V2x& dm_;
    WindowFieldsRelay relay_;
    StepNames stepNames_;
    std::string deleteNotice_;
    TimerChannels timerChannels_;
    int favCountHook_ = 0;

    PageViews views_;
    ColumnSorting sorting_;
    RowAppearance appearance_;
    PositionCommands positions_;
    FavouriteCommands favourites_;
    EditCommands edits_;
    SelectionCommands selection_;
    RowSteps steps_;
    GridEvents gridEvents_;
    GridKeys keys_;
    TimerCommands timers_;
    UndoCommands undo_;
};

}  // namespace mivora
