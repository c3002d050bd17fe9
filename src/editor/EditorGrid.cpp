/*
 * Links the main window's grids to their object names through one table that both directions
 * search in order; an unlisted grid gives an empty view and an unknown name gives no value.
 */
#include "editor/EditorGrid.h"

#include <array>
#include <utility>

namespace mivora {

namespace {

// The count is fixed: a new grid needs its own row and a higher number here.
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

}  // namespace mivora
