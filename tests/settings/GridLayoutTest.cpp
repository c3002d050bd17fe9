/*
 * Checks how the column layout of a grid is stored in an INI section and read back. Writing
 * replaces the grid's section with one line of seven numbers per column. Reading starts from
 * columns that already have a layout and overrides only an index or a width that is usable.
 * visualColumnOrder then turns the indexes into the order on screen.
 */
#include "settings/GridLayout.h"
#include "settings/IniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mivora {
namespace {

using ::testing::ElementsAre;

constexpr StoredGrid kSatGrid = kStoredGrids[0];

// Every call gives fresh columns with the indexes 0, 1 and 2, which also serve as the unchanged
// values to compare with.
std::vector<StoredGridColumn> satelliteColumns() {
    return {
        {"N", {.index = 0, .width = 40}},
        {"Name", {.index = 1, .width = 180}},
        {"USALS", {.index = 2, .width = 70}},
    };
}

TEST(GridLayout, ColumnOrderAndWidthsSurviveASave) {
    std::vector<StoredGridColumn> saved = satelliteColumns();
    // The numbers are written in the order of these fields. Ascending becomes 2 and the false for
    // visible becomes 0, which gives "2,35,2,0,1,9,120".
    saved[0].layout = {2, 35, StoredSortMarker::Ascending, false, 1, 9, 120};
    saved[1].layout.index = 0;
    saved[2].layout.index = 1;

    IniFile file;
    writeGridLayout(file, kSatGrid, saved);
    EXPECT_EQ(file.value("Sat", "SatDBGrid.N"), "2,35,2,0,1,9,120");
    EXPECT_THAT(file.keys("Sat"), ElementsAre("SatDBGrid.N", "SatDBGrid.Name", "SatDBGrid.USALS"));

    IniFile reread;
    reread.loadFromBytes(file.toBytes());
    std::vector<StoredGridColumn> restored = satelliteColumns();
    readGridLayout(reread, kSatGrid, restored);
    EXPECT_EQ(restored[0].layout.index, 2);
    EXPECT_EQ(restored[0].layout.width, 35);
    // Only index and width are taken back.
    EXPECT_EQ(restored[0].layout.sortMarker, StoredSortMarker::None);
    EXPECT_TRUE(restored[0].layout.visible);
    // The result lists column numbers by position. N has index 2, Name 0 and USALS 1, so Name
    // comes first, then USALS, then N: 1, 2, 0.
    EXPECT_THAT(visualColumnOrder(restored), ElementsAre(1, 2, 0));
}

TEST(GridLayout, WritingErasesTheSectionFirst) {
    IniFile file;
    file.loadFromBytes("[Sat]\nSatDBGrid.Removed=0,10,0,1,0,7,0\n[Tp]\nTpDBGrid.N=0,1,0,1,0,7,0\n");
    // Erasing first removes lines of columns that no longer exist. It stops at the grid's own
    // section, so the Tp line stays.
    writeGridLayout(file, kSatGrid, satelliteColumns());
    EXPECT_FALSE(file.value("Sat", "SatDBGrid.Removed"));
    EXPECT_TRUE(file.value("Tp", "TpDBGrid.N"));
}

TEST(GridLayout, UnreadableNumbersKeepTheColumnsValues) {
    struct Case {
        const char* value;
        int index;
        int width;
    };
    // The column starts at index 1, width 180, in a grid of three columns.
    const Case cases[] = {
        {"2,90,0,1,0,7,0", 2, 90},
        {"abc,90", 1, 90},
        {"2,wide", 2, 180},
        {"", 1, 180},
        {"3,50", 1, 50},
        {"-1,-5", 1, 180},
        {"0", 0, 180},
        {",,,", 1, 180},
        {" 2 , 95 ,x", 2, 95},
        {"2,2147483647", 2, 180},
        {"2,16384", 2, 16384},
        {"2,16385", 2, 180},
    };
    // Index and width are judged separately, so one bad number does not spoil the other. An index
    // must be 0 to 2 here, and a width of 16384 is still taken while 16385 is not. Blanks around a
    // number are ignored, and so is text after the second field.
    for (const Case& c : cases) {
        IniFile file;
        file.writeString("Sat", "SatDBGrid.Name", c.value);
        std::vector<StoredGridColumn> columns = satelliteColumns();
        readGridLayout(file, kSatGrid, columns);
        EXPECT_EQ(columns[1].layout.index, c.index) << '"' << c.value << '"';
        EXPECT_EQ(columns[1].layout.width, c.width) << '"' << c.value << '"';
        EXPECT_EQ(columns[0].layout, satelliteColumns()[0].layout);  // no key: unchanged
    }
}

TEST(GridLayout, DuplicateIndexesStillShowEveryColumnOnce) {
    std::vector<StoredGridColumn> columns = satelliteColumns();
    columns[0].layout.index = 1;
    columns[1].layout.index = 1;
    columns[2].layout.index = 0;
    // Column 2 has the lowest index and comes first. Columns 0 and 1 share index 1 and keep their
    // own order.
    EXPECT_THAT(visualColumnOrder(columns), ElementsAre(2, 0, 1));
}

}  // namespace
}  // namespace mivora
