// Adding and deleting satellites, transponders and channels.
#include "EditorTestSupport.h"

#include <set>

namespace mivora::testing {
namespace {

// Four satellites; the second (Code 1) has three transponders with 40
// services, TV and radio alternating, the first five of them in groups 1 and
// 3. The others have one transponder with two services, the TV one in group 2.
void buildSample(DatabaseBuilder build) {
    build.groups();
    int inGroups = 0;
    for (int s = 0; s < 4; ++s) {
        build.satellite("Sat" + std::to_string(s));
        if (s == 1) {
            for (int t = 0; t < 3; ++t) {
                build.transponder(11000 + t);
                for (int i = 0; i < (t == 0 ? 14 : 13); ++i) {
                    // n is the number of services posted so far. Satellite 0 has already added
                    // two, so this run starts with B2 (2 % 2 = 0, radio) and B3 (TV). inGroups
                    // counts on across the three transponders, so just B2 to B6 get 0x5, which is
                    // bits 0 and 2.
                    const int n = build.dm.ServiceTable.totalCount();
                    build.service("B" + std::to_string(n), n % 2, inGroups++ < 5 ? 0x5 : 0);
                }
            }
        } else {
            build.transponder(12000 + s);
            build.service("S" + std::to_string(s) + "tv", 1, 0x2);
            build.service("S" + std::to_string(s) + "radio", 0);
        }
    }
    // Has to follow the services, because it turns their bits into favourite rows.
    build.favouritesFromBits();
    build.dm.AlarmTable.append();
    build.dm.AlarmTableSvcIdx->setValue(5);  // a service of satellite 1
    build.dm.AlarmTable.post();
}

// Every row of a table in row order, every stored field.
std::vector<std::vector<Value>> rowsOf(const Table& table) {
    // Places count from 1 and include rows that a filter hides, so two tables can be compared
    // whatever each one shows. Fields that are not stored are left out. Since rows are compared by
    // position, a different order counts as a difference.
    std::vector<std::vector<Value>> rows;
    for (int place = 1; place <= table.totalCount(); ++place) {
        std::vector<Value> row;
        for (const auto& field : table.fields())
            if (field->isStored())
                row.push_back(table.valueOf(table.rowIdAtPlace(place), *field));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Starts each test on page 0 with the sample loaded and the modified flag cleared, so a flag found
// set later comes from the test's own steps. The base SetUp runs first because it gives the editor
// its favourite counters.
class EditCommandsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        buildSample(builder());
        editor.views().PageControl1Change(0);
        markSaved();
    }
    // Counts through a temporary filter and puts the old filter text back before returning. The
    // tests rely on that, since they compare the filter left by a command after calling this.
    int count(Table& table, const std::string& filter) {
        const std::string old = table.filter();
        table.setFilter(filter);
        const int n = table.recordCount();
        table.setFilter(old);
        return n;
    }
    // Reads by place, so the filter of the favourites does not matter. The set reduces a service
    // that is in two groups to one code.
    std::set<std::int64_t> favouriteServices() {
        std::set<std::int64_t> out;
        for (int place = 1; place <= dm.FavTable.totalCount(); ++place)
            out.insert(
                dm.FavTable.valueOf(dm.FavTable.rowIdAtPlace(place), *dm.FavTableService_Code)
                    .asInteger());
        return out;
    }
};

TEST_F(EditCommandsTest, DeleteSatelliteTakesItsTranspondersChannelsAndFavourites) {
    ASSERT_EQ(dm.ServiceTable.totalCount(), 46);
    ASSERT_EQ(dm.FavTable.totalCount(), 13);  // five services in two groups, three in one
    // A copy of the array, to compare with after the command has run.
    const auto counters = favCount;
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
    editor.edits().TBXItem17Click();

    EXPECT_EQ(inOrder(dm.SatelliteTable, *dm.SatelliteTableN), split("1 3 4"));  // gap stays
    EXPECT_EQ(count(dm.TrTable, "SatIdx=1"), 0);
    EXPECT_EQ(count(dm.ServiceTable, "SatIdx=1"), 0);
    EXPECT_EQ(dm.TrTable.totalCount(), 3);
    EXPECT_EQ(dm.ServiceTable.totalCount(), 6);
    // The five services of satellite 1 took two favourites each with them: 13 - 10 = 3, one for
    // each remaining TV service in group 2.
    EXPECT_EQ(dm.FavTable.totalCount(), 3);
    for (std::int64_t code : favouriteServices())
        EXPECT_TRUE(dm.ServiceTable.containsCode(code));
    // Alarms are not part of the cascade: the row stays and still holds service code 5, although
    // that service went with its satellite.
    EXPECT_EQ(dm.AlarmTable.totalCount(), 1);
    EXPECT_EQ(dm.AlarmTableSvcIdx->asInteger(), 5);
    // Groups 1 and 3 each lost five favourites here, yet the counters keep their values. Deleting
    // a single favourite does lower its counter.
    EXPECT_EQ(favCount, counters);
    EXPECT_TRUE(dm.isModified());
    EXPECT_TRUE(viewsAttached());
    // Filter off: all transponders, the channels of the page.
    EXPECT_EQ(dm.TrTable.filter(), "");
    EXPECT_EQ(dm.ServiceTable.filter(), "TypCh=1");
}

TEST_F(EditCommandsTest, ChannelDeleteLeavesWhatTheRuleByRuleDeleteLeaves) {
    // A second database, built by the same steps and so with the same codes, gets the plain delete
    // by condition. Its own counter array makes its favourite numbers start at 1 as well, without
    // touching the fixture's counters.
    TDM_V2x reference;
    reference.DataModuleCreate();
    std::array<int, 16> referenceCount{};
    buildSample({reference, referenceCount});
    reference.DeleteServicesWhere("SatIdx=1");
    {
        // The command renumbers what is left, as the next save would.
        MainEditor referenceEditor(reference);
        referenceEditor.positions().renumberChannels();
        referenceEditor.favourites().renumberFavouriteNumbers();
    }

    // The same delete through the command, on the current satellite. Comparing whole rows also
    // covers the codes, numbers and bits of what is left.
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
    editor.edits().TBXItem4Click();
    EXPECT_EQ(rowsOf(dm.ServiceTable), rowsOf(reference.ServiceTable));
    EXPECT_EQ(rowsOf(dm.FavTable), rowsOf(reference.FavTable));
    EXPECT_EQ(dm.ServiceTable.totalCount(), 6);
    EXPECT_EQ(count(dm.TrTable, "SatIdx=1"), 3);  // the transponders stay
    EXPECT_EQ(dm.SatelliteTable.totalCount(), 4);
}

TEST_F(EditCommandsTest, DeleteSatelliteWithFilterOnFollowsTheNewCurrentSatellite) {
    editor.views().FilterItemClick(true);
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
    // Moving the current row does not stand for a click, so the grid handler is called after
    // locate to let the filters follow the satellite.
    editor.gridEvents().SatDBGridMouseDown();
    editor.edits().TBXItem17Click();
    const std::string next = std::to_string(TDM_V2x::currentCode(dm.SatelliteTable));
    // The satellite that becomes current is read from the table rather than assumed. Filters are
    // compared as text, so the spaces in "TypCh = 1" matter; with the filter off the text is
    // "TypCh=1".
    EXPECT_EQ(dm.TrTable.filter(), "SatIdx=" + next);
    EXPECT_EQ(dm.ServiceTable.filter(), "SatIdx=" + next + " and TypCh = 1");
    // Each satellite that is left has one TV service.
    EXPECT_EQ(dm.ServiceTable.recordCount(), 1);
}

TEST_F(EditCommandsTest, FavouritesGridKeepsItsGroupThroughABulkDelete) {
    editor.views().PageControl1Change(2);
    // Code 1 is the second group, whose three favourites belong to the other satellites.
    dm.GroupFavTable.locate(*dm.GroupFavTableCode, 1);
    editor.gridEvents().DBGridEh6MouseDown();
    editor.views().FilterItemClick(true);
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
    editor.gridEvents().SatDBGridMouseDown();
    // The first transponder of satellite 1 carries B2 to B6, so favourites of groups 1 and 3 are
    // deleted while the grid shows group 2. Its filter and its three rows must come through
    // unchanged.
    dm.TrTable.first();
    editor.edits().TBXItem5Click();
    EXPECT_EQ(dm.FavTable.filter(), "GroupFav_Code=1 and TypCh=1");
    EXPECT_EQ(dm.FavTable.recordCount(), 3);
}

TEST_F(EditCommandsTest, DeleteTransponderWithFilterOnShowsTheNextTransponder) {
    editor.views().FilterItemClick(true);
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
    editor.gridEvents().SatDBGridMouseDown();
    dm.TrTable.first();
    editor.gridEvents().TpDBGridMouseDown();
    // The code is kept because the row is gone when the checks need it.
    const std::int64_t doomed = TDM_V2x::currentCode(dm.TrTable);
    editor.edits().TBXItem5Click();
    EXPECT_FALSE(dm.TrTable.containsCode(doomed));
    EXPECT_EQ(count(dm.ServiceTable, "TpIdx=" + std::to_string(doomed)), 0);
    const std::string now = std::to_string(TDM_V2x::currentCode(dm.TrTable));
    EXPECT_EQ(dm.ServiceTable.filter(), "TpIdx=" + now + " and TypCh = 1");
    EXPECT_EQ(dm.ServiceTable.recordCount(),
              count(dm.ServiceTable, "TpIdx=" + now + " and TypCh=1"));
    // Guards the comparison above, which would also hold for two empty lists.
    EXPECT_GT(dm.ServiceTable.recordCount(), 0);
    EXPECT_TRUE(viewsAttached());
}

TEST_F(EditCommandsTest, DeleteChannelsOfATransponderKeepsTheTransponder) {
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
    // Code 2 is the middle transponder of satellite 1, with 13 of the 46 services, so 33 stay.
    dm.TrTable.locate(*dm.TrTableCode, 2);
    const int before = dm.ServiceTable.totalCount();
    const int onIt = count(dm.ServiceTable, "TpIdx=2");
    editor.edits().TBXItem19Click();
    EXPECT_EQ(dm.ServiceTable.totalCount(), before - onIt);
    EXPECT_TRUE(dm.TrTable.containsCode(2));
    EXPECT_EQ(dm.ServiceTable.filter(), "TypCh=1");
}

TEST_F(EditCommandsTest, DeleteChannelsWithFilterOnLeavesTheSatelliteFilter) {
    editor.views().FilterItemClick(true);
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
    editor.gridEvents().SatDBGridMouseDown();
    editor.edits().TBXItem4Click();
    // Here the filter ends up with the satellite alone and no type part. The list is empty because
    // all 40 services of satellite 1 are gone.
    EXPECT_EQ(dm.ServiceTable.filter(), "SatIdx=1");
    EXPECT_EQ(dm.ServiceTable.recordCount(), 0);
}

TEST_F(EditCommandsTest, AddedRowsTakeTheCurrentRowsAndThePageType) {
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 2);
    editor.edits().TBXItem7Click();
    EXPECT_EQ(dm.TrTableSatIdx->asInteger(), 2);
    EXPECT_EQ(dm.TrTableFreq->asInteger(), 0);
    // The new transponder is now current, so the channels added below must refer to it and to
    // satellite 2.
    const std::int64_t tp = TDM_V2x::currentCode(dm.TrTable);

    for (int page : {0, 1, 2}) {
        editor.views().PageControl1Change(page);
        // The new channel's logical number is the count shown before the add. On page 0 the sample
        // shows 23 TV services, so the channel gets 23 and the list grows to 24.
        const int shownBefore = dm.ServiceTable.recordCount();
        editor.edits().TBXItem12Click();
        EXPECT_EQ(dm.ServiceTableName->asText(), "New Channel");
        EXPECT_EQ(dm.ServiceTableTypCh->asInteger(), page == 1 ? 0 : 1);
        EXPECT_EQ(dm.ServiceTableTpIdx->asInteger(), tp);
        EXPECT_EQ(dm.ServiceTableSatIdx->asInteger(), 2);
        EXPECT_EQ(dm.ServiceTableLogicalChNum->asInteger(), shownBefore);
        EXPECT_EQ(dm.ServiceTable.recordCount(), shownBefore + 1);  // shown in its list
    }

    // Leaves the last row first, so that the check of recNo proves the command moved to the row it
    // added.
    dm.SatelliteTable.first();
    editor.edits().TBXItem16Click();
    EXPECT_EQ(dm.SatelliteTable.recNo(), dm.SatelliteTable.totalCount());
    EXPECT_EQ(dm.SatelliteTableName->asText(), "New_Satellite");
    EXPECT_EQ(dm.SatelliteTableN->asInteger(), 5);
}

TEST_F(EditCommandsTest, ClearLnbAndDeleteChannel) {
    dm.SatelliteTable.first();
    dm.SatelliteTable.edit();
    dm.SatelliteTableLnb_Index->setValue(3);
    dm.SatelliteTable.post();
    editor.edits().TBXItem18Click();
    // 255 is also what the builder stores when no value is given, so the 3 posted above is needed
    // to see a change.
    EXPECT_EQ(dm.SatelliteTableLnb_Index->asInteger(), 255);

    // S0tv, S2tv and S3tv are the favourites of group 2, numbered 1 to 3: the list and
    // the channel numbers close the gap at once.
    editor.views().PageControl1Change(0);
    // The search covers visible rows, hence the switch to the TV page before it.
    ASSERT_TRUE(locateByName(dm.ServiceTable, "S2tv"));
    editor.edits().TBXItem2Click();
    EXPECT_FALSE(locateByName(dm.ServiceTable, "S2tv"));
    dm.FavTable.setFilter("GroupFav_Code=1");
    // S3tv moves up from 3 to 2.
    EXPECT_EQ(shown(dm.FavTable, *dm.FavTableN), split("1 2"));
}

TEST_F(EditCommandsTest, CommandsWithoutACurrentRowDoNothing) {
    // Leaves the tables without rows, so no command below finds a current one. A command that
    // started or posted a row would show up in the row counts or the modified flag.
    dm.ReopenTables();
    markSaved();
    const auto counters = favCount;
    editor.edits().TBXItem18Click();
    editor.edits().TBXItem2Click();
    editor.edits().TBXItem5Click();
    editor.edits().TBXItem17Click();
    editor.edits().TBXItem4Click();
    editor.edits().TBXItem19Click();
    editor.favourites().TBXItem6Click();
    editor.favourites().UPItemClick();
    editor.favourites().DownItemClick();
    editor.favourites().GrFavItemClick(0);
    editor.timers().TBXItem21Click();
    editor.timers().DBCheckBoxEh_1Click(3, true);
    for (Table* table : dm.tables())
        EXPECT_EQ(table->totalCount(), 0) << table->name();
    EXPECT_FALSE(dm.isModified());
    EXPECT_TRUE(viewsAttached());
    EXPECT_EQ(favCount, counters);
}

TEST_F(EditCommandsTest, DeletingARowBeingInsertedDropsIt) {
    // The row is appended but not posted. The command has to discard it and return the table to
    // browsing, with the six transponders of the sample untouched.
    dm.TrTable.append();
    editor.edits().TBXItem5Click();
    EXPECT_EQ(dm.TrTable.state(), TableState::Browse);
    EXPECT_EQ(dm.TrTable.totalCount(), 6);
}

}  // namespace
}  // namespace mivora::testing
