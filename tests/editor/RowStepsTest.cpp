// Keyboard moves of selected rows: runs pass their shown neighbour, hidden rows keep their
// places, favourites take their channels along, and each key press is one undo step.
#include "EditorTestSupport.h"

namespace mivora::testing {
namespace {

using Step = RowStep;

class RowSteps : public EditorTest {
protected:
    // TV channels A..F with radio channels between them, which the TV page hides.
    void SetUp() override {
        EditorTest::SetUp();
        groups();
        satellite("S");
        transponder(11000);
        for (const char* name : {"A", "B", "r1", "C", "D", "r2", "E", "F"})
            service(name, name[0] == 'r' ? 0 : 1);
        editor.views().PageControl1Change(PageViews::kTvPage);
        editor.positions().renumberChannels();
        dm.journal().clearCommands();
    }

    std::vector<RowId> rowsNamed(const Table& table, const Field& name, const std::string& names) {
        std::vector<RowId> ids;
        for (const std::string& wanted : split(names))
            for (RowId id : table.rows())
                if (table.valueOf(id, name).asText() == wanted)
                    ids.push_back(id);
        return ids;
    }
    std::vector<RowId> services(const std::string& names) {
        return rowsNamed(dm.ServiceTable, *dm.ServiceTableName, names);
    }
    std::string order(const Table& table, const Field& field) {
        std::string out;
        for (const std::string& name : inOrder(table, field))
            out += (out.empty() ? "" : " ") + name;
        return out;
    }
    std::string order() { return order(dm.ServiceTable, *dm.ServiceTableName); }
};

TEST_F(RowSteps, RunsPassTheirShownNeighbourAndHiddenRowsStay) {
    struct Case {
        const char* rows;
        Step step;
        const char* expected;
    };
    const Case cases[] = {
        {"C", Step::Up, "A r1 C B D r2 E F"},       {"B C", Step::Up, "B r1 C A D r2 E F"},
        {"A B", Step::Up, "A B r1 C D r2 E F"},    // at the top: nothing moves
        {"B E", Step::Up, "B A r1 C r2 E D F"},    // two runs, each one place
        {"A B E", Step::Up, "A B r1 C r2 E D F"},  // the top run stays, the other moves
        {"D", Step::Down, "A B r1 C E D r2 F"},     {"E F", Step::Down, "A B r1 C D r2 E F"},
        {"B D", Step::Top, "B D A r1 C r2 E F"},    {"A D", Step::Top, "A D B r1 C r2 E F"},
        {"A C", Step::Bottom, "B r1 D r2 E F A C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rows) + " step " + std::to_string(static_cast<int>(c.step)));
        const std::string before = order();
        const int moved = editor.steps().stepRows(Grid::SVC_TVGridEh, services(c.rows), c.step);
        EXPECT_EQ(order(), c.expected);
        if (before == c.expected) {
            EXPECT_EQ(moved, 0);
            EXPECT_FALSE(dm.canUndo());
            continue;
        }
        EXPECT_GT(moved, 0);
        EXPECT_EQ(dm.journal().commands().size(), 1u);  // one step, renumbering included
        ASSERT_NE(dm.undo(), nullptr);
        EXPECT_EQ(order(), before);
        dm.journal().clearCommands();
    }
}

TEST_F(RowSteps, BlockAtTheTopOfASearchedListStaysAndTheCurrentRowFollowsTheMove) {
    // The search shows C, D, E, F: A and B above them are hidden.
    dm.ServiceTable.setRowPredicate([this](const Table& table, RowId id) {
        const std::string name(table.storedText(id, *dm.ServiceTableName));
        return name != "A" && name != "B";
    });
    ASSERT_TRUE(dm.ServiceTable.makeCurrent(services("D").at(0)));
    const std::vector<RowId> block = services("C D E");
    EXPECT_EQ(editor.steps().stepRows(Grid::SVC_TVGridEh, block, Step::Up), 0);
    EXPECT_EQ(order(), "A B r1 C D r2 E F");
    EXPECT_FALSE(dm.canUndo());

    EXPECT_EQ(editor.steps().stepRows(Grid::SVC_TVGridEh, block, Step::Down), 3);
    EXPECT_EQ(order(), "A B r1 F C D r2 E");
    EXPECT_EQ(dm.ServiceTable.currentRowId(), services("D").at(0));
    // The position field and N name the current row's new place among the TV channels.
    EXPECT_EQ(fields.spin(Spin::TBXSpinEditItem1), "5");
    EXPECT_EQ(dm.ServiceTable.valueOf(services("D").at(0), *dm.ServiceTableN).asInteger(), 5);
}

TEST_F(RowSteps, SortedListsAndOtherGridsMoveNothing) {
    dm.ServiceTable.setSortFields("Name");
    dm.ServiceTable.setSortDescending(true);
    dm.ServiceTable.sortDefault();
    EXPECT_EQ(editor.steps().stepRows(Grid::SVC_TVGridEh, services("C"), Step::Up), 0);
    EXPECT_EQ(editor.steps().stepRows(Grid::LNBDBGrid, {}, Step::Up), 0);
    EXPECT_EQ(editor.steps().stepRows(Grid::DBGridEh1, {}, Step::Up), 0);
    EXPECT_FALSE(dm.canUndo());
}

TEST_F(RowSteps, FavouritesTakeTheirChannelsAndGroupsTheirBits) {
    // Group 1 holds A, C, E in that order.
    for (const char* name : {"A", "C", "E"}) {
        ASSERT_TRUE(dm.ServiceTable.makeCurrent(services(name).at(0)));
        editor.favourites().GrFavItemClick(0);
    }
    editor.views().setActivePage(PageViews::kFavouritesPage);
    editor.views().PageControl1Change();
    dm.GroupFavTable.first();
    editor.views().ApplyFavouriteFilter();
    const Field& favName = dm.FavTable.field("SeviceName");
    dm.journal().clearCommands();

    EXPECT_EQ(
        editor.steps().stepRows(Grid::DBGridEh9, rowsNamed(dm.FavTable, favName, "E"), Step::Top),
        1);
    EXPECT_EQ(order(dm.FavTable, favName), "E A C");
    EXPECT_EQ(order(), "E A B r1 C D r2 F");  // the channel goes before A, so saving keeps it
    EXPECT_EQ(dm.journal().commands().size(), 1u);
    EXPECT_EQ(
        editor.steps().stepRows(Grid::DBGridEh9, rowsNamed(dm.FavTable, favName, "A"), Step::Down),
        1);
    EXPECT_EQ(order(dm.FavTable, favName), "E C A");

    // Group 1 one place down: its members now carry bit 1, group 2's (none) bit 0.
    dm.GroupFavTable.first();
    EXPECT_EQ(editor.steps().stepRows(Grid::DBGridEh6, {}, Step::Down), 1);
    EXPECT_EQ(
        dm.GroupFavTable.valueOf(dm.GroupFavTable.rowIdAtPlace(2), *dm.GroupFavTableName).asText(),
        "Group 1");
    EXPECT_EQ(dm.GroupFavTable.currentRowId(), dm.GroupFavTable.rowIdAtPlace(2));
    EXPECT_EQ(dm.ServiceTable.valueOf(services("C").at(0), *dm.ServiceTableFavIdx).asInteger(), 2);
    ASSERT_NE(dm.undo(), nullptr);
    EXPECT_EQ(dm.ServiceTable.valueOf(services("C").at(0), *dm.ServiceTableFavIdx).asInteger(), 1);
}

}  // namespace
}  // namespace mivora::testing
