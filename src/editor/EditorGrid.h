#pragma once

#include <optional>
#include <string_view>

namespace mivora {

class TDM_V2x;
class Table;

// The data-bound grids of the main window, named as their objectName.
enum class Grid {
    SatDBGrid,     // SatelliteTable
    LNBDBGrid,     // LnbTable
    TpDBGrid,      // TrTable
    SVC_TVGridEh,  // ServiceTable, TV page
    SVC_Rd_Grid,   // ServiceTable, radio page
    DBGridEh6,     // GroupFavTable
    DBGridEh9,     // FavTable, inner TV page
    DBGridEh7,     // FavTable, inner radio page
    DBGridEh1,     // AlarmTable
};

// Keyboard operations a grid may turn into a change of rows.
enum class GridKey {
    Insert,         // Ins
    DownOnLastRow,  // Down arrow while the last row is current
    CtrlDelete,     // Ctrl+Del
};

std::string_view gridName(Grid grid);
std::optional<Grid> gridFromName(std::string_view objectName);

// The table a grid shows.
Table& gridTable(TDM_V2x& dm, Grid grid);

}  // namespace mivora
