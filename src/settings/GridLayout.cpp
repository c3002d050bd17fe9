/*
 * Saves and restores the column layouts of grids as one comma-separated list per column. Writing
 * stores seven numbers, while reading takes back just the first two and leaves the rest of each
 * layout as it was. Indexes read from the file may repeat, so visualColumnOrder turns them into a
 * usable order afterwards.
 */
#include "settings/GridLayout.h"

#include "settings/IniFile.h"
#include "settings/IniValues.h"

#include <algorithm>
#include <numeric>

namespace mivora {

std::string gridColumnKey(const StoredGrid& grid, std::string_view fieldName) {
    std::string key(grid.gridName);
    key += '.';
    key += fieldName;
    return key;
}

void writeGridLayout(IniFile& file, const StoredGrid& grid,
                     const std::vector<StoredGridColumn>& columns) {
    // Erasing first keeps keys of columns that no longer exist from lingering.
    file.eraseSection(grid.section);
    for (const StoredGridColumn& column : columns) {
        const GridColumnLayout& layout = column.layout;
        // The order of the numbers is the file format, and readGridLayout relies on index and
        // width coming first. A default layout gives "0,64,0,1,0,7,0".
        file.writeString(
            grid.section, gridColumnKey(grid, column.fieldName),
            ini::formatIntegerList({layout.index, layout.width, static_cast<int>(layout.sortMarker),
                                    layout.visible ? 1 : 0, layout.sortRank, layout.dropDownRows,
                                    layout.dropDownWidth}));
    }
}

void readGridLayout(const IniFile& file, const StoredGrid& grid,
                    std::vector<StoredGridColumn>& columns) {
    const int columnCount = static_cast<int>(columns.size());
    for (StoredGridColumn& column : columns) {
        const auto text = file.value(grid.section, gridColumnKey(grid, column.fieldName));
        if (!text) {
            continue;
        }
        const auto numbers = ini::parseIntegerList(*text);
        // The list has at least one entry even for empty text, so numbers[0] exists. With 5
        // columns, indexes 0 to 4 are accepted and 5 leaves the present index alone.
        if (const auto index = numbers[0]; index && *index >= 0 && *index < columnCount) {
            column.layout.index = *index;
        }
        if (numbers.size() > 1) {
            if (const auto width = numbers[1];
                width && *width >= ini::kExtents.lowest && *width <= ini::kExtents.highest) {
                column.layout.width = *width;
            }
        }
    }
}

std::vector<std::size_t> visualColumnOrder(const std::vector<StoredGridColumn>& columns) {
    std::vector<std::size_t> order(columns.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indexes 2, 0, 1 give the order 1, 2, 0: the column at position 1 comes first.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return columns[a].layout.index < columns[b].layout.index;
    });
    return order;
}

}  // namespace mivora
