// Undo steps named after the command and the row it acted on, the notices of deletes
// that took more than one row, and undo showing that row on its page.
#include "EditorTestSupport.h"

#include <functional>

namespace mivora::testing {

namespace {

// Runs editor commands on a small database and compares the step name and the delete notice they
// leave behind. The constructor builds the rows and clears the journal, so a test starts with
// nothing to undo. The tests call the editor's handlers as clicks would, read the name from the
// journal and the notice from the editor, then undo through editor.undo(). The commands act on the
// current row, so filter and cursor have to be set before the call.
class StepNamesTest : public EditorTest {
protected:
    // Astra with two transponders: A (TV, group 1) and R (radio) on the first, B (TV)
    // on the second; a timer of B.
    StepNamesTest() {
        groups(3);
        satellite("Astra 19.2E");
        dm.TrTable.append();
        dm.TrTableFreq->setValue(11494);
        dm.TrTablePolar->setValue(1);
        dm.TrTableSr->setValue(22000);
        dm.TrTable.post();
        // Bit 0x1 puts A in the group with index 0. It is the only bit set, so favouritesFromBits
        // makes the one favourite that the notices count.
        service("A", 1, 0x1);
        service("R", 0);
        transponder(12000);
        service("B", 1);
        favouritesFromBits();
        dm.AlarmTable.append();
        // The timer stores the code of the current channel, so B, added last, must still be the
        // current row here.
        dm.AlarmTableSvcIdx->setValue(TDM_V2x::currentCode(dm.ServiceTable));
        dm.AlarmTableSTime->setValue(timeOfDay(20, 15, 0));
        dm.AlarmTable.post();
        // Drops the steps of the setup, so position 0 of the journal stands for this finished
        // database.
        dm.journal().clear();
    }

    // ASSERT_TRUE returns from this helper only: when the name is not found the test fails, but
    // the caller goes on with whatever row is current.
    void select(Table& table, const std::string& name) { ASSERT_TRUE(locateByName(table, name)); }
};

TEST_F(StepNamesTest, EveryCommandIsNamedAfterItsRow) {
    const struct Case {
        const char* what;
        std::function<void()> run;
        std::string name;
        // Empty where the command must give no notice, as when a channel goes with no favourite
        // and no timer.
        std::string notice;
    } cases[] = {
        {"add satellite", [this] { editor.edits().TBXItem16Click(); },
         "Add satellite New_Satellite", ""},
        {"delete satellite",
         [this] {
             select(dm.SatelliteTable, "Astra 19.2E");
             editor.edits().TBXItem17Click();
         },
         "Delete satellite Astra 19.2E",
         "Deleted satellite Astra 19.2E with 2 transponders, 3 channels and 1 favourite, and 1 "
         "timer now has no channel. Ctrl+Z brings them back."},
        {"delete transponder",
         [this] {
             // A and R are on the first transponder, B with the timer on the second. The notice
             // therefore counts 2 channels and says nothing of timers.
             dm.TrTable.first();
             editor.edits().TBXItem5Click();
         },
         "Delete transponder 11494 H 22000",
         "Deleted transponder 11494 H 22000 with 2 channels and 1 favourite. Ctrl+Z brings "
         "them back."},
        {"delete channel with its favourite",
         [this] {
             dm.ServiceTable.setFilter("TypCh=1");
             select(dm.ServiceTable, "A");
             editor.edits().TBXItem2Click();
         },
         "Delete channel A", "Deleted channel A with 1 favourite. Ctrl+Z brings them back."},
        {"delete channel alone",
         [this] {
             select(dm.ServiceTable, "R");
             editor.edits().TBXItem2Click();
         },
         "Delete channel R", ""},
        {"delete the channels of a satellite",
         [this] {
             dm.SatelliteTable.first();
             editor.edits().TBXItem4Click();
         },
         "Delete channels of satellite Astra 19.2E",
         "Deleted 3 channels and 1 favourite, and 1 timer now has no channel. Ctrl+Z brings "
         "them back."},
        {"delete the timer's channel alone",
         [this] {
             select(dm.ServiceTable, "B");
             editor.edits().TBXItem2Click();
         },
         "Delete channel B",
         "Deleted channel B, and 1 timer now has no channel. Ctrl+Z brings them back."},
        {"clear LNB",
         [this] {
             // Gives the LNB field a value first, so that the click has something to clear. Only
             // the newest step is compared, so the name of this edit does not matter.
             dm.SatelliteTable.first();
             dm.SatelliteTable.edit();
             dm.SatelliteTableLnb_Index->setValue(0);
             dm.SatelliteTable.post();
             editor.edits().TBXItem18Click();
         },
         "Clear LNB of satellite Astra 19.2E", ""},
        {"add to a group",
         [this] {
             select(dm.ServiceTable, "B");
             editor.favourites().GrFavItemClick(2);
         },
         "Add B to favourite group Group 3", ""},
        {"delete favourite",
         [this] {
             // Lifts any filter left on the favourites, so that the first row is the favourite of
             // A.
             dm.FavTable.setFilter("");
             dm.FavTable.first();
             editor.favourites().TBXItem6Click();
         },
         "Delete favourite A", ""},
        {"typed position",
         [this] {
             dm.ServiceTable.setFilter("TypCh=1");
             select(dm.ServiceTable, "A");
             editor.positions().TBXSpinEditItem1Change("2");
         },
         "Move A to position 2", ""},
        {"cell edit",
         [this] {
             // The name is read after the post: the step is called after the new value B2, not
             // after B.
             select(dm.ServiceTable, "B");
             dm.ServiceTable.edit();
             dm.ServiceTableName->setValue(std::string("B2"));
             dm.ServiceTable.post();
         },
         "Edit Name of B2", ""},
        {"a command of many rows alike",
         [this] {
             // Both deletes fall into one step with the name given here. The scope closes when the
             // lambda returns, before the loop reads the name.
             CommandScope command(dm.journal(), "Delete selected channels");
             for (const char* name : {"A", "B"}) {
                 select(dm.ServiceTable, name);
                 dm.ServiceTable.deleteRecord();
             }
         },
         "Delete selected channels",
         "Deleted 2 channels and 1 favourite. Ctrl+Z brings them back."},
        {"timer off",
         [this] {
             // The timer is named by its channel and start time, the 20:15 set in the constructor.
             dm.AlarmTable.first();
             editor.timers().TBXItem21Click();
         },
         "Switch timer B 20:15 off", ""},
        {"weekday",
         [this] {
             dm.AlarmTable.first();
             editor.timers().DBCheckBoxEh_1Click(3, true);
         },
         "Set weekdays of timer B 20:15", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back whatever the case before left, such as the separate LNB edit, then forgets
        // it, so the cases do not depend on each other.
        dm.journal().goTo(0);
        dm.journal().clear();
        // Some cases leave the TV filter on, which would hide R from the next select.
        dm.ServiceTable.setFilter("");
        c.run();
        EXPECT_EQ(dm.journal().undoName(), c.name);
        EXPECT_EQ(editor.takeDeleteNotice(), c.notice);
        // Taking the notice also clears it, so a second call gives an empty string.
        EXPECT_EQ(editor.takeDeleteNotice(), "");
        editor.undo().undoStep();
    }
}

// A delete switches off the timers of the channels it takes, in the same step, and counts
// them; timers of other channels, and one whose channel was gone before, are left alone.
TEST_F(StepNamesTest, TimersOfDeletedChannelsAreSwitchedOff) {
    // Adds a timer and returns its row id. An empty service name gives it the code 999, which no
    // channel here has, to stand for a timer whose channel is gone.
    const auto timer = [this](const std::string& service, std::int64_t mode) {
        if (service.empty()) {
            dm.AlarmTable.append();
            dm.AlarmTableSvcIdx->setValue(999);
        } else {
            select(dm.ServiceTable, service);
            dm.AlarmTable.append();
            dm.AlarmTableSvcIdx->setValue(TDM_V2x::currentCode(dm.ServiceTable));
        }
        dm.AlarmTablealarmMode->setValue(mode);
        dm.AlarmTable.post();
        return dm.AlarmTable.currentRowId();
    };
    dm.ServiceTable.setFilter("");
    const RowId ofA = timer("A", 2);
    const RowId ofR = timer("R", 3);
    const RowId ofROff = timer("R", 0);
    const RowId dangling = timer("", 1);
    dm.journal().clear();
    // Reads the modes by row id, so neither the cursor nor the order of the timers matters.
    const auto modes = [&] {
        std::vector<std::int64_t> out;
        for (RowId row : {ofA, ofR, ofROff, dangling})
            out.push_back(dm.AlarmTable.valueOf(row, *dm.AlarmTablealarmMode).asInteger());
        return out;
    };

    select(dm.ServiceTable, "R");
    const std::vector<RowId> ids{dm.ServiceTable.currentRowId()};
    EXPECT_EQ(editor.selection().deleteServices(ids), 1);
    // R had timers in modes 3 and 0. The first goes to 0, the second is off already, yet the
    // notice below counts both, as both lose their channel.
    EXPECT_EQ(modes(), (std::vector<std::int64_t>{2, 0, 0, 1}));
    EXPECT_EQ(editor.takeDeleteNotice(),
              "Deleted 1 channel, and 2 timers now have no channel. Ctrl+Z brings them back.");
    // One step holds the delete and the switching off, so a single undo brings back mode 3 as
    // well.
    EXPECT_EQ(dm.journal().position(), 1u);
    editor.undo().undoStep();
    EXPECT_EQ(modes(), (std::vector<std::int64_t>{2, 3, 0, 1}));
    editor.undo().redoStep();
    EXPECT_EQ(modes(), (std::vector<std::int64_t>{2, 0, 0, 1}));
}

// Undo makes the row current on the page that shows it, also where the page's filter
// hid it; redo of a delete leaves the rows gone.
TEST_F(StepNamesTest, UndoShowsTheRowOnItsPage) {
    // Deletes R away from the radio page and then opens the TV page, whose filter hides radio
    // channels. Undo has to change both page and filter to show the row.
    editor.views().PageControl1Change(PageViews::kTimersPage);
    select(dm.ServiceTable, "R");
    editor.edits().TBXItem2Click();
    editor.views().PageControl1Change(PageViews::kTvPage);
    ASSERT_TRUE(editor.undo().undoStep());
    EXPECT_EQ(editor.views().activePage(), PageViews::kRadioPage);
    EXPECT_EQ(dm.ServiceTable.filter(), "TypCh=0");
    EXPECT_EQ(dm.ServiceTableName->asText(), "R");

    // A favourite comes back in its group, on the favourites page.
    dm.GroupFavTable.first();
    editor.views().PageControl1Change(PageViews::kFavouritesPage);
    ASSERT_EQ(dm.FavTable.recordCount(), 1);
    editor.favourites().TBXItem6Click();
    // Leaves the cursor on another group, so that undo must move it back to the group with code 0
    // before the favourite can be seen.
    dm.GroupFavTable.last();
    editor.views().PageControl1Change(PageViews::kTvPage);
    ASSERT_TRUE(editor.undo().undoStep());
    EXPECT_EQ(editor.views().activePage(), PageViews::kFavouritesPage);
    EXPECT_EQ(TDM_V2x::currentCode(dm.GroupFavTable), 0);
    EXPECT_EQ(dm.FavTable.recordCount(), 1);
    ASSERT_TRUE(editor.undo().redoStep());
    EXPECT_EQ(dm.FavTable.recordCount(), 0);

    // Several steps at once through the history.
    EXPECT_TRUE(editor.undo().goToStep(0));
    EXPECT_EQ(dm.journal().position(), 0u);
    EXPECT_EQ(dm.ServiceTable.totalCount(), 3);
    // A target past the recorded steps is refused with a null result.
    EXPECT_EQ(editor.undo().goToStep(5), nullptr);
}

}  // namespace

}  // namespace mivora::testing
