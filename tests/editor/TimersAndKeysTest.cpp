// The timer page and the keyboard operations of the grids.
#include "EditorTestSupport.h"

#include <functional>

namespace mivora::testing {
namespace {

// Checks the timer commands and the grid keys by calling the handlers directly and reading the
// tables afterwards. TimersTest starts without timers and adds its own, while GridKeysTest builds
// one satellite with a transponder and a channel and marks that state as saved. Handlers work on
// the current row, and some keys leave a new row in the Insert state, which the tests post
// themselves. The last test runs a list of commands, rebuilding the data before each, and looks
// for the changed mark and a journal entry.
class TimersTest : public EditorTest {
protected:
    // The new timer stays current after the post, so a handler called next acts on it.
    void addTimer(std::int64_t days, int mode = 2) {
        dm.AlarmTable.append();
        dm.AlarmTablealarmDays->setValue(days);
        dm.AlarmTablealarmMode->setValue(mode);
        dm.AlarmTable.post();
    }
};

TEST_F(TimersTest, AddTimerPostsANewTimerWithItsDefaults) {
    editor.timers().TBXItem20Click();
    ASSERT_EQ(dm.AlarmTable.totalCount(), 1);
    EXPECT_EQ(dm.AlarmTable.state(), TableState::Browse);
    // The end is one hour after the start and wraps at midnight: 23:40:12 gives 00:40:12.
    EXPECT_EQ(dm.AlarmTableSTime->asInteger(), timeOfDay(23, 40, 12));
    EXPECT_EQ(dm.AlarmTableETime->asInteger(), timeOfDay(0, 40, 12));
    EXPECT_EQ(dm.AlarmTablealarmMode->asInteger(), 1);
    EXPECT_TRUE(dm.isModified());
}

TEST_F(TimersTest, SwitchingOffKeepsTheRow) {
    addTimer(0, 2);
    editor.timers().TBXItem21Click();
    EXPECT_EQ(dm.AlarmTable.totalCount(), 1);
    EXPECT_EQ(dm.AlarmTablealarmMode->asInteger(), 0);
    EXPECT_EQ(dm.AlarmTable.field("alarmModeName").asText(), "Off");
}

// Box n stands for bit n of the day mask. Mask 2 is Monday (bit 1); ticking box 3 adds 8 and gives
// 10, shown as "Mo.We.", and clearing it gives 2 again.
TEST_F(TimersTest, WeekdayBoxChangesOneBitAndPostsOnlyAChange) {
    addTimer(2);
    editor.timers().DBCheckBoxEh_1Click(3, true);
    EXPECT_EQ(dm.AlarmTablealarmDays->asInteger(), 10);
    EXPECT_EQ(dm.AlarmTablealarmDaysName->asText(), "Mo.We.");
    EXPECT_EQ(dm.AlarmTable.state(), TableState::Browse);
    editor.timers().DBCheckBoxEh_1Click(3, false);
    EXPECT_EQ(dm.AlarmTablealarmDays->asInteger(), 2);

    markSaved();
    // With mask 2, box 1 is already set and box 5 already clear, and 0 and 8 lie outside the days
    // 1 to 7. None of the four calls may post, or moving through the timers would mark the
    // database changed.
    editor.timers().DBCheckBoxEh_1Click(1, true);  // as the scroll rule fills the boxes
    editor.timers().DBCheckBoxEh_1Click(5, false);
    editor.timers().DBCheckBoxEh_1Click(0, true);
    editor.timers().DBCheckBoxEh_1Click(8, true);
    EXPECT_FALSE(dm.isModified());
    EXPECT_EQ(dm.AlarmTablealarmDays->asInteger(), 2);
    EXPECT_EQ(dm.AlarmTable.state(), TableState::Browse);
}

TEST_F(TimersTest, BoxesFollowTheCurrentTimerThroughTheRelay) {
    addTimer(0x22);  // Monday and Friday
    addTimer(0);
    dm.AlarmTable.first();
    EXPECT_TRUE(fields.boxes[1]);
    EXPECT_TRUE(fields.boxes[5]);
    dm.AlarmTable.next();
    EXPECT_FALSE(fields.boxes[1]);
    EXPECT_FALSE(fields.boxes[5]);
    // With the panel hidden the boxes are not filled. Going back to the Monday timer leaves box 1
    // as the second timer set it.
    fields.weekdayPanelVisible = false;
    dm.AlarmTable.first();
    EXPECT_FALSE(fields.boxes[1]);
}

TEST_F(TimersTest, TimerGridKeys) {
    // An empty grid has no row to delete, so no question is asked, but the key still counts as
    // handled.
    EXPECT_FALSE(editor.keys().questionBeforeKey(Grid::DBGridEh1, GridKey::CtrlDelete));
    EXPECT_TRUE(
        editor.keys().gridKeyPressed(Grid::DBGridEh1, GridKey::CtrlDelete));  // nothing to delete
    addTimer(0, 1);
    addTimer(0, 3);
    dm.AlarmTable.last();
    // Insert puts the new row before the current one: modes 1 3 with the cursor on 3 become 1 1 3,
    // the new timer having the default mode 1. Down on the last row appends instead, which gives 1
    // 1 3 1.
    editor.keys().gridKeyPressed(Grid::DBGridEh1, GridKey::Insert);
    EXPECT_EQ(dm.AlarmTable.state(), TableState::Insert);
    EXPECT_EQ(dm.AlarmTable.recNo(), 2);
    dm.AlarmTable.post();
    editor.keys().gridKeyPressed(Grid::DBGridEh1, GridKey::DownOnLastRow);
    dm.AlarmTable.post();
    EXPECT_EQ(inOrder(dm.AlarmTable, *dm.AlarmTablealarmMode), split("1 1 3 1"));

    EXPECT_EQ(editor.keys().questionBeforeKey(Grid::DBGridEh1, GridKey::CtrlDelete),
              "Delete record?");
    // The handler deletes without asking. The caller has to put the question first and send the
    // key only after a yes.
    editor.keys().gridKeyPressed(Grid::DBGridEh1, GridKey::CtrlDelete);  // after "yes"
    EXPECT_EQ(inOrder(dm.AlarmTable, *dm.AlarmTablealarmMode), split("1 1 3"));
}

class GridKeysTest : public EditorTest {
protected:
    // The data is built here and not in a constructor, because the last test calls SetUp again for
    // every command.
    void SetUp() override {
        EditorTest::SetUp();
        satellite("Astra");
        transponder(11000);
        service("One", 1);
        groups(2);
        editor.views().PageControl1Change(0);
        markSaved();
    }
};

TEST_F(GridKeysTest, KeysThatAddOrDeleteRows) {
    // These grids refuse both keys that add a row: false means the key was not handled, and the
    // data must stay unchanged.
    for (Grid grid : {Grid::SatDBGrid, Grid::LNBDBGrid, Grid::SVC_TVGridEh, Grid::DBGridEh6})
        for (GridKey key : {GridKey::Insert, GridKey::DownOnLastRow})
            EXPECT_FALSE(editor.keys().gridKeyPressed(grid, key)) << gridName(grid);
    EXPECT_FALSE(editor.keys().gridKeyPressed(Grid::LNBDBGrid, GridKey::CtrlDelete));
    EXPECT_FALSE(dm.isModified());

    editor.keys().gridKeyPressed(Grid::TpDBGrid, GridKey::Insert);
    EXPECT_EQ(dm.TrTable.state(), TableState::Insert);  // posted when the user leaves it
    dm.TrTable.post();
    editor.keys().gridKeyPressed(Grid::TpDBGrid, GridKey::DownOnLastRow);
    dm.TrTable.post();
    EXPECT_EQ(dm.TrTable.totalCount(), 3);

    // Goes from the channel up to the satellite. The transponder key takes one of three rows, and
    // the satellite then takes the remaining two with it.
    editor.keys().gridKeyPressed(Grid::SVC_TVGridEh, GridKey::CtrlDelete);
    EXPECT_EQ(dm.ServiceTable.totalCount(), 0);
    editor.keys().gridKeyPressed(Grid::TpDBGrid, GridKey::CtrlDelete);
    EXPECT_EQ(dm.TrTable.totalCount(), 2);
    editor.keys().gridKeyPressed(Grid::SatDBGrid, GridKey::CtrlDelete);
    EXPECT_EQ(dm.SatelliteTable.totalCount(), 0);
    EXPECT_EQ(dm.TrTable.totalCount(), 0);
    EXPECT_TRUE(viewsAttached());
}

// Every command that changes data marks the database changed and groups
// its changes under one name.
TEST_F(GridKeysTest, EveryChangingCommandMarksTheDatabaseChanged) {
    const std::pair<const char*, std::function<void(MainEditor&, TDM_V2x&)>> commands[] = {
        {"add satellite",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem16Click();
         }},
        {"add transponder",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem7Click();
         }},
        {"add channel",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem12Click();
         }},
        {"clear LNB",
         [](MainEditor& e, TDM_V2x& dm) {
             dm.SatelliteTable.edit();
             dm.SatelliteTableLnb_Index->setValue(1);
             dm.SatelliteTable.post();
             // Clears the mark left by the preparation, so that only the command under test can
             // set it again.
             dm.setModified(false);
             e.edits().TBXItem18Click();
         }},
        {"delete channel",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem2Click();
         }},
        {"delete transponder",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem5Click();
         }},
        {"delete satellite",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem17Click();
         }},
        {"delete channels of satellite",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem4Click();
         }},
        {"delete channels of transponder",
         [](MainEditor& e, TDM_V2x&) {
             e.edits().TBXItem19Click();
         }},
        {"add to group",
         [](MainEditor& e, TDM_V2x&) {
             e.favourites().GrFavItemClick(1);
         }},
        {"delete favourite",
         [](MainEditor& e, TDM_V2x& dm) {
             e.favourites().GrFavItemClick(1);
             e.views().PageControl1Change(2);
             // The favourite was added to the group with code 1. That group must be current before
             // the filter is applied, or the delete would find no favourite.
             dm.GroupFavTable.locate(*dm.GroupFavTableCode, 1);
             e.views().ApplyFavouriteFilter();
             dm.setModified(false);
             e.favourites().TBXItem6Click();
         }},
        {"group drag",
         [](MainEditor& e, TDM_V2x& dm) {
             e.favourites().GrFavItemClick(1);
             dm.setModified(false);
             // A drag is a press on one row and a release on another, so the cursor moves between
             // the two calls. Here the last group is dropped on the first.
             dm.GroupFavTable.last();
             e.gridEvents().DBGridEh6MouseDown();
             dm.GroupFavTable.first();
             e.gridEvents().DBGridEh6MouseUp();
         }},
        {"move satellite",
         [](MainEditor& e, TDM_V2x&) {
             // One satellite alone could not change its place, so a second is added first.
             e.edits().TBXItem16Click();
             e.positions().TBXSpinEditItem3Change("1");
         }},
        {"add timer",
         [](MainEditor& e, TDM_V2x&) {
             e.timers().TBXItem20Click();
         }},
    };
    for (const auto& [name, run] : commands) {
        // Starts each command from fresh tables. SetUp ends by marking the data saved, and
        // clearCommands drops the names it left, so both checks below speak of this command alone.
        dm.ReopenTables();
        SetUp();
        dm.journal().clearCommands();
        run(editor, dm);
        EXPECT_TRUE(dm.isModified()) << name;
        EXPECT_FALSE(dm.journal().commands().empty()) << name;
        EXPECT_TRUE(viewsAttached()) << name;
    }
}

}  // namespace
}  // namespace mivora::testing
