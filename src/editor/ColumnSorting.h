#pragma once

#include "editor/EditorGrid.h"
#include "editor/SortMarkers.h"

#include <map>
#include <string>
#include <vector>

namespace mivora {

class TDM_V2x;

// Sorting by column titles of SatDBGrid, TpDBGrid and the channel grids: each grid's
// markers and the sort-field list of its table.
class ColumnSorting {
public:
    explicit ColumnSorting(TDM_V2x& dm) : dm_(dm) {}

    static bool isSortable(Grid grid);
    // column: the column's field name (a lookup column sorts by its key field).
    void TpDBGridTitleClick(Grid grid, const std::string& column);
    SortMarker sortMarker(Grid grid, const std::string& column) const;
    std::vector<std::string> markedColumns(Grid grid) const;
    // The grid's markers go (for a channel grid, the other one's too) and its table shows
    // its row order again.
    void clearSort(Grid grid);
    // Sorts again every table whose grid shows markers (after a load has
    // refilled the tables in row order).
    void reapplySorts();

private:
    GridSortMarkers& markersOf(Grid grid);

    TDM_V2x& dm_;
    std::map<Grid, GridSortMarkers> sortMarkers_;
};

}  // namespace mivora
