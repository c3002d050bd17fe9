#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

class IniFile;

// A grid whose column layout the settings file keeps, in a section of its own.
struct StoredGrid {
    std::string_view gridName;
    std::string_view section;
};

// In the order they are restored when the window is shown and saved when it closes.
inline constexpr std::array<StoredGrid, 5> kStoredGrids{{
    {"SatDBGrid", "Sat"},
    {"LNBDBGrid", "LNB"},
    {"TpDBGrid", "Tp"},
    {"SVC_TVGridEh", "SVC_Ch"},
    {"SVC_Rd_Grid", "SVC_R"},
}};

enum class StoredSortMarker { None = 0, Descending = 1, Ascending = 2 };

struct GridColumnLayout {
    int index = 0;   // visual position
    int width = 64;  // pixels
    StoredSortMarker sortMarker = StoredSortMarker::None;
    bool visible = true;
    int sortRank = 0;  // place among the sort-marked columns; 0 when unmarked
    int dropDownRows = 7;
    int dropDownWidth = 0;
    friend bool operator==(const GridColumnLayout&, const GridColumnLayout&) = default;
};

struct StoredGridColumn {
    std::string fieldName;
    GridColumnLayout layout;
    friend bool operator==(const StoredGridColumn&, const StoredGridColumn&) = default;
};

// "<grid name>.<field name>"
std::string gridColumnKey(const StoredGrid& grid, std::string_view fieldName);

// Erases the grid's section, then writes one key per column: index, width, sort
// marker, visibility, sort rank, drop-down rows, drop-down width.
void writeGridLayout(IniFile& file, const StoredGrid& grid,
                     const std::vector<StoredGridColumn>& columns);

// Takes only the index and the width, each where it can be read; an index outside the
// grid or a negative width cannot.
void readGridLayout(const IniFile& file, const StoredGrid& grid,
                    std::vector<StoredGridColumn>& columns);

// Positions in `columns` listed in the order their indexes put them; ties keep the
// present order, so duplicates from a hand-edited file still give every column once.
std::vector<std::size_t> visualColumnOrder(const std::vector<StoredGridColumn>& columns);

}  // namespace mivora
