/*
 * Keeps the title markers of the sortable grids in step with the order of their tables. A title
 * click steps one marker, rebuilds the table's whole sort-field list from the marked columns and
 * then sorts. The markers live here, while the list and direction live in the table, which is why
 * a later re-sort needs no markers.
 */
#include "editor/ColumnSorting.h"

#include "database/TDM_V2x.h"

namespace mivora {

bool ColumnSorting::isSortable(Grid grid) {
    return grid == Grid::SatDBGrid || grid == Grid::TpDBGrid || grid == Grid::SVC_TVGridEh ||
           grid == Grid::SVC_Rd_Grid;
}

GridSortMarkers& ColumnSorting::markersOf(Grid grid) {
    return sortMarkers_[grid];
}

void ColumnSorting::TpDBGridTitleClick(Grid grid, const std::string& column) {
    if (!isSortable(grid))
        return;
    Table& table = gridTable(dm_, grid);
    // Checked before any marker changes, so a column the table lacks leaves the present sort as it
    // was.
    if (!table.findField(column))
        return;
    // The channel grids share one table: the other grid's markers would no
    // longer describe its order.
    if (grid == Grid::SVC_TVGridEh)
        markersOf(Grid::SVC_Rd_Grid).clear();
    else if (grid == Grid::SVC_Rd_Grid)
        markersOf(Grid::SVC_TVGridEh).clear();

    GridSortMarkers& markers = markersOf(grid);
    // The direction is set for the table, not per column; when the step yields none, the table
    // keeps its previous one.
    if (const std::optional<bool> descending = markers.step(column))
        table.setSortDescending(*descending);

    // A marked Name followed by a lookup column with key field SatIdx gives "Name;SatIdx".
    std::string sortFields;
    for (const std::string& marked : markers.markedColumns()) {
        const Field& field = table.field(marked);
        if (!sortFields.empty())
            sortFields += ';';
        sortFields += field.kind() == FieldKind::Lookup ? field.def().keyField : marked;
    }
    table.setSortFields(sortFields);
    table.sortDefault();
}

SortMarker ColumnSorting::sortMarker(Grid grid, const std::string& column) const {
    // Looked up with find(), since operator[] would add an entry and cannot be used in a const
    // method.
    auto it = sortMarkers_.find(grid);
    return it == sortMarkers_.end() ? SortMarker::None : it->second.marker(column);
}

std::vector<std::string> ColumnSorting::markedColumns(Grid grid) const {
    auto it = sortMarkers_.find(grid);
    return it == sortMarkers_.end() ? std::vector<std::string>() : it->second.markedColumns();
}

void ColumnSorting::clearSort(Grid grid) {
    if (!isSortable(grid))
        return;
    markersOf(grid).clear();
    if (grid == Grid::SVC_TVGridEh || grid == Grid::SVC_Rd_Grid) {
        markersOf(Grid::SVC_TVGridEh).clear();
        markersOf(Grid::SVC_Rd_Grid).clear();
    }
    Table& table = gridTable(dm_, grid);
    table.setSortFields("");
    table.sortDefault();
}

void ColumnSorting::reapplySorts() {
    for (Table* table : {&dm_.SatelliteTable, &dm_.TrTable, &dm_.ServiceTable})
        if (!table->sortFields().empty())
            table->sortDefault();
}

}  // namespace mivora
