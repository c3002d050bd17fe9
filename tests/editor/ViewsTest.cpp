// Page filters, the follow-the-selection filter, sorting and bold rows.
#include "EditorTestSupport.h"

namespace mivora::testing {
namespace {

// Checks how the editor's table filters, sort markers and bold rows answer page changes, grid
// presses and title clicks. The tests start from the rows SetUp builds and call the editor's
// handlers directly. The effect is read back as filter texts, sort fields or shown names from the
// shared data module dm. A table's current row is an input too: the filter handlers take no row,
// so a satellite or group is located before they are called. Filter texts are compared as exact
// strings, so spacing counts.
class ViewsTest : public EditorTest {
protected:
    // Satellites 0 to 3; satellite 3 has transponders 0 (two TV, one radio)
    // and 1 (one TV); satellite 1 has one TV service.
    void SetUp() override {
        EditorTest::SetUp();
        // The list order gives the codes the tests locate by: Astra 0, Hotbird 1, Sirius 2, Amos
        // 3.
        for (const char* name : {"Astra", "Hotbird", "Sirius", "Amos"})
            satellite(name);
        // transponder() is given only a frequency and belongs to the current satellite, so
        // locating must come before adding.
        dm.SatelliteTable.locate(*dm.SatelliteTableCode, 1);
        transponder(11000);
        service("H1", 1);
        dm.SatelliteTable.locate(*dm.SatelliteTableCode, 3);
        transponder(12000);
        service("A1", 1);
        service("A2", 0);
        service("A3", 1);
        transponder(12500);
        service("A4", 1);
        groups(3);
    }
};

TEST_F(ViewsTest, EachPageFiltersTheChannelsByType) {
    struct Case {
        int page;
        const char* serviceFilter;
    } cases[] = {{0, "TypCh=1"}, {1, "TypCh=0"}, {2, ""}, {3, ""}};
    for (const Case& c : cases) {
        editor.views().PageControl1Change(c.page);
        EXPECT_EQ(dm.ServiceTable.filter(), c.serviceFilter) << "page " << c.page;
    }
    // The favourites page filters its own table by the current group, code 0 here, and by the type
    // of the inner page.
    editor.views().PageControl1Change(2);
    EXPECT_EQ(dm.FavTable.filter(), "GroupFav_Code=0 and TypCh=1");
}

TEST_F(ViewsTest, SatelliteFilterFollowsTheCurrentSatelliteOnEachPage) {
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 3);
    editor.views().ApplySatelliteFilter();  // filter off: nothing happens
    EXPECT_EQ(dm.TrTable.filter(), "");

    // Switching on applies the filter at once, without a press in the satellite grid. The combined
    // text has spaces around the type's equals sign, unlike the plain page filter.
    editor.views().FilterItemClick(true);
    EXPECT_EQ(dm.TrTable.filter(), "SatIdx=3");
    EXPECT_EQ(dm.ServiceTable.filter(), "SatIdx=3 and TypCh = 1");
    // A2 is on satellite 3 as well but is radio, so the type half drops it.
    EXPECT_EQ(shown(dm.ServiceTable, *dm.ServiceTableName), split("A1 A3 A4"));
    // recNo counts places in the whole table: 11000 is row 1, so the first transponder of
    // satellite 3 is row 2.
    EXPECT_EQ(dm.TrTable.recNo(), 2);  // first row of each grid
    EXPECT_EQ(dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(0), *dm.ServiceTableName).asText(),
              dm.ServiceTableName->asText());

    editor.views().PageControl1Change(1);  // the plain type filter until the next press
    EXPECT_EQ(dm.ServiceTable.filter(), "TypCh=0");
    editor.gridEvents().SatDBGridMouseDown();
    EXPECT_EQ(dm.ServiceTable.filter(), "SatIdx=3 and TypCh = 0");
    // The pressed row counts from 1, so satellite code 3 gives 4.
    EXPECT_EQ(editor.gridEvents().PressedRecNo(), 4);

    editor.views().PageControl1Change(3);
    editor.gridEvents().SatDBGridKeyUp();
    EXPECT_EQ(dm.ServiceTable.filter(), "");  // left as the page set it
    editor.views().PageControl1Change(2);
    // A filter set by hand shows that a key-up on page 2 empties the service filter.
    dm.ServiceTable.setFilter("TypCh=1");
    editor.gridEvents().SatDBGridKeyUp();
    EXPECT_EQ(dm.ServiceTable.filter(), "");
}

TEST_F(ViewsTest, TransponderFilterNeedsAVisibleTransponder) {
    editor.views().FilterItemClick(true);
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 3);
    editor.gridEvents().SatDBGridMouseDown();
    // Under SatIdx=3 the last row is 12500, the third transponder of the whole table, hence code 2
    // in the expected filter.
    dm.TrTable.last();
    editor.gridEvents().TpDBGridMouseDown();
    EXPECT_EQ(dm.ServiceTable.filter(), "TpIdx=2 and TypCh = 1");
    EXPECT_EQ(shown(dm.ServiceTable, *dm.ServiceTableName), split("A4"));

    // With the transponder grid empty, a press or key-up there has no row to filter by, so the
    // service filter must stay as the satellite press left it.
    dm.SatelliteTable.locate(*dm.SatelliteTableCode, 0);  // no transponders
    editor.gridEvents().SatDBGridMouseDown();
    const std::string before = dm.ServiceTable.filter();
    editor.gridEvents().TpDBGridMouseDown();
    editor.gridEvents().TpDBGridKeyUp();
    EXPECT_EQ(dm.ServiceTable.filter(), before);
}

TEST_F(ViewsTest, SwitchingTheFilterOffClearsEveryFilter) {
    // Page 2 also sets a filter on FavTable, so that one has to be cleared along with the others.
    editor.views().PageControl1Change(2);
    editor.views().FilterItemClick(true);
    editor.views().FilterItemClick(false);
    for (Table* table : dm.tables())
        EXPECT_EQ(table->filter(), "") << table->name();
}

TEST_F(ViewsTest, ChannelPagesKeepTheirTypeWhenTheFilterGoesOff) {
    for (const auto& [page, filter] : {std::pair{0, "TypCh=1"}, std::pair{1, "TypCh=0"}}) {
        editor.views().PageControl1Change(page);
        editor.views().FilterItemClick(true);
        editor.gridEvents().SatDBGridMouseDown();
        // Pages 0 and 1 fall back to their type filter here instead of an empty one; just the
        // satellite part goes.
        editor.views().FilterItemClick(false);
        EXPECT_EQ(dm.ServiceTable.filter(), filter) << "page " << page;
        EXPECT_EQ(dm.TrTable.filter(), "");
    }
}

TEST_F(ViewsTest, FavouriteFilterFollowsGroupAndInnerPage) {
    dm.GroupFavTable.locate(*dm.GroupFavTableCode, 2);
    editor.gridEvents().DBGridEh6MouseDown();
    EXPECT_EQ(dm.FavTable.filter(), "GroupFav_Code=2 and TypCh=1");
    // Changing the inner page swaps the type but keeps the group, and the pressed row stays 3, the
    // place of group code 2.
    editor.views().glPageControl2Change(1);
    EXPECT_EQ(dm.FavTable.filter(), "GroupFav_Code=2 and TypCh=0");
    EXPECT_EQ(editor.gridEvents().PressedRecNo(), 3);
}

TEST_F(ViewsTest, FavouriteFilterWithoutGroupsShowsNothing) {
    // Reopening empties the tables, so a favourite row exists without a current group to filter
    // by. recordCount counts the rows the filter lets through.
    dm.ReopenTables();
    service("Alone", 1);
    dm.FavTable.append();
    dm.FavTable.post();
    ASSERT_NO_THROW(editor.views().PageControl1Change(2));
    EXPECT_EQ(dm.FavTable.recordCount(), 0);
}

TEST_F(ViewsTest, TitleClicksStepMarkersCumulatively) {
    const Grid grid = Grid::SatDBGrid;
    // A column steps from unmarked to ascending, to descending and back to unmarked, where the
    // rows return to table order. The fourth click starts the cycle again.
    editor.sorting().TpDBGridTitleClick(grid, "Name");
    EXPECT_EQ(shown(dm.SatelliteTable, *dm.SatelliteTableName), split("Amos Astra Hotbird Sirius"));
    editor.sorting().TpDBGridTitleClick(grid, "Name");
    EXPECT_EQ(shown(dm.SatelliteTable, *dm.SatelliteTableName), split("Sirius Hotbird Astra Amos"));
    editor.sorting().TpDBGridTitleClick(grid, "Name");
    EXPECT_FALSE(dm.SatelliteTable.isSorted());
    EXPECT_EQ(shown(dm.SatelliteTable, *dm.SatelliteTableName), split("Astra Hotbird Sirius Amos"));
    editor.sorting().TpDBGridTitleClick(grid, "Name");
    EXPECT_EQ(editor.sorting().sortMarker(grid, "Name"), SortMarker::Ascending);

    // A second column adds a key; stepping it turns every marker.
    editor.sorting().TpDBGridTitleClick(grid, "N");
    EXPECT_EQ(dm.SatelliteTable.sortFields(), "Name;N");
    EXPECT_EQ(editor.sorting().sortMarker(grid, "N"), SortMarker::Ascending);
    // The direction belongs to the whole table, not to one key, so stepping N takes Name along.
    editor.sorting().TpDBGridTitleClick(grid, "N");
    EXPECT_EQ(editor.sorting().sortMarker(grid, "Name"), SortMarker::Descending);
    EXPECT_EQ(editor.sorting().sortMarker(grid, "N"), SortMarker::Descending);
    EXPECT_TRUE(dm.SatelliteTable.sortDescending());
    editor.sorting().TpDBGridTitleClick(grid, "Name");  // back to none; N stays descending
    EXPECT_EQ(editor.sorting().markedColumns(grid), std::vector<std::string>{"N"});
    EXPECT_EQ(shown(dm.SatelliteTable, *dm.SatelliteTableName), split("Amos Sirius Hotbird Astra"));
}

TEST_F(ViewsTest, LookupColumnSortsByItsKey) {
    dm.TrTable.first();
    dm.TrTable.edit();
    dm.TrTablePolar->setValue(1);  // H
    dm.TrTable.post();
    // The click names the looked-up text but sorts by the stored Polar. By text H would come
    // before V; by key the row set to 1 comes last.
    editor.sorting().TpDBGridTitleClick(Grid::TpDBGrid, "Polar_Lookup");
    EXPECT_EQ(dm.TrTable.sortFields(), "Polar");
    EXPECT_EQ(shown(dm.TrTable, dm.TrTable.field("Polar_Lookup")), split("V V H"));
}

TEST_F(ViewsTest, OnlyTheListGridsSortAndChannelGridsShareTheirTable) {
    editor.sorting().TpDBGridTitleClick(Grid::DBGridEh6, "Name");
    EXPECT_FALSE(dm.GroupFavTable.isSorted());
    editor.sorting().TpDBGridTitleClick(Grid::SVC_TVGridEh, "Name");
    // Both channel grids show ServiceTable, which has one sort, so this click replaces the TV
    // grid's key and clears its marker.
    editor.sorting().TpDBGridTitleClick(Grid::SVC_Rd_Grid, "SvcId");
    EXPECT_EQ(editor.sorting().sortMarker(Grid::SVC_TVGridEh, "Name"), SortMarker::None);
    EXPECT_EQ(dm.ServiceTable.sortFields(), "SvcId");
    editor.sorting().TpDBGridTitleClick(Grid::SatDBGrid, "NoSuchColumn");
    EXPECT_TRUE(editor.sorting().markedColumns(Grid::SatDBGrid).empty());
}

TEST_F(ViewsTest, MarkersSortAgainAfterTheTablesAreRefilled) {
    editor.sorting().TpDBGridTitleClick(Grid::SatDBGrid, "Name");
    // Reopening drops the rows but keeps the markers, so reapplySorts() can put the refilled rows
    // in order.
    dm.ReopenTables();
    for (const char* name : {"Zeta", "Beta"})
        satellite(name);
    editor.sorting().reapplySorts();
    EXPECT_EQ(shown(dm.SatelliteTable, *dm.SatelliteTableName), split("Beta Zeta"));
}

TEST_F(ViewsTest, BoldRowsReadTheRowWithoutMovingTheCursor) {
    dm.SatelliteTable.first();
    dm.SatelliteTable.edit();
    dm.SatelliteTableLnb_Index->setValue(3);
    dm.SatelliteTable.post();
    dm.LnbTable.append();
    dm.LnbTable.field("Used").setValue(true);
    dm.LnbTable.post();
    dm.TrTable.first();
    dm.TrTable.edit();
    dm.TrTableUsed->setValue(true);
    dm.TrTable.post();
    dm.ServiceTable.first();
    // The first service gets bit 0 and the second only bit 16, which must not make a row bold.
    for (std::int64_t favIdx : {0x1, 0x10000}) {
        dm.ServiceTable.edit();
        dm.ServiceTableFavIdx->setValue(favIdx);
        dm.ServiceTable.post();
        dm.ServiceTable.next();
    }
    // With the cursor on the last row, a bold check that moved it to the row asked about would
    // show in recNo() afterwards.
    dm.SatelliteTable.last();
    const int satelliteCursor = dm.SatelliteTable.recNo();

    struct Case {
        Grid grid;
        // Counts from 0, unlike recNo().
        int row;
        bool bold;
    } cases[] = {
        {Grid::SatDBGrid, 0, true},     {Grid::SatDBGrid, 1, false},  // 3 and 255
        {Grid::LNBDBGrid, 0, true},     {Grid::TpDBGrid, 0, true},     {Grid::TpDBGrid, 1, false},
        {Grid::SVC_TVGridEh, 0, true},  {Grid::SVC_Rd_Grid, 1, false},  // upper bits only
        {Grid::SVC_TVGridEh, 2, false}, {Grid::DBGridEh6, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor.appearance().isRowBold(c.grid, c.row), c.bold)
            << gridName(c.grid) << " row " << c.row;
    EXPECT_EQ(dm.SatelliteTable.recNo(), satelliteCursor);

    // The edit acts on the current satellite, so the cursor goes to row 0, which was bold through
    // its index of 3.
    dm.SatelliteTable.first();
    editor.edits().TBXItem18Click();
    EXPECT_FALSE(editor.appearance().isRowBold(Grid::SatDBGrid, 0));
}

TEST_F(ViewsTest, GridNamesRoundTrip) {
    for (Grid grid :
         {Grid::SatDBGrid, Grid::LNBDBGrid, Grid::TpDBGrid, Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid,
          Grid::DBGridEh6, Grid::DBGridEh9, Grid::DBGridEh7, Grid::DBGridEh1})
        EXPECT_EQ(gridFromName(gridName(grid)), grid);
    // An unknown name gives an empty optional.
    EXPECT_FALSE(gridFromName("frmMain").has_value());
}

}  // namespace
}  // namespace mivora::testing
