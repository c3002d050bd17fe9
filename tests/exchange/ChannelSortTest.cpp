// Sorting a list once: the name order people read, keys combined and stable, the rows of
// a scope sorted in the places they hold, TV and radio apart, one undo step, and keeping
// the order a column sort shows.
#include "DemoBuilder.h"
#include "ExchangeTestSupport.h"
#include "exchange/ChannelSort.h"

namespace mivora::exchange_test {
namespace {

// Hotbird 13E and Thor 1W and Astra 19.2E (in that list order); TV and radio channels
// alternate in the table. "Sport" holds Kino 10 and Alpha, in that order.
Bytes sortFile() {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    {
        DemoBuilder b(dm, fdu);
        b.addGroups({"Sport"});
        const auto hotbird = b.addSatellite("Hotbird", 13.0, 255);
        const auto thor = b.addSatellite("Thor", -1.0, 255);
        const auto astra = b.addSatellite("Astra", 19.2, 255);
        const auto h = b.addTransponder(hotbird, 11000, 27500, 1, 1, 1, "Net B");
        const auto t = b.addTransponder(thor, 10800, 27500, 0, 2, 2, "net a");
        const auto a1 = b.addTransponder(astra, 12000, 27500, 0, 3, 3, "");
        const auto a2 = b.addTransponder(astra, 11000, 27500, 0, 3, 4, "Net C");
        b.addService(a1, {.name = "Kino 10", .svcId = 5, .favIdx = 1});
        b.addService(h, {.name = "Radio Z", .svcId = 50, .radio = true});
        b.addService(t, {.name = "ёлка", .svcId = 3, .caSystemId = 0x500});
        b.addService(a2, {.name = "Blank", .svcId = 4});
        b.addService(h, {.name = "Radio A", .svcId = 51, .radio = true});
        b.addService(h, {.name = "Kino 9", .svcId = 2});
        b.addService(a1, {.name = "елка", .svcId = 1});
        b.addService(t, {.name = "ALPHA", .svcId = 6, .favIdx = 1});
        b.finish();
    }
    Bytes out;
    EXPECT_TRUE(saveFduBytes(dm, fdu, out).saved());
    return out;
}

class ChannelSort : public ::testing::Test {
protected:
    // A file gives every channel a name; one is emptied here.
    ChannelSort() : db(sortFile()) {
        db.dm.ServiceTable.setValueOf(
            db.dm.ServiceTable.rowIdByCode(
                db.dm.ServiceTable.valueOf(service("Blank"), *db.dm.ServiceTableCode).asInteger()),
            *db.dm.ServiceTableName, std::string());
        db.dm.journal().clearCommands();
        db.dm.setModified(false);
    }

    std::vector<std::string> tv() { return names(1); }
    std::vector<std::string> radio() { return names(0); }
    std::vector<std::string> names(int typCh) {
        std::vector<std::string> out;
        for (RowId id : channelsOfType(db.dm, typCh))
            out.push_back(db.dm.ServiceTable.valueOf(id, *db.dm.ServiceTableName).asText());
        return out;
    }
    std::vector<ChannelSortKey> keys(const char* text) {
        std::string error;
        auto parsed = parseChannelSortKeys(db.dm, text, error);
        EXPECT_TRUE(parsed) << error;
        return parsed.value_or(std::vector<ChannelSortKey>{});
    }
    RowId service(const std::string& name) {
        for (RowId id : db.dm.ServiceTable.rows())
            if (db.dm.ServiceTable.valueOf(id, *db.dm.ServiceTableName).asText() == name)
                return id;
        return kNoRow;
    }
    int sortTv(const char* by) {
        return sortChannels(db.editor, channelsOfType(db.dm, 1), keys(by));
    }

    OpenDatabase db;
};

TEST_F(ChannelSort, KeysOrderAsPeopleReadAndCombineStably) {
    struct Case {
        const char* by;
        std::vector<std::string> expected;
    };
    const std::string yo = cp("ёлка"), ye = cp("елка");
    const Case cases[] = {
        // Numbers by value, case folded, ё beside е (ties keep their order), empty last.
        {"name", {"ALPHA", "Kino 9", "Kino 10", yo, ye, ""}},
        {"name:desc", {yo, ye, "Kino 10", "Kino 9", "ALPHA", ""}},
        // East to west: Astra 19.2E, Hotbird 13E, Thor 1W; then by name within each. Frequency
        // before polarisation, vertical (0) first.
        {"satellite,name", {"Kino 10", ye, "", "Kino 9", "ALPHA", yo}},
        {"satellite-list,sid:desc", {"Kino 9", "ALPHA", yo, "Kino 10", "", ye}},
        {"frequency,name", {"ALPHA", yo, "", "Kino 9", "Kino 10", ye}},
        {"fta,sid", {ye, "Kino 9", "", "Kino 10", "ALPHA", yo}},
        {"group=1,name", {"Kino 10", "ALPHA", "Kino 9", yo, ye, ""}},
        {"network,name", {"ALPHA", yo, "Kino 9", "", "Kino 10", ye}},
        {"number:desc", {"ALPHA", ye, "Kino 9", "", yo, "Kino 10"}},
    };
    const std::vector<RowId> original = channelsOfType(db.dm, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        std::vector<std::string> sorted;
        for (RowId id : sortedChannels(db.dm, original, keys(c.by)))
            sorted.push_back(db.dm.ServiceTable.valueOf(id, *db.dm.ServiceTableName).asText());
        EXPECT_EQ(sorted, c.expected);
    }
    // A selector byte before a name counts for nothing.
    db.dm.ServiceTable.setValueOf(
        db.dm.ServiceTable.rowIdByCode(
            db.dm.ServiceTable.valueOf(service("ALPHA"), *db.dm.ServiceTableCode).asInteger()),
        *db.dm.ServiceTableName, std::string("\x05Lima"));
    const std::vector<RowId> sorted = sortedChannels(db.dm, original, keys("name"));
    EXPECT_EQ(db.dm.ServiceTable.valueOf(sorted[2], *db.dm.ServiceTableName).asText(), "\x05Lima");

    std::string error;
    for (const char* bad : {"", "colour", "name:up", "group", "group=17", "group=x"}) {
        EXPECT_FALSE(parseChannelSortKeys(db.dm, bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ChannelSort, SortsTheListOnceInOneStepLeavingRadioAndUndoGivesTheSameFile) {
    const Bytes before = db.save();
    const std::size_t steps = db.dm.journal().commands().size();
    EXPECT_EQ(sortTv("name"), 5);  // елка keeps its place
    EXPECT_EQ(tv(),
              (std::vector<std::string>{"ALPHA", "Kino 9", "Kino 10", cp("ёлка"), cp("елка"), ""}));
    EXPECT_EQ(radio(), (std::vector<std::string>{"Radio Z", "Radio A"}));
    EXPECT_EQ(db.dm.journal().commands().size(), steps + 1);
    // The numbers are current and the group follows its channels.
    EXPECT_EQ(db.dm.ServiceTable.valueOf(service("Kino 10"), *db.dm.ServiceTableN).asInteger(), 3);
    EXPECT_EQ(db.column(db.dm.FavTable, db.dm.FavTable.field("SeviceName")),
              (std::vector<std::string>{"ALPHA", "Kino 10"}));

    // Sorted again: nothing changes and no step is added.
    EXPECT_EQ(sortTv("name"), 0);
    EXPECT_EQ(db.dm.journal().commands().size(), steps + 1);

    ASSERT_NE(db.dm.undo(), nullptr);
    EXPECT_EQ(db.save(), before);
}

TEST_F(ChannelSort, ASelectionIsSortedInThePlacesItHolds) {
    // Kino 10, ёлка, Kino 9 hold places 1, 2 and 4 of the TV list.
    EXPECT_EQ(sortChannels(db.editor, {service("Kino 9"), service("Kino 10"), service(cp("ёлка"))},
                           keys("name")),
              3);
    EXPECT_EQ(tv(),
              (std::vector<std::string>{"Kino 9", "Kino 10", "", cp("ёлка"), cp("елка"), "ALPHA"}));
    // A favourite group sorts the same way: its channels swap the places they hold.
    std::vector<RowId> favourites;
    for (RowId id : db.dm.FavTable.rows())
        favourites.push_back(id);
    EXPECT_EQ(sortFavourites(db.editor, favourites, keys("name")), 2);
    EXPECT_EQ(db.column(db.dm.FavTable, db.dm.FavTable.field("SeviceName")),
              (std::vector<std::string>{"ALPHA", "Kino 10"}));
    EXPECT_EQ(tv(),
              (std::vector<std::string>{"Kino 9", "ALPHA", "", cp("ёлка"), cp("елка"), "Kino 10"}));
}

TEST_F(ChannelSort, KeepThisOrderWritesTheShownOrderAndClearsTheMarkers) {
    db.editor.views().setActivePage(PageViews::kTvPage);
    db.editor.views().PageControl1Change();
    db.editor.sorting().TpDBGridTitleClick(Grid::SVC_TVGridEh, "SvcId");
    db.editor.sorting().TpDBGridTitleClick(Grid::SVC_TVGridEh, "SvcId");  // descending
    ASSERT_TRUE(db.dm.ServiceTable.isSorted());
    EXPECT_EQ(keepSortedOrder(db.editor, Grid::SVC_TVGridEh), 5);
    EXPECT_FALSE(db.dm.ServiceTable.isSorted());
    EXPECT_TRUE(db.editor.sorting().markedColumns(Grid::SVC_TVGridEh).empty());
    EXPECT_EQ(tv(),
              (std::vector<std::string>{"ALPHA", "Kino 10", "", cp("ёлка"), "Kino 9", cp("елка")}));
    EXPECT_EQ(radio(), (std::vector<std::string>{"Radio Z", "Radio A"}));
    ASSERT_NE(db.dm.undo(), nullptr);
    EXPECT_EQ(tv()[0], "Kino 10");
    EXPECT_EQ(keepSortedOrder(db.editor, Grid::SVC_TVGridEh), 0);  // not sorted: nothing
}

}  // namespace
}  // namespace mivora::exchange_test
