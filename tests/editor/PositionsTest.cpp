// Moving rows by position fields, spin buttons and drags.
#include "EditorTestSupport.h"

namespace mivora::testing {
namespace {

// Checks how position fields, spin buttons and grid drags move the current row of the satellite,
// transponder and service tables. A test selects a row, passes text or a number to
// editor.positions(), or a press and a release to editor.gridEvents(), then compares the row order
// and the text in the spin field. Satellites are placed within their whole table, services among
// those of their own type. Looping tests reopen the tables and call SetUp again, so each case
// starts from the same rows.
class PositionsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        for (const char* name : {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"})
            satellite(name);
    }
    std::vector<std::string> satellites() {
        return inOrder(dm.SatelliteTable, *dm.SatelliteTableName);
    }
    // A fatal assertion leaves only this helper: when the name is not found, the test body goes on
    // with whatever row is current.
    void select(const std::string& name) { ASSERT_TRUE(locateByName(dm.SatelliteTable, name)); }
};

// A typed 2 takes S5 out and puts it back second, pushing S2, S3 and S4 one place down. Numbers
// past the end are cut to 8, and blanks around a number are ignored. A number too long for 64 bits
// is refused like text, not cut to the last place.
TEST_F(PositionsTest, TypedSatellitePlaceMovesTheCurrentSatellite) {
    struct Case {
        const char* typed;
        const char* order;
    } cases[] = {
        {"2", "S1 S5 S2 S3 S4 S6 S7 S8"},   {"8", "S1 S2 S3 S4 S6 S7 S8 S5"},
        {"9", "S1 S2 S3 S4 S6 S7 S8 S5"},  // beyond the list: the last place
        {"0", "S1 S2 S3 S4 S5 S6 S7 S8"},   {"-2", "S1 S2 S3 S4 S5 S6 S7 S8"},
        {" 3 ", "S1 S2 S5 S3 S4 S6 S7 S8"}, {"abc", "S1 S2 S3 S4 S5 S6 S7 S8"},
        {"2x", "S1 S2 S3 S4 S5 S6 S7 S8"},  {"99999999999999999999", "S1 S2 S3 S4 S5 S6 S7 S8"},
        {"", "S1 S2 S3 S4 S5 S6 S7 S8"},
    };
    for (const Case& c : cases) {
        // Reopening drops the rows of the previous case; otherwise SetUp would add S1 to S8 twice.
        dm.ReopenTables();
        SetUp();
        select("S5");
        markSaved();
        ASSERT_NO_THROW(editor.positions().TBXSpinEditItem3Change(c.typed));
        EXPECT_EQ(satellites(), split(c.order)) << "typed \"" << c.typed << "\"";
        EXPECT_EQ(dm.SatelliteTableName->asText(), "S5");
        EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem3), std::to_string(dm.SatelliteTable.recNo()));
        EXPECT_EQ(dm.isModified(), satellites() != split("S1 S2 S3 S4 S5 S6 S7 S8"));
    }
    EXPECT_EQ(dm.SatelliteTableN->asInteger(), 5);  // numbers wait for the save
}

TEST_F(PositionsTest, SpinBeyondTheListMovesNothingWhereTypingMovesToTheEnd) {
    select("S8");
    // Place 9 is one past the end, so the step is refused, while the typed 25 below is cut to 8.
    editor.positions().TBXSpinEditItem3Step(9.0);
    EXPECT_EQ(satellites(), split("S1 S2 S3 S4 S5 S6 S7 S8"));
    select("S1");
    editor.positions().TBXSpinEditItem3Change("25");
    EXPECT_EQ(satellites(), split("S2 S3 S4 S5 S6 S7 S8 S1"));
    EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem3), "8");
}

TEST_F(PositionsTest, SpinButtonsStepFromTheShownPlace) {
    for (int freq : {10, 20, 30, 40})
        transponder(freq);
    // Codes count from 0, so code 2 is the transponder at 30, which the step takes from place 3 to
    // 4.
    dm.TrTable.locate(*dm.TrTableCode, 2);
    editor.positions().TBXSpinEditItem4Step(4.0);
    EXPECT_EQ(inOrder(dm.TrTable, *dm.TrTableFreq), split("10 20 40 30"));
    EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem4), "4");

    dm.TrTable.first();
    fields.spins[Spin::TBXSpinEditItem4] = "0";  // what the down button leaves
    editor.positions().TBXSpinEditItem4Step(0.0);
    editor.positions().TBXSpinEditItem4Step(-1.0);
    // A refused step leaves the field's text alone, while refused typing puts the satellite's real
    // place back.
    EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem4), "0");
    EXPECT_EQ(inOrder(dm.TrTable, *dm.TrTableFreq), split("10 20 40 30"));
    // Rounding up to 3 would give 20 40 10 30 instead.
    editor.positions().TBXSpinEditItem4Step(2.9);  // the fraction is dropped
    EXPECT_EQ(inOrder(dm.TrTable, *dm.TrTableFreq), split("20 10 40 30"));
}

TEST_F(PositionsTest, NothingMovesWhileTheGridIsSorted) {
    editor.sorting().TpDBGridTitleClick(Grid::SatDBGrid, "Name");
    select("S5");
    editor.positions().TBXSpinEditItem3Change("2");
    editor.gridEvents().SatDBGridMouseDown();
    select("S1");
    editor.gridEvents().SatDBGridMouseUp();
    editor.sorting().TpDBGridTitleClick(Grid::SatDBGrid, "Name");
    editor.sorting().TpDBGridTitleClick(Grid::SatDBGrid, "Name");  // back to row order
    EXPECT_EQ(satellites(), split("S1 S2 S3 S4 S5 S6 S7 S8"));
}

TEST_F(PositionsTest, DraggedRowTakesThePlaceOfTheRowItWasDroppedOn) {
    // The moved row takes the target's old place, so it lands before the target when dragged up
    // (S6 onto S2 becomes second) and after it when dragged down (S2 onto S6 becomes sixth).
    struct Case {
        const char* pressed;
        const char* released;
        const char* order;
    } cases[] = {
        {"S6", "S2", "S1 S6 S2 S3 S4 S5 S7 S8"},
        {"S2", "S6", "S1 S3 S4 S5 S6 S2 S7 S8"},
        {"S3", "S8", "S1 S2 S4 S5 S6 S7 S8 S3"},
        {"S4", "S4", "S1 S2 S3 S4 S5 S6 S7 S8"},
    };
    for (const Case& c : cases) {
        dm.ReopenTables();
        SetUp();
        markSaved();
        select(c.pressed);
        editor.gridEvents().SatDBGridMouseDown();
        // The grid events carry no row: press and release each go by the row that is current at
        // that moment, so the selection must change between them.
        select(c.released);
        editor.gridEvents().SatDBGridMouseUp();
        EXPECT_EQ(satellites(), split(c.order)) << c.pressed << " onto " << c.released;
        EXPECT_EQ(dm.SatelliteTableName->asText(), c.pressed);  // the moved row is current
        EXPECT_EQ(dm.isModified(), std::string(c.pressed) != c.released);
    }
}

TEST_F(PositionsTest, ReleaseMovesOnlyAfterAPressInTheSameGrid) {
    select("S6");
    editor.gridEvents().SatDBGridMouseDown();
    select("S2");
    // Releases in other grids neither move a row nor use up the press: the satellite grid's own
    // release still takes S6 to place 2.
    editor.gridEvents().TpDBGridMouseUp();
    editor.gridEvents().SVC_TVGridEhMouseUp();
    editor.gridEvents().SatDBGridMouseUp();
    editor.gridEvents().SatDBGridMouseUp();  // a second release has no press
    EXPECT_EQ(satellites(), split("S1 S6 S2 S3 S4 S5 S7 S8"));
}

class ServicePositionsTest : public EditorTest {
protected:
    // Row order: T1 R1 T2 R2 T3 R3, TV numbered 1 to 3 and radio 1 to 3.
    void SetUp() override {
        EditorTest::SetUp();
        for (const char* name : {"T1", "R1", "T2", "R2", "T3", "R3"})
            service(name, name[0] == 'T' ? 1 : 0);
    }
    std::vector<std::string> services() { return inOrder(dm.ServiceTable, *dm.ServiceTableName); }
    void select(const std::string& name) { ASSERT_TRUE(locateByName(dm.ServiceTable, name)); }
    // Both fields must agree before one is returned. The check is EXPECT because a fatal assertion
    // cannot stand in a function that returns a value.
    std::string shownPlace() {
        EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem1), fields.spin(Spin::TBXSpinEditItem2));
        return fields.spin(Spin::TBXSpinEditItem1);
    }
};

TEST_F(ServicePositionsTest, FieldsShowThePlaceAmongServicesOfTheSameType) {
    for (int page : {1, 2, 3}) {
        editor.views().PageControl1Change(page);
        select("R3");
        EXPECT_EQ(shownPlace(), "3") << "page " << page;
        EXPECT_EQ(editor.positions().currentServiceTypePlace(), 3);
    }
    dm.ServiceTable.setFilter("TpIdx=0 and TypCh = 0");  // a transponder's radio services
    select("R2");
    EXPECT_EQ(shownPlace(), "2");
}

TEST_F(ServicePositionsTest, TypedPlaceCountsOnlyServicesOfTheType) {
    // Moving up lands directly before the service that held the place, moving down directly after
    // it. R1 typed 2 goes behind R2, and T3 typed 2 on the TV page goes in front of T2, with the
    // hidden R1 still ahead of it.
    struct Case {
        int page;
        const char* service;
        const char* typed;
        const char* order;
    } cases[] = {
        {1, "R3", "1", "T1 R3 R1 T2 R2 T3"},  // before the first radio service
        {1, "R1", "3", "T1 T2 R2 T3 R3 R1"},  // after the third
        {1, "R1", "2", "T1 T2 R2 R1 T3 R3"}, {0, "T3", "2", "T1 R1 T3 T2 R2 R3"},
        {1, "R2", "4", "T1 R1 T2 T3 R3 R2"},  // no fourth radio service: the last
        {1, "R2", "0", "T1 R1 T2 R2 T3 R3"},
    };
    for (const Case& c : cases) {
        dm.ReopenTables();
        SetUp();
        editor.views().PageControl1Change(c.page);
        select(c.service);
        editor.positions().TBXSpinEditItem1Change(c.typed);
        EXPECT_EQ(services(), split(c.order)) << c.service << " typed " << c.typed;
        EXPECT_EQ(dm.ServiceTableName->asText(), c.service);
        EXPECT_EQ(shownPlace(), std::to_string(editor.positions().currentServiceTypePlace()));
    }
}

TEST_F(ServicePositionsTest, ChannelNumbersAreTheNextSaveNumbersAfterEveryChange) {
    // Walks the whole table by place, counted from 1, so that services hidden by the page are
    // listed too.
    const auto numbers = [&] {
        std::vector<std::string> out;
        for (int place = 1; place <= dm.ServiceTable.totalCount(); ++place)
            out.push_back(
                dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableName)
                    .asText() +
                "=" +
                dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableN)
                    .asText());
        return out;
    };
    editor.views().PageControl1Change(0);
    select("T3");
    editor.positions().TBXSpinEditItem1Change("1");
    EXPECT_EQ(numbers(), split("T3=1 T1=2 R1=1 T2=3 R2=2 R3=3"));
    editor.views().PageControl1Change(1);
    select("R3");
    editor.gridEvents().SVC_TVGridEhMouseDown();
    select("R1");
    editor.gridEvents().SVC_TVGridEhMouseUp();
    EXPECT_EQ(numbers(), split("T3=1 T1=2 R3=1 R1=2 T2=3 R2=3"));
    editor.views().PageControl1Change(0);
    editor.edits().TBXItem12Click();  // a TV channel, last in the list
    EXPECT_EQ(numbers().back(), "New Channel=4");
    select("T1");
    editor.edits().TBXItem2Click();
    // Deleting T1 closes the gap: T2 drops from 3 to 2 and the new channel from 4 to 3. The list
    // is spelled out because split would break the new name at its blank.
    EXPECT_EQ(numbers(),
              (std::vector<std::string>{"T3=1", "R3=1", "R1=2", "T2=2", "R2=3", "New Channel=3"}));
}

TEST_F(ServicePositionsTest, TypedTextReachesBothFieldsAsTyped) {
    select("R2");
    // Text that is no number moves nothing and stays in the field, unlike in the satellite field,
    // where the place returns.
    editor.positions().TBXSpinEditItem1Change("x");
    EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem1), "x");
    EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem2), "x");
    EXPECT_EQ(services(), split("T1 R1 T2 R2 T3 R3"));
}

TEST_F(ServicePositionsTest, SpinButtonsStepFromWhereTheServiceNowStands) {
    editor.views().PageControl1Change(1);
    select("R1");
    editor.positions().TBXSpinEditItem1Step(2);
    EXPECT_EQ(services(), split("T1 T2 R2 R1 T3 R3"));
    EXPECT_EQ(shownPlace(), "2");
    editor.positions().TBXSpinEditItem1Step(3);
    EXPECT_EQ(services(), split("T1 T2 R2 T3 R3 R1"));
    // There is no fourth radio service, so the step is refused and the field keeps 3 instead of
    // showing 4.
    editor.positions().TBXSpinEditItem1Step(4);
    EXPECT_EQ(services(), split("T1 T2 R2 T3 R3 R1"));
    EXPECT_EQ(shownPlace(), "3");
}

TEST_F(ServicePositionsTest, DragInAFilteredGridCountsTheWholeTable) {
    editor.views().PageControl1Change(0);
    select("T3");
    // T2 is row 3 of the whole table, and T3 takes that row, behind the hidden R1. Counting shown
    // rows would give row 2 and put T3 in front of R1.
    editor.gridEvents().SVC_TVGridEhMouseDown();
    select("T2");  // the row shown directly above
    editor.gridEvents().SVC_TVGridEhMouseUp();
    EXPECT_EQ(services(), split("T1 R1 T3 T2 R2 R3"));
    EXPECT_EQ(shownPlace(), "2");  // the drag shows the new place too
}

TEST_F(ServicePositionsTest, BulkLoopsDoNotWorkOutPlacesUntilTheViewsReturn) {
    dm.DetachTables();
    // Emptied first, so that a place written while the loop changes the current row would show up.
    fields.spins.clear();
    for (dm.ServiceTable.first(); !dm.ServiceTable.eof(); dm.ServiceTable.next()) {
    }
    EXPECT_TRUE(fields.spins.empty());
    dm.AttachTables();
    EXPECT_EQ(shownPlace(), "3");  // R3, the last service
}

TEST(TableValueAtPlace, ReadsHiddenRowsAndThePendingEdit) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    for (int typ : {1, 0, 1}) {
        dm.ServiceTable.append();
        dm.ServiceTableTypCh->setValue(typ);
        dm.ServiceTable.post();
    }
    dm.ServiceTable.setFilter("TypCh=1");
    EXPECT_EQ(dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(2), *dm.ServiceTableTypCh),
              Value(0));
    // The first row is current once the filter is set, so the unposted name belongs to place 1.
    dm.ServiceTable.edit();
    dm.ServiceTableName->setValue("Pending");
    EXPECT_EQ(dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(1), *dm.ServiceTableName),
              Value("Pending"));
    // Places run from 1 to 3 here; 0 and 4 give a null value, not an error.
    EXPECT_TRUE(
        dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(0), *dm.ServiceTableName).isNull());
    EXPECT_TRUE(
        dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(4), *dm.ServiceTableName).isNull());
}

}  // namespace
}  // namespace mivora::testing
