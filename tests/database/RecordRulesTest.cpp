/*
 * Exercises the rules a TDM_V2x puts on its tables: defaults and numbers for new records,
 * calculated and lookup fields, deletes that cascade, filters, reopening and the modified flag. A
 * test fills the tables through the add helpers or through append and post, then reads the current
 * record, a whole column, or the texts the module wrote to a fake window. Defaults and favourites
 * depend on the rows current in other tables, so the order of adds and cursor moves is part of
 * each setup. The delete tests start from a richer fixture with two services and three favourites.
 */
#include "DatabaseTestSupport.h"
#include "database/DatabaseError.h"
#include "textcoding/Cp1251.h"

#include <gtest/gtest.h>

using namespace mivora;
using namespace mivora::testing;
using Spin = WindowFields::SpinEdit;

namespace {

// GoogleTest builds a new fixture object for each test, so codes start at 0 again and no row,
// filter or window text carries over.
class DataModule : public ::testing::Test {
protected:
    DataModule() {
        dm.DataModuleCreate();
        dm.setWindowFields(&window);
    }
    TDM_V2x dm;
    FakeWindowFields window;
};

TEST_F(DataModule, LookupListsHoldTheirCodesAndNames) {
    // Codes counted from 0 to 16 make 17 rows; the next check looks up the last of them.
    EXPECT_EQ(dm.DiSEqC_11Mode.recordCount(), 17);
    EXPECT_EQ(dm.DiSEqC_11Mode.lookup("Code", 16, "Name").asText(), "16/16");
    EXPECT_EQ(dm.TypLNBMode.lookup("Code", 6, "Name").asText(), "Legacy Quad 2");
    // This source is UTF-8 while the tables hold Cp1251 bytes, so the expected text is converted
    // before the comparison.
    EXPECT_EQ(dm.AlarmMode.lookup("Code", 1, "Name").asText(), cp1251FromUtf8("Один раз"));
    EXPECT_EQ(dm.AlarmType.lookup("Code", 1, "Name").asText(), cp1251FromUtf8("Запись"));
}

TEST_F(DataModule, TimerNamesComeFromTheCaller) {
    TDM_V2x english;
    english.DataModuleCreate({"Once", "Daily", "Weekly", "View", "Record"});
    // The mode names are coded from 1 and the type names from 0: "Weekly", third in the list, is
    // mode 3, and "View", fourth in the list, is type 0.
    EXPECT_EQ(english.AlarmMode.lookup("Code", 3, "Name").asText(), "Weekly");
    EXPECT_EQ(english.AlarmType.lookup("Code", 0, "Name").asText(), "View");
}

TEST_F(DataModule, SatelliteDefaultsAndNumbersAfterDeletes) {
    for (int i = 0; i < 4; ++i)
        addSatellite(dm, "Sat" + std::to_string(i));
    // Row number 2 has code 1. Deleting it leaves a gap that the next append must not fill.
    dm.SatelliteTable.locate(*dm.SatelliteTableN, 2);
    dm.SatelliteTable.deleteRecord();
    dm.SatelliteTable.append();
    dm.SatelliteTable.post();
    // Codes 0 to 3 were used, so the new record gets 4 and its number is 5, although only four
    // rows remain.
    EXPECT_EQ(dm.SatelliteTableCode->asInteger(), 4);
    EXPECT_EQ(dm.SatelliteTableN->asInteger(), 5);
    EXPECT_EQ(dm.SatelliteTableName->asText(), "New_Satellite");
    EXPECT_EQ(dm.SatelliteTableUSALS->asFloat(), 0.0);
    EXPECT_EQ(dm.SatelliteTablePosition->asInteger(), 0);
    // 255 stands for no LNB; LookupOfAMissingKeyIsEmpty checks that the LNB table has no such
    // code.
    EXPECT_EQ(dm.SatelliteTableLnb_Index->asInteger(), 255);
    // The panel shows the new record's number, 5, and not the row count, 4.
    EXPECT_EQ(window.panels[1], "5");
    EXPECT_EQ(columnOf(dm.SatelliteTable, *dm.SatelliteTableN),
              (std::vector<std::string>{"1", "3", "4", "5"}));
}

// The number comes from the code generated at append and does not follow a code set afterwards.
// The fourth append generates 3, so its number is 4 even though the code becomes 4; the fifth then
// generates 5 and is numbered 6.
TEST_F(DataModule, ReaderCodesWithAGapNumberRows) {
    for (int code : {0, 1, 2, 4, 5}) {
        dm.TrTable.append();
        dm.TrTableCode->setValue(code);
        dm.TrTable.post();
    }
    EXPECT_EQ(columnOf(dm.TrTable, *dm.TrTableN),
              (std::vector<std::string>{"1", "2", "3", "4", "6"}));
}

TEST_F(DataModule, TransponderDefaultsTakeTheCurrentSatelliteOrZero) {
    // With no satellite to refer to, the index falls back to 0 instead of null.
    addTransponder(dm, 11000);
    EXPECT_EQ(dm.TrTableSatIdx->asInteger(), 0);
    addSatellite(dm, "A");
    addSatellite(dm, "B");
    addTransponder(dm, 12000);
    // B was added last and is current, so its code, 1, becomes the default.
    EXPECT_EQ(dm.TrTableSatIdx->asInteger(), 1);
    EXPECT_EQ(dm.TrTablePolar->asInteger(), 0);
    EXPECT_FALSE(dm.TrTableUsed->asBoolean());
    EXPECT_TRUE(dm.TrTable.field("NetName").isNull());
    EXPECT_EQ(window.panels[3], "2");
}

TEST_F(DataModule, ServiceDefaultsTakeTheFilteredCountAndCurrentRows) {
    addSatellite(dm, "A");
    addTransponder(dm, 11000);
    for (int i = 0; i < 12; ++i)
        addService(dm, "tv", 1);
    addService(dm, "radio", 0);
    dm.ServiceTable.setFilter("TypCh=1");
    dm.ServiceTable.append();
    // The count is taken under the filter and before the new record joins it: 12 TV services, with
    // the radio service left out.
    EXPECT_EQ(dm.ServiceTableLogicalChNum->asInteger(), 12);
    EXPECT_EQ(window.panels[5], "12");
    EXPECT_EQ(dm.ServiceTableName->asText(), "New Channel");
    EXPECT_TRUE(dm.ServiceTableTypCh->isNull());
    EXPECT_EQ(dm.ServiceTableFavIdx->asInteger(), 0);
    EXPECT_EQ(dm.ServiceTableTpIdx->asInteger(), 0);
    EXPECT_EQ(dm.ServiceTableSatIdx->asInteger(), 0);
    EXPECT_TRUE(dm.ServiceTable.field("CodePage").isNull());
    // Stereo at normal level, never "no value": the page's drop-down shows it.
    for (const Field* sound : {dm.ServiceTableSoundMode, dm.ServiceTableSoundLevel}) {
        ASSERT_FALSE(sound->isNull()) << sound->name();
        EXPECT_EQ(sound->asInteger(), 0) << sound->name();
    }
    dm.ServiceTable.post();
    // The type is still null, and null fails TypCh=1, so the posted row is hidden and the count
    // stays at 12.
    EXPECT_EQ(dm.ServiceTable.recordCount(), 12) << "a service without a type is not a TV service";
}

TEST_F(DataModule, CalculatedFieldsReadTheCachesAsLastPosted) {
    addSatellite(dm, "Astra");
    addTransponder(dm, 11778);
    addService(dm, "One", 1);
    addFavourite(dm, 0, 1);
    EXPECT_EQ(dm.ServiceTableSatName->asText(), "Astra");
    EXPECT_EQ(dm.ServiceTableTpName->asInteger(), 11778);
    EXPECT_EQ(dm.TrTableSatName->asText(), "Astra");

    dm.SatelliteTable.edit();
    dm.SatelliteTableName->setValue("Hotbird");
    dm.SatelliteTable.post();
    dm.TrTable.edit();
    dm.TrTableFreq->setValue(12000);
    dm.TrTable.post();
    // The service row was not touched, yet it shows the new name and frequency, because both are
    // worked out from the caches when read. The favourite below holds its own copy.
    EXPECT_EQ(dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(0), *dm.ServiceTableSatName).asText(),
              "Hotbird");
    EXPECT_EQ(
        dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(0), *dm.ServiceTableTpName).asInteger(),
        12000);
    EXPECT_EQ(dm.FavTableSatName->asText(), "Astra")
        << "a favourite keeps the name it was created with";
}

TEST_F(DataModule, CachesGrowWithTheCodesUsed) {
    dm.SatelliteTable.append();
    // Codes set by hand may lie far beyond the number of rows, so the caches must grow to the code
    // itself.
    dm.SatelliteTableCode->setValue(5000);
    dm.SatelliteTableName->setValue("Far");
    dm.SatelliteTable.post();
    dm.TrTable.append();
    dm.TrTableCode->setValue(20000);
    dm.TrTableFreq->setValue(10700);
    dm.TrTableSatIdx->setValue(5000);
    dm.TrTable.post();
    EXPECT_EQ(dm.TrTableSatName->asText(), "Far");
    EXPECT_EQ(dm.tpFreqCacheEntry(20000), 10700);
    // An index outside the cache, negative or huge, answers with an empty name or a zero
    // frequency.
    EXPECT_EQ(dm.satNameCacheEntry(-1), "");
    EXPECT_EQ(dm.tpFreqCacheEntry(1 << 30), 0);
}

TEST_F(DataModule, ScrollRulesWritePlacesAndNumbersAndNeverMoveRows) {
    for (int i = 0; i < 3; ++i)
        addSatellite(dm, "S");
    dm.SatelliteTable.first();
    dm.SatelliteTable.next();
    EXPECT_EQ(window.spins[Spin::TBXSpinEditItem3], "2");
    addService(dm, "a", 1);
    addService(dm, "b", 1);
    dm.ServiceTable.first();
    EXPECT_EQ(window.spins[Spin::TBXSpinEditItem1], "1");
    EXPECT_EQ(window.spins[Spin::TBXSpinEditItem2], "1");
    dm.ServiceTable.next();
    EXPECT_EQ(window.spins[Spin::TBXSpinEditItem1], "2");
    // Writing a place into a spin field must not act as a request to move the record, or plain
    // scrolling would reorder the table.
    EXPECT_EQ(columnOf(dm.ServiceTable, *dm.ServiceTableName),
              (std::vector<std::string>{"a", "b"}));
}

TEST_F(DataModule, LookupOfAMissingKeyIsEmpty) {
    dm.LnbTable.append();
    // No list entry has code 9, so the lookup field reads as null while the stored code stays as
    // set.
    dm.LnbTable.field("Diseqc10").setValue(9);
    dm.LnbTable.post();
    EXPECT_TRUE(dm.LnbTable.field("Diseqc10Name").isNull());
    addSatellite(dm, "A");  // Lnb_Index 255
    EXPECT_FALSE(dm.LnbTable.containsCode(255));
    dm.AlarmTable.append();
    dm.AlarmTableSvcIdx->setValue(42);
    dm.AlarmTable.post();
    EXPECT_EQ(dm.AlarmTableSvcName->asText(), "");
}

// Two services: keep has code 0, gone has code 1. The value 0x50005 sets bits 0 and 2 for the
// groups with codes 0 and 2, plus bits 16 and 18, which must survive when a favourite is deleted.
class ServiceDelete : public DataModule {
protected:
    ServiceDelete() {
        addGroups(dm, 3);
        addService(dm, "keep", 1, 1);
        // In groups 1 and 3 and carrying receiver bits above bit 15.
        addService(dm, "gone", 1, 0x50005);
        // A favourite is made for the current service. The one added last, gone, is still current
        // here; the service cursor has to go back to the first row before the favourite of keep is
        // added.
        dm.GroupFavTable.first();
        addFavourite(dm, 0, 1);
        dm.GroupFavTable.last();
        addFavourite(dm, 2, 1);
        dm.ServiceTable.first();
        dm.GroupFavTable.first();
        addFavourite(dm, 0, 2);
        // Codes run from 0 without a gap, so the last one is the row count less one.
        gone = dm.ServiceTable.totalCount() - 1;
    }
    std::int64_t gone = 0;
};

TEST_F(ServiceDelete, DeletesItsFavouritesAndLeavesTheFilterSet) {
    dm.ServiceTable.locate(*dm.ServiceTableCode, gone);
    dm.ServiceTable.deleteRecord();
    // The cascade leaves its own filter on the favourites table, so a caller that wants to see the
    // rest has to clear it.
    EXPECT_EQ(dm.FavTable.filter(), "Service_Code = 1");
    dm.FavTable.setFilter("");
    EXPECT_EQ(dm.FavTable.recordCount(), 1);
    EXPECT_EQ(dm.FavTableService_Code->asInteger(), 0);
    EXPECT_EQ(dm.ServiceTable.totalCount(), 1);
}

TEST_F(ServiceDelete, DeletingAFavouriteClearsOnlyItsGroupBit) {
    // One favourite passes this filter, the one of gone in the group with code 2. Deleting it
    // clears bit 2: 0x50005 less 4 is 0x50001.
    dm.FavTable.setFilter("GroupFav_Code = 2");
    dm.GroupFavTable.first();  // the current group does not matter
    dm.FavTable.deleteRecord();
    EXPECT_EQ(
        dm.ServiceTable.storedValue(dm.ServiceTable.rowIdByCode(gone), *dm.ServiceTableFavIdx),
        Value(0x50001));
}

TEST_F(ServiceDelete, FavouriteOfAServiceTheFilterHidesStillClearsTheBit) {
    // Both services have type 1, so this hides them. The bit must still be cleared, which means
    // the service is found by code and not through the visible rows.
    dm.ServiceTable.setFilter("TypCh=0");
    dm.FavTable.setFilter("GroupFav_Code = 2");
    dm.FavTable.deleteRecord();
    EXPECT_EQ(
        dm.ServiceTable.storedValue(dm.ServiceTable.rowIdByCode(gone), *dm.ServiceTableFavIdx),
        Value(0x50001));
}

TEST_F(ServiceDelete, DeleteServicesWhereCascadesAndKeepsItsFilter) {
    // 0x50005 is 327685 and passes; the 1 of keep does not.
    dm.DeleteServicesWhere("FavIdx>65536");
    EXPECT_EQ(dm.ServiceTable.filter(), "FavIdx>65536");
    EXPECT_TRUE(dm.ServiceTable.isEmpty());
    dm.ClearFilters();
    EXPECT_EQ(dm.ServiceTable.recordCount(), 1);
    EXPECT_EQ(dm.FavTable.recordCount(), 1);
    EXPECT_FALSE(dm.SatelliteTable_DataSource.table() == nullptr) << "views are attached again";
}

TEST_F(ServiceDelete, DeleteWithARefusedFilterDeletesNothing) {
    // One text is malformed and the other names an unknown field. Either way the exception must
    // leave the rows in place, the view attached and the controls enabled.
    EXPECT_THROW(dm.DeleteServicesWhere("SatIdx=="), FilterError);
    EXPECT_THROW(dm.DeleteTranspondersWhere("Bogus=1"), FilterError);
    EXPECT_EQ(dm.ServiceTable.totalCount(), 2);
    EXPECT_EQ(dm.ServiceTable_DataSource.table(), &dm.ServiceTable);
    EXPECT_FALSE(dm.ServiceTable.controlsDisabled());
}

TEST_F(DataModule, DeleteWhereMatchingNothingKeepsTheFilter) {
    addService(dm, "a", 1);
    dm.DeleteServicesWhere("SatIdx=7");
    EXPECT_EQ(dm.ServiceTable.filter(), "SatIdx=7");
    dm.ServiceTable.setFilter("");
    EXPECT_EQ(dm.ServiceTable.recordCount(), 1);
}

TEST_F(DataModule, FilterTextsTheProgramBuildsAreAccepted) {
    // The tables are empty, so what counts is that each text parses against the fields of its own
    // table.
    const std::pair<Table*, const char*> texts[] = {
        {&dm.ServiceTable, "SatIdx=3"},
        {&dm.ServiceTable, "SatIdx=3 and TypCh = 1"},
        {&dm.ServiceTable, "SatIdx=3 and TypCh = 0"},
        {&dm.ServiceTable, "TpIdx=12"},
        {&dm.ServiceTable, "TpIdx=12 and TypCh = 1"},
        {&dm.ServiceTable, "TypCh = 1 and N =5"},
        {&dm.ServiceTable, "TypCh=1"},
        {&dm.ServiceTable, "TypCh=0"},
        {&dm.ServiceTable, "FavIdx > 0"},
        {&dm.FavTable, "GroupFav_Code=4 and TypCh=1"},
        {&dm.FavTable, "GroupFav_Code = 4"},
        {&dm.FavTable, "Service_Code = 9"},
        {&dm.TrTable, "SatIdx=2"},
    };
    for (const auto& [table, text] : texts)
        EXPECT_NO_THROW(table->setFilter(text)) << text;
}

TEST_F(DataModule, ReopenEmptiesEveryTableAndDetachKeepsTheTimerSourceHooked) {
    addSatellite(dm, "A");
    addService(dm, "a", 1);
    dm.AlarmTable.append();
    dm.AlarmTable.post();
    dm.DetachTables();
    EXPECT_EQ(dm.SatelliteTable_DataSource.table(), nullptr);
    // The timer source keeps its table through a detach and merely turns inactive, unlike the
    // satellite source, which loses its table.
    EXPECT_EQ(dm.AlarmTableSource.table(), &dm.AlarmTable);
    EXPECT_FALSE(dm.AlarmTableSource.isActive());
    dm.ReopenTables();
    dm.AttachTables();
    EXPECT_EQ(dm.SatelliteTable_DataSource.table(), &dm.SatelliteTable);
    for (Table* table : dm.tables())
        EXPECT_TRUE(table->isEmpty()) << table->name();
    addSatellite(dm, "B");
    // Reopening restarts the numbering, so the first satellite has code 0 again.
    EXPECT_EQ(dm.SatelliteTableCode->asInteger(), 0);
}

TEST_F(DataModule, ClearFiltersLeavesTheTimerFilterAlone) {
    dm.AlarmTable.setFilter("alarmMode=1");
    dm.ServiceTable.setFilter("TypCh=1");
    dm.ClearFilters();
    EXPECT_EQ(dm.ServiceTable.filter(), "");
    EXPECT_EQ(dm.AlarmTable.filter(), "alarmMode=1");
}

TEST_F(DataModule, ChangesMarkTheDatabaseModified) {
    EXPECT_FALSE(dm.isModified());
    addSatellite(dm, "A");
    EXPECT_TRUE(dm.isModified());
    // The flag is cleared by hand so that the cursor moves below are judged on their own.
    dm.setModified(false);
    dm.SatelliteTable.first();
    dm.SatelliteTable.next();
    EXPECT_FALSE(dm.isModified()) << "moving the cursor changes nothing";
}

}  // namespace
