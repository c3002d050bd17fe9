// Commands on many selected rows: each row gets what the command for one row does, the
// whole command is one undo step, and the block moves keep their order.
#include "EditorTestSupport.h"

namespace mivora::testing {
namespace {

// Checks the commands that act on a block of selected channels, transponders or favourites:
// moving, dropping, deleting, group membership and flags. A test turns names into row ids, hands
// them to editor.selection(), then checks the returned count, the row order, the renumbered N
// column, and the group bits and counters that must change together. Undo then has to bring the
// earlier state back. The derived fixture fills one group with five channels and opens the
// favourites page on it.
class Selection : public EditorTest {
protected:
    // Satellite "S" with two transponders; TV channels A..F and radio channels r1, r2.
    void SetUp() override {
        EditorTest::SetUp();
        groups();
        satellite("S");
        tp1 = transponder(11000);
        for (const char* name : {"A", "B", "C"})
            service(name, 1);
        tp2 = transponder(12000);
        for (const char* name : {"D", "E", "F"})
            service(name, 1);
        service("r1", 0);
        service("r2", 0);
        editor.views().PageControl1Change(PageViews::kTvPage);
        editor.positions().renumberChannels();
        // The rows and numbers made above must not be undoable, or undoOnce would find older steps
        // left behind the command under test.
        dm.journal().clearCommands();
    }

    // Ids come in the order the names are given, hidden rows included, so a test can pass a
    // selection out of list order. An unknown name adds nothing, and at(0) on the result then
    // throws.
    std::vector<RowId> services(const std::string& names) {
        std::vector<RowId> ids;
        for (const std::string& name : split(names))
            for (RowId id : dm.ServiceTable.rows())
                if (dm.ServiceTable.valueOf(id, *dm.ServiceTableName).asText() == name)
                    ids.push_back(id);
        return ids;
    }
    std::string order() {
        std::string out;
        for (const std::string& name : inOrder(dm.ServiceTable, *dm.ServiceTableName))
            out += (out.empty() ? "" : " ") + name;
        return out;
    }
    std::string favouritesOfGroup(int groupCode) {
        std::string out;
        for (RowId id : dm.FavTable.rows())
            if (dm.FavTable.valueOf(id, *dm.FavTableGroupFav_Code) == Value(groupCode))
                out += (out.empty() ? "" : " ") +
                       dm.FavTable.valueOf(id, dm.FavTable.field("SeviceName")).asText();
        return out;
    }
    // The value is a bit mask in which group n, counted from 0, owns bit n: membership in groups 1
    // and 2 gives 2 | 4.
    std::int64_t favIdxOf(const std::string& name) {
        return dm.ServiceTable.valueOf(services(name).at(0), *dm.ServiceTableFavIdx).asInteger();
    }
    // Proves that the command was exactly one step, which holds only if the journal was cleared
    // before the command.
    void undoOnce() {
        ASSERT_NE(dm.undo(), nullptr);
        EXPECT_FALSE(dm.canUndo());
    }

    std::int64_t tp1 = 0;
    std::int64_t tp2 = 0;
};

// The position is where the block starts in the finished list: A and C moved to 3 give B D A C E
// F. The block keeps the list's order, not the selection's, so "F D" lands as D F. Position 99
// ends up after F but still ahead of the hidden radio channels.
TEST_F(Selection, MovesKeepTheBlockOrderAndLandWhereAsked) {
    struct Case {
        const char* block;
        std::int64_t position;
        const char* expected;
    };
    // Positions count the TV channels; beyond the list means after the last TV channel.
    const Case cases[] = {
        {"E B", 1, "B E A C D F r1 r2"},         {"A C", 3, "B D A C E F r1 r2"},
        {"A B", 99, "C D E F A B r1 r2"},        {"F D", 2, "A D F B C E r1 r2"},
        {"A B C D E F", 1, "A B C D E F r1 r2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string before = order();
        const int moved = editor.selection().moveServicesToPosition(services(c.block), c.position);
        EXPECT_EQ(order(), c.expected);
        EXPECT_EQ(moved, before == c.expected ? 0 : static_cast<int>(split(c.block).size()));
        // The cases share one table, so each move is undone before the next; a move that changed
        // nothing has no step to undo.
        if (moved) {
            undoOnce();
            EXPECT_EQ(order(), before);
        }
    }
}

TEST_F(Selection, AMoveRenumbersAndKeepsTheCurrentRow) {
    ASSERT_TRUE(dm.ServiceTable.makeCurrent(services("C").at(0)));
    editor.selection().moveServicesToPosition(services("E F"), 1);
    EXPECT_EQ(inOrder(dm.ServiceTable, *dm.ServiceTableN),
              split("1 2 3 4 5 6 1 2"));  // E F A B C D, then the radio channels
    EXPECT_EQ(dm.ServiceTableName->asText(), "C");
}

TEST_F(Selection, ADropLandsAfterARowBelowAndBeforeARowAbove) {
    // E lies below both rows, so they land behind it; B then lies above both, so they land in
    // front of it. A target inside the block itself moves nothing.
    editor.selection().dropServices(services("A C"), services("E").at(0));
    EXPECT_EQ(order(), "B D E A C F r1 r2");
    editor.selection().dropServices(services("A C"), services("B").at(0));
    EXPECT_EQ(order(), "A C B D E F r1 r2");
    EXPECT_EQ(editor.selection().dropServices(services("A C"), services("C").at(0)), 0);
}

TEST_F(Selection, NothingMovesWhileTheTableIsSorted) {
    // The names already stand in alphabetical order, so the refusal comes from the sort being on,
    // not from a different order of rows.
    editor.sorting().TpDBGridTitleClick(Grid::SVC_TVGridEh, "Name");
    EXPECT_EQ(editor.selection().moveServicesToPosition(services("F"), 1), 0);
    EXPECT_EQ(editor.selection().dropServices(services("F"), services("A").at(0)), 0);
    EXPECT_FALSE(dm.canUndo());
}

TEST_F(Selection, DeletingChannelsTakesTheirFavouritesAndUndoesInOneStep) {
    editor.selection().addServicesToGroup(services("A C E"), 1);
    editor.selection().addServicesToGroup(services("C"), 2);
    dm.journal().clearCommands();
    // r1 is hidden by the TV page: a hidden row is not part of what the user selected.
    EXPECT_EQ(editor.selection().deleteServices(services("C E r1")), 2);
    EXPECT_EQ(order(), "A B D F r1 r2");
    EXPECT_EQ(favouritesOfGroup(1), "A");
    EXPECT_EQ(favouritesOfGroup(2), "");
    EXPECT_EQ(inOrder(dm.ServiceTable, *dm.ServiceTableN), split("1 2 3 4 1 2"));
    // The command must leave the views attached and the page's filter in place.
    EXPECT_TRUE(viewsAttached());
    EXPECT_EQ(dm.ServiceTable.filter(), "TypCh=1");

    undoOnce();
    EXPECT_EQ(order(), "A B C D E F r1 r2");
    EXPECT_EQ(favouritesOfGroup(1), "A C E");
    EXPECT_EQ(favIdxOf("C"), 2 | 4);
}

TEST_F(Selection, AddingToAGroupSkipsMembersAndNumbersAfterTheCounter) {
    editor.selection().addServicesToGroup(services("B"), 1);
    dm.journal().clearCommands();
    // Added in the order of the list, whatever the order of the selection.
    EXPECT_EQ(editor.selection().addServicesToGroup(services("E B A"), 1), 2);
    EXPECT_EQ(favouritesOfGroup(1), "B A E");
    EXPECT_EQ(favCount[1], 3);
    for (const char* name : {"A", "B", "E"})
        EXPECT_EQ(favIdxOf(name), 2) << name;
    EXPECT_EQ(editor.selection().addServicesToGroup(services("A B E"), 1), 0);

    // This also shows that the call which added nothing recorded no step. The counter falls back
    // from 3 to 1 together with the rows.
    undoOnce();
    EXPECT_EQ(favouritesOfGroup(1), "B");
    EXPECT_EQ(favIdxOf("A"), 0);
    EXPECT_EQ(favCount[1], 1);
}

TEST_F(Selection, RemovingFromAGroupListsTheGroupsAndLowersTheCounter) {
    editor.selection().addServicesToGroup(services("A B C"), 0);
    editor.selection().addServicesToGroup(services("B"), 3);
    dm.journal().clearCommands();
    std::vector<std::string> names;
    // B and C share group 0, which is listed once; group 3 comes from B alone. Captions count from
    // 1, codes from 0.
    for (const GroupMenuItem& item : editor.selection().groupsOfServices(services("B C")))
        names.push_back(item.caption);
    EXPECT_EQ(names, (std::vector<std::string>{"Group 1", "Group 4"}));
    EXPECT_EQ(editor.selection().removeServicesFromGroup(services("B C"), 0), 2);
    EXPECT_EQ(favouritesOfGroup(0), "A");
    EXPECT_EQ(favouritesOfGroup(3), "B");
    // B was in groups 0 and 3, so its mask was 1 + 8 = 9; taking it out of group 0 leaves 8.
    EXPECT_EQ(favIdxOf("B"), 8);
    EXPECT_EQ(favCount[0], 1);
    undoOnce();
    EXPECT_EQ(favouritesOfGroup(0), "A B C");
    EXPECT_EQ(favIdxOf("B"), 9);
}

TEST_F(Selection, FlagsAreSetOnTheRowsThatDifferOnly) {
    const Field& skip = dm.ServiceTable.field("IsSkip");
    EXPECT_EQ(editor.selection().setServiceFlag(services("A B"), ServiceFlag::Skip, true), 2);
    // The result counts changed rows: A and B carry the flag already, so only C is counted.
    EXPECT_EQ(editor.selection().setServiceFlag(services("A B C"), ServiceFlag::Skip, true), 1);
    EXPECT_TRUE(dm.ServiceTable.valueOf(services("C").at(0), skip).asBoolean());
    EXPECT_EQ(editor.selection().setServiceFlag(services("A"), ServiceFlag::Lock, true), 1);
    EXPECT_TRUE(
        dm.ServiceTable.valueOf(services("A").at(0), dm.ServiceTable.field("IsLock")).asBoolean());
    // The first undo takes back the lock on A, the second the skip flag on C; the skip flags of
    // the first command remain.
    ASSERT_NE(dm.undo(), nullptr);
    ASSERT_NE(dm.undo(), nullptr);
    EXPECT_FALSE(dm.ServiceTable.valueOf(services("C").at(0), skip).asBoolean());
    EXPECT_TRUE(dm.ServiceTable.valueOf(services("A").at(0), skip).asBoolean());
}

TEST_F(Selection, DeletingTranspondersTakesTheirChannelsOfEveryType) {
    dm.TrTable.setFilter("");
    std::vector<RowId> both;
    for (RowId id : dm.TrTable.rows())
        both.push_back(id);
    editor.selection().addServicesToGroup(services("D"), 0);
    dm.journal().clearCommands();
    EXPECT_EQ(editor.selection().deleteTransponders({both.at(1)}), 1);
    // r1 and r2 lie on the second transponder too, hidden by the TV page.
    EXPECT_EQ(order(), "A B C");
    EXPECT_EQ(favouritesOfGroup(0), "");
    EXPECT_EQ(dm.TrTable.totalCount(), 1);
    undoOnce();
    EXPECT_EQ(order(), "A B C D E F r1 r2");
    EXPECT_EQ(dm.TrTable.totalCount(), 2);
}

TEST_F(Selection, TheSearchHidesNothingFromTheDeleteRules) {
    editor.selection().addServicesToGroup(services("D"), 0);
    dm.ServiceTable.setRowPredicate([this](const Table& t, RowId id) {
        return t.valueOf(id, *dm.ServiceTableName).asText() == "A";
    });
    dm.FavTable.setRowPredicate([](const Table&, RowId) { return false; });
    dm.TrTable.setFilter("");
    // rowIdAt counts from 0, so this is the second transponder. Its channels and D's favourite
    // must go although both searches hide them.
    editor.selection().deleteTransponders({dm.TrTable.rowIdAt(1)});
    EXPECT_TRUE(dm.ServiceTable.hasRowPredicate());
    dm.ServiceTable.clearRowPredicate();
    dm.FavTable.clearRowPredicate();
    EXPECT_EQ(order(), "A B C");
    EXPECT_EQ(favouritesOfGroup(0), "");
}

class FavouriteSelection : public Selection {
protected:
    void SetUp() override {
        Selection::SetUp();
        editor.selection().addServicesToGroup(services("A B C D E"), 1);
        // The group has to be current before the page opens, since the page shows the favourites
        // of the current group.
        dm.GroupFavTable.locate(*dm.GroupFavTableCode, 1);
        editor.views().PageControl1Change(PageViews::kFavouritesPage);
        dm.journal().clearCommands();
    }
    std::vector<RowId> favourites(const std::string& names) {
        std::vector<RowId> ids;
        for (const std::string& name : split(names))
            for (RowId id : dm.FavTable.visibleRows())
                if (dm.FavTable.valueOf(id, dm.FavTable.field("SeviceName")).asText() == name)
                    ids.push_back(id);
        return ids;
    }
    // Each name is followed directly by its number, so "C2" is channel C at place 2 of the group.
    std::string shownFavourites() {
        std::string out;
        for (RowId id : dm.FavTable.visibleRows())
            out += (out.empty() ? "" : " ") +
                   dm.FavTable.valueOf(id, dm.FavTable.field("SeviceName")).asText() +
                   dm.FavTable.valueOf(id, *dm.FavTableN).asText();
        return out;
    }
};

TEST_F(FavouriteSelection, ABlockMovesUpAndDownWithItsChannels) {
    // The block passes one neighbour, B, and the channels follow in their own table. Moving it
    // down passes B again and restores the first order.
    EXPECT_EQ(editor.selection().moveFavourites(favourites("C D"), true), 2);
    EXPECT_EQ(shownFavourites(), "A1 C2 D3 B4 E5");
    EXPECT_EQ(order(), "A C D B E F r1 r2");
    EXPECT_EQ(editor.selection().moveFavourites(favourites("C D"), false), 2);
    EXPECT_EQ(shownFavourites(), "A1 B2 C3 D4 E5");
    EXPECT_EQ(editor.selection().moveFavourites(favourites("A"), true), 0);
    EXPECT_EQ(shownFavourites(), "A1 B2 C3 D4 E5");
}

TEST_F(FavouriteSelection, ADroppedBlockLandsPastTheTargetAndUndoesAtOnce) {
    // D lies below both A and C, so they land behind it, and the channel table makes the same
    // move.
    EXPECT_EQ(editor.selection().dropFavourites(favourites("A C"), favourites("D").at(0)), 2);
    EXPECT_EQ(shownFavourites(), "B1 D2 A3 C4 E5");
    EXPECT_EQ(order(), "B D A C E F r1 r2");
    ASSERT_NE(dm.undo(), nullptr);
    EXPECT_EQ(order(), "A B C D E F r1 r2");
    EXPECT_EQ(favouritesOfGroup(1), "A B C D E");
}

TEST_F(FavouriteSelection, DeletingFavouritesClearsTheBitsAndLowersTheCounter) {
    EXPECT_EQ(editor.selection().deleteFavourites(favourites("B D")), 2);
    EXPECT_EQ(shownFavourites(), "A1 C2 E3");
    // Group 1 was B's only group, so its mask falls from 2 to 0.
    EXPECT_EQ(favIdxOf("B"), 0);
    EXPECT_EQ(favCount[1], 3);
    undoOnce();
    EXPECT_EQ(favIdxOf("B"), 2);
    EXPECT_EQ(favCount[1], 5);
}

}  // namespace
}  // namespace mivora::testing
