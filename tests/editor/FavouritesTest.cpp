// Favourite groups and favourites.
#include "EditorTestSupport.h"

namespace mivora::testing {
namespace {

// Six favourites in all: four in group 2 and one each in groups 1 and 3 for X. The tests compare
// the favourites shown with the order of all services, since moving a favourite also moves its
// service.
class FavouritesTest : public EditorTest {
protected:
    // Group 2 (Code 1) holds the TV services A, B, C numbered 1 to 3 and the
    // radio service R numbered 4; X, in groups 1 and 3, stands between A and B.
    void SetUp() override {
        EditorTest::SetUp();
        groups();
        service("A", 1, 0x2);
        service("X", 1, 0x5);
        service("B", 1, 0x2);
        service("C", 1, 0x2);
        service("R", 0, 0x2);
        favouritesFromBits();
        // The page is chosen before the group, so that the list ends up showing the TV favourites
        // of group 2.
        editor.views().PageControl1Change(2);
        showGroup(1);
        markSaved();
    }
    // Locating the group does not change the list; the grid's mouse handler applies the filter. A
    // failed ASSERT leaves just this helper, and the test itself goes on.
    void showGroup(std::int64_t code) {
        ASSERT_TRUE(dm.GroupFavTable.locate(*dm.GroupFavTableCode, code));
        editor.gridEvents().DBGridEh6MouseDown();
    }
    // Each visible favourite as its service name and number, such as "A 1". The field name is
    // looked up as text, so its spelling has to match the table's.
    std::vector<std::string> favourites() {
        std::vector<std::string> out;
        const Field& name = dm.FavTable.field("SeviceName");
        for (int row = 0; row < dm.FavTable.recordCount(); ++row)
            out.push_back(dm.FavTable.valueOf(dm.FavTable.rowIdAt(row), name).asText() + " " +
                          dm.FavTable.valueOf(dm.FavTable.rowIdAt(row), *dm.FavTableN).asText());
        return out;
    }
    std::vector<std::string> services() { return inOrder(dm.ServiceTable, *dm.ServiceTableName); }
    // Makes the favourite current without running a grid handler, so between a mouse down and a
    // mouse up it acts as the move of the pointer.
    void selectFavourite(const std::string& service) {
        const Field& name = dm.FavTable.field("SeviceName");
        for (int row = 0; row < dm.FavTable.recordCount(); ++row)
            if (dm.FavTable.valueOf(dm.FavTable.rowIdAt(row), name).asText() == service) {
                ASSERT_TRUE(dm.FavTable.moveToVisibleRow(row));
                return;
            }
        FAIL() << service << " is no favourite shown";
    }
    void selectService(const std::string& name) {
        ASSERT_TRUE(locateByName(dm.ServiceTable, name));
    }
    // Also makes that service current, which affects commands called afterwards.
    std::int64_t favIdxOf(const std::string& name) {
        selectService(name);
        return dm.ServiceTableFavIdx->asInteger();
    }
    // Takes whole strings because the entries contain a space, at which split would cut them.
    std::vector<std::string> list(std::initializer_list<const char*> items) {
        return {items.begin(), items.end()};
    }
};

TEST_F(FavouritesTest, SubmenuListsEveryGroupAndDisablesMemberships) {
    selectService("X");  // groups 1 and 3
    // The popup has to look at every group, yet must leave the current one as it was.
    const std::int64_t lastGroupBefore = TDM_V2x::currentCode(dm.GroupFavTable);
    const std::vector<GroupMenuItem> items = editor.favourites().TBXSubmenuItem2Popup();
    ASSERT_EQ(items.size(), 16u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].caption, "Group " + std::to_string(i + 1));
        EXPECT_EQ(items[i].enabled, i != 0 && i != 2) << i;
    }
    EXPECT_EQ(TDM_V2x::currentCode(dm.GroupFavTable), lastGroupBefore);

    editor.favourites().GrFavItemClick(items[1].groupCode);
    // 0x5 with bit 1 added is 7. The counter goes from 4 to 5 because it includes the radio
    // service R, while X becomes number 4 in the TV list.
    EXPECT_EQ(dm.ServiceTableFavIdx->asInteger(), 7);
    EXPECT_EQ(favCount[1], 5);
    EXPECT_TRUE(dm.isModified());
    // Shows the group afresh before its list is read.
    showGroup(1);
    // Last, though X stands before B, and numbered on from the list it joined.
    EXPECT_EQ(favourites(), list({"A 1", "B 2", "C 3", "X 4"}));
}

TEST_F(FavouritesTest, GroupClickForAMemberChangesNothing) {
    selectService("B");
    editor.favourites().GrFavItemClick(1);
    // An unknown group code must be ignored just as quietly as a membership that exists.
    editor.favourites().GrFavItemClick(99);  // no such group
    EXPECT_FALSE(dm.isModified());
    EXPECT_EQ(favCount[1], 4);
}

TEST_F(FavouritesTest, UpMovesTheFavouriteAndItsService) {
    selectFavourite("C");
    editor.favourites().UPItemClick();
    EXPECT_EQ(favourites(), list({"A 1", "C 2", "B 3"}));
    // The service goes next to the neighbour in the favourites list, not one place up in the
    // table. In the second move C passes X as well, because it is placed before A.
    EXPECT_EQ(services(), split("A X C B R"));  // C right before B
    EXPECT_TRUE(dm.isModified());
    editor.favourites().UPItemClick();  // the moved favourite is still current
    EXPECT_EQ(favourites(), list({"C 1", "A 2", "B 3"}));
    EXPECT_EQ(services(), split("C A X B R"));
    editor.favourites().DownItemClick();
    editor.favourites().DownItemClick();
    EXPECT_EQ(favourites(), list({"A 1", "B 2", "C 3"}));
    EXPECT_EQ(services(), split("A X B C R"));
}

TEST_F(FavouritesTest, MovesAtTheEndsOnlyRenumber) {
    selectFavourite("B");
    // Deleting the favourite B closes the gap in the numbers, but the service B stays where it is,
    // as the last check shows.
    editor.favourites().TBXItem6Click();
    EXPECT_EQ(favourites(), list({"A 1", "C 2"}));
    selectFavourite("C");
    // C is the last TV favourite, so it has nowhere to go, although the radio service R follows it
    // in the table.
    editor.favourites().DownItemClick();
    EXPECT_EQ(favourites(), list({"A 1", "C 2"}));
    selectFavourite("A");
    editor.favourites().UPItemClick();
    EXPECT_EQ(favourites(), list({"A 1", "C 2"}));
    EXPECT_EQ(services(), split("A X B C R"));
}

TEST_F(FavouritesTest, DraggingAFavouriteMovesItsServiceToo) {
    selectFavourite("A");
    // Mouse down remembers the current favourite, and mouse up drops it on the row that is current
    // by then. Dragged downwards, A lands behind the target C, and its service goes right behind
    // C's.
    editor.gridEvents().DBGridEh9MouseDown();
    selectFavourite("C");
    editor.gridEvents().DBGridEh9MouseUp();
    EXPECT_EQ(favourites(), list({"B 1", "C 2", "A 3"}));
    EXPECT_EQ(services(), split("X B C A R"));
    // The dragged favourite stays current, so the next mouse down picks up A again.
    EXPECT_EQ(dm.FavTable.valueOf(dm.FavTable.rowIdAt(dm.FavTable.visibleIndexOfCurrent()),
                                  dm.FavTable.field("SeviceName")),
              Value("A"));

    editor.gridEvents().DBGridEh9MouseDown();  // back up onto B
    selectFavourite("B");
    editor.gridEvents().DBGridEh9MouseUp();
    EXPECT_EQ(favourites(), list({"A 1", "B 2", "C 3"}));
    // Dragged upwards, it lands before the target. A returns to the place before B and not to its
    // first place before X, so the service order differs from the one at the start.
    EXPECT_EQ(services(), split("X A B C R"));

    markSaved();
    // Down and up on the same row move nothing and must not set the modified flag.
    editor.gridEvents().DBGridEh9MouseDown();  // a plain click
    editor.gridEvents().DBGridEh9MouseUp();
    EXPECT_FALSE(dm.isModified());
}

TEST_F(FavouritesTest, DeleteLowersTheCounterAndRenumbersTheList) {
    selectFavourite("B");
    editor.favourites().TBXItem6Click();
    EXPECT_EQ(favourites(), list({"A 1", "C 2"}));
    // The counter still includes R: four members less B.
    EXPECT_EQ(favCount[1], 3);
    EXPECT_EQ(favIdxOf("B"), 0);
    selectService("X");
    editor.favourites().GrFavItemClick(1);
    showGroup(1);
    EXPECT_EQ(favourites(), list({"A 1", "C 2", "X 3"}));
    editor.views().glPageControl2Change(1);
    // R was numbered 4 by the builder, after the TV services; renumbering gives the radio list its
    // own count from 1.
    EXPECT_EQ(favourites(), list({"R 1"}));  // the radio list counts apart

    // With no favourite shown there is none to delete, so neither counter may drop.
    dm.FavTable.setFilter("GroupFav_Code=5");  // nothing shown
    editor.favourites().TBXItem6Click();
    EXPECT_EQ(favCount[1], 4);
    EXPECT_EQ(favCount[5], 0);
}

TEST_F(FavouritesTest, DraggingAGroupRenumbersGroupsAndRebuildsBits) {
    selectService("X");
    editor.favourites().GrFavItemClick(4);  // group 5 gets X: bits 0, 2 and 4
    ASSERT_EQ(dm.ServiceTableFavIdx->asInteger(), 0x15);
    // The group with Code 4 is dropped on the one with Code 1. Codes stay with their groups and
    // favourites refer to codes, whereas the bits follow position, so they have to be rebuilt
    // after the move.
    dm.GroupFavTable.locate(*dm.GroupFavTableCode, 4);
    editor.gridEvents().DBGridEh6MouseDown();
    dm.GroupFavTable.locate(*dm.GroupFavTableCode, 1);
    editor.gridEvents().DBGridEh6MouseUp();

    EXPECT_EQ(shown(dm.GroupFavTable, *dm.GroupFavTableName)[1], "Group 5");
    EXPECT_EQ(shown(dm.GroupFavTable, *dm.GroupFavTableName)[2], "Group 2");
    std::vector<std::string> numbers;
    for (int n = 1; n <= 16; ++n)
        numbers.push_back(std::to_string(n));
    EXPECT_EQ(shown(dm.GroupFavTable, *dm.GroupFavTableN), numbers);
    // X is in the groups with codes 0, 2 and 4, now at positions 0, 3 and 1, which gives 0xB.
    EXPECT_EQ(favIdxOf("X"), 0x1 | 0x2 | 0x8);  // group 1, group 5 now second, group 3 now fourth
    EXPECT_EQ(favIdxOf("A"), 0x4);              // the former second group is third
    EXPECT_EQ(favIdxOf("R"), 0x4);
    EXPECT_EQ(dm.FavTable.filter(), "GroupFav_Code=4 and TypCh=1");  // the dragged group
}

TEST_F(FavouritesTest, PlainGroupClickKeepsReceiverBitsAndChangesNothing) {
    selectService("X");
    dm.ServiceTable.edit();
    // Bit 16 lies above the sixteen group bits and belongs to no favourite, so it must survive.
    // The low bits 0x5 agree with the favourites of X.
    dm.ServiceTableFavIdx->setValue(0x10005);
    dm.ServiceTable.post();
    markSaved();
    editor.gridEvents().DBGridEh6MouseDown();
    editor.gridEvents().DBGridEh6MouseUp();
    EXPECT_FALSE(dm.isModified());
    EXPECT_EQ(favIdxOf("X"), 0x10005);

    // A service whose bits disagree with its favourites, bit 31 set.
    selectService("C");
    dm.ServiceTable.edit();
    // The favourites put C in the group with Code 1 alone. The click replaces the low bits 0x9 by
    // 0x2 and keeps bit 31; the value is 64 bits wide, so that bit does not make it negative.
    dm.ServiceTableFavIdx->setValue(0x80000009LL);
    dm.ServiceTable.post();
    editor.gridEvents().DBGridEh6MouseDown();
    editor.gridEvents().DBGridEh6MouseUp();
    EXPECT_EQ(favIdxOf("C"), 0x80000002LL);
}

TEST_F(FavouritesTest, InsertKeyInAFavouritesGridAddsLikeTheSubmenu) {
    selectService("X");
    // The current service joins the group on show, and the list has it at once, without another
    // click on the group.
    EXPECT_TRUE(editor.keys().gridKeyPressed(Grid::DBGridEh9, GridKey::Insert));
    EXPECT_EQ(dm.ServiceTableFavIdx->asInteger(), 0x7);
    EXPECT_EQ(favourites(), list({"A 1", "B 2", "C 3", "X 4"}));
    markSaved();
    // Moving down past the last row must not add anything: the total stays at the six favourites
    // from the start plus the one just inserted.
    editor.keys().gridKeyPressed(Grid::DBGridEh7, GridKey::DownOnLastRow);
    EXPECT_FALSE(dm.isModified());
    EXPECT_EQ(dm.FavTable.totalCount(), 7);
}

TEST_F(FavouritesTest, RadioFavouritesAreNumberedApartAfterAMove) {
    editor.views().glPageControl2Change(1);
    EXPECT_EQ(favourites(), list({"R 4"}));
    // A single row cannot move, but the command still renumbers the list. The counter is not
    // touched by that.
    editor.favourites().UPItemClick();
    EXPECT_EQ(favourites(), list({"R 1"}));
    EXPECT_EQ(favCount[1], 4);
}

TEST_F(FavouritesTest, GroupClickWithoutAServiceStartsNoRow) {
    // No service has type 7, so there is no current one. Writing to the table then could start a
    // new row, which the check of its state would reveal.
    dm.ServiceTable.setFilter("TypCh=7");
    editor.favourites().GrFavItemClick(1);
    EXPECT_EQ(dm.ServiceTable.state(), TableState::Browse);
    EXPECT_EQ(dm.FavTable.totalCount(), 6);
    for (const GroupMenuItem& item : editor.favourites().TBXSubmenuItem2Popup())
        EXPECT_FALSE(item.enabled);
}

}  // namespace
}  // namespace mivora::testing
