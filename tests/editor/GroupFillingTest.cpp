// Filling a favourite group from the channel lists: the channels offered are those not
// yet in it, and channels dropped at a place stand there, their channels with them.
#include "EditorTestSupport.h"

namespace mivora::testing {
namespace {

// Fills a database in which radio services stand between the TV ones, so that the tests can see
// how moved channels pass rows of the other type.
class GroupFilling : public EditorTest {
protected:
    // TV A..F with radio r1, r2 between; group 1 holds A, C, E.
    void SetUp() override {
        EditorTest::SetUp();
        groups();
        satellite("S");
        transponder(11000);
        // The first letter decides both values: r makes a radio service, and A, C or E sets bit 0,
        // the first group.
        for (const char* name : {"A", "B", "r1", "C", "D", "r2", "E", "F"})
            service(name, name[0] == 'r' ? 0 : 1,
                    std::string("ACE").find(name[0]) != std::string::npos ? 1 : 0);
        favouritesFromBits();
        editor.views().setActivePage(PageViews::kFavouritesPage);
        editor.views().PageControl1Change();
        dm.GroupFavTable.first();
        editor.views().ApplyFavouriteFilter();
        // Forgets the commands recorded during the setup, so the journal's size and the undo steps
        // concern the test alone.
        dm.journal().clearCommands();
    }
    // Looks through the table's rows for the first with this text. A name that is not found gives
    // kNoRow, which as a place for dropping means the end of the group, so a misspelt name would
    // not stand out there.
    RowId row(const Table& table, const Field& field, const std::string& name) {
        for (RowId id : table.rows())
            if (table.valueOf(id, field).asText() == name)
                return id;
        return kNoRow;
    }
    // Looks up a row. It would hide the inherited service that adds one, so that name is brought
    // back in below; the two differ in their number of arguments.
    RowId service(const std::string& name) {
        return row(dm.ServiceTable, *dm.ServiceTableName, name);
    }
    RowId favourite(const std::string& name) {
        return row(dm.FavTable, dm.FavTable.field("SeviceName"), name);
    }
    // Keeps the order of the rows passed in, so the order in which channels are offered is tested
    // too.
    std::string names(const std::vector<RowId>& rows) {
        std::string out;
        for (RowId id : rows)
            out += (out.empty() ? "" : " ") +
                   dm.ServiceTable.valueOf(id, *dm.ServiceTableName).asText();
        return out;
    }
    std::string order(const Table& table, const Field& field) {
        std::string out;
        for (const std::string& name : inOrder(table, field))
            out += (out.empty() ? "" : " ") + name;
        return out;
    }
    using EditorTest::service;
};

TEST_F(GroupFilling, OffersTheChannelsOfTheTypeThatAreNotMembers) {
    EXPECT_EQ(names(editor.selection().servicesOutsideGroup(0, 1)), "B D F");
    EXPECT_EQ(names(editor.selection().servicesOutsideGroup(0, 0)), "r1 r2");
    // The group with Code 1 has no members, so all the TV services are offered. An unknown group
    // gives an empty list instead.
    EXPECT_EQ(names(editor.selection().servicesOutsideGroup(1, 1)), "A B C D E F");
    EXPECT_TRUE(editor.selection().servicesOutsideGroup(99, 1).empty());
}

TEST_F(GroupFilling, DroppedChannelsStandWhereTheyWereDroppedAndSavingKeepsIt) {
    const Field& favName = dm.FavTable.field("SeviceName");
    EXPECT_EQ(
        editor.selection().addServicesToGroupAt({service("F"), service("B")}, 0, favourite("C")),
        2);
    // F was passed before B, yet they land as B F, the order they have among the services.
    EXPECT_EQ(order(dm.FavTable, favName), "A B F C E");
    // Their services move along to the place right before C, which leaves r1 directly behind A.
    EXPECT_EQ(order(dm.ServiceTable, *dm.ServiceTableName), "A r1 B F C D r2 E");
    EXPECT_EQ(dm.ServiceTable.valueOf(service("F"), *dm.ServiceTableFavIdx).asInteger(), 1);
    EXPECT_EQ(inOrder(dm.FavTable, *dm.FavTableN), split("1 2 3 4 5"));
    // Both additions and the moves form a single command, so one undo takes them back together.
    EXPECT_EQ(dm.journal().commands().size(), 1u);

    // Members already in the group are left where they are; without a place, the end.
    EXPECT_EQ(editor.selection().addServicesToGroupAt({service("A"), service("D")}, 0, kNoRow), 1);
    EXPECT_EQ(order(dm.FavTable, favName), "A B F C E D");
    // The first undo removes D, the second the drop of B and F. Order and bits must then match the
    // start.
    ASSERT_NE(dm.undo(), nullptr);
    ASSERT_NE(dm.undo(), nullptr);
    EXPECT_EQ(order(dm.FavTable, favName), "A C E");
    EXPECT_EQ(order(dm.ServiceTable, *dm.ServiceTableName), "A B r1 C D r2 E F");
    EXPECT_EQ(dm.ServiceTable.valueOf(service("F"), *dm.ServiceTableFavIdx).asInteger(), 0);
}

}  // namespace
}  // namespace mivora::testing
