/*
 * Links each grid to its object name and to the table it shows. Both name lookups scan one shared
 * list, so the two directions cannot disagree.
 */
#include "editor/EditorGrid.h"

#include "database/TDM_V2x.h"

#include <array>
#include <utility>

namespace mivora {

namespace {

// The size must equal the number of entries: a spare element would pair the first grid with an
// empty name, and gridFromName("") would then find it.
constexpr std::array<std::pair<Grid, std::string_view>, 9> kGridNames{{
    {Grid::SatDBGrid, "SatDBGrid"},
    {Grid::LNBDBGrid, "LNBDBGrid"},
    {Grid::TpDBGrid, "TpDBGrid"},
    {Grid::SVC_TVGridEh, "SVC_TVGridEh"},
    {Grid::SVC_Rd_Grid, "SVC_Rd_Grid"},
    {Grid::DBGridEh6, "DBGridEh6"},
    {Grid::DBGridEh9, "DBGridEh9"},
    {Grid::DBGridEh7, "DBGridEh7"},
    {Grid::DBGridEh1, "DBGridEh1"},
}};

}  // namespace

std::string_view gridName(Grid grid) {
    for (const auto& [g, name] : kGridNames)
        if (g == grid)
            return name;
    return {};
}

std::optional<Grid> gridFromName(std::string_view objectName) {
    for (const auto& [g, name] : kGridNames)
        if (name == objectName)
            return g;
    return std::nullopt;
}

Table& gridTable(TDM_V2x& dm, Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return dm.SatelliteTable;
        case Grid::LNBDBGrid:
            return dm.LnbTable;
        case Grid::TpDBGrid:
            return dm.TrTable;
        // Grids that share a table also share its sort order and filter.
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return dm.ServiceTable;
        case Grid::DBGridEh6:
            return dm.GroupFavTable;
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            return dm.FavTable;
        // Leaves the switch for the final return, which gives AlarmTable.
        case Grid::DBGridEh1:
            break;
    }
    return dm.AlarmTable;
}

}  // namespace mivora
