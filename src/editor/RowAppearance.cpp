/*
 * Decides for each grid whether a row is drawn bold, from one field of the row at that visible
 * index. Satellites need a usable LNB number, LNBs and transponders a true Used field, channels at
 * least one favourite group. Grids outside the switch have no bold rows.
 */
#include "editor/RowAppearance.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteBits.h"

namespace mivora {

namespace {

// LnbTable holds at most 67 configurations; 255 names none.
constexpr std::int64_t kLnbLimit = 67;

}  // namespace

bool RowAppearance::isRowBold(Grid grid, int visibleRow) const {
    switch (grid) {
        case Grid::SatDBGrid: {
            const Value lnb = dm_.SatelliteTable.valueOf(dm_.SatelliteTable.rowIdAt(visibleRow),
                                                         *dm_.SatelliteTableLnb_Index);
            // Null is ruled out before the number is read. Of the rest, 0 to 66 are bold, while 67
            // and 255 are not.
            return !lnb.isNull() && lnb.asInteger() >= 0 && lnb.asInteger() < kLnbLimit;
        }
        case Grid::LNBDBGrid:
            return dm_.LnbTable
                .valueOf(dm_.LnbTable.rowIdAt(visibleRow), dm_.LnbTable.field("Used"))
                .asBoolean();
        case Grid::TpDBGrid:
            return dm_.TrTable.valueOf(dm_.TrTable.rowIdAt(visibleRow), *dm_.TrTableUsed)
                .asBoolean();
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid: {
            // Bits 16 to 31 are receiver data, not groups.
            const auto favIdx = static_cast<std::uint32_t>(
                dm_.ServiceTable
                    .valueOf(dm_.ServiceTable.rowIdAt(visibleRow), *dm_.ServiceTableFavIdx)
                    .asInteger());
            // One bit within the mask is enough, whichever group it belongs to.
            return (favIdx & kGroupMask) != 0;
        }
        default:
            return false;
    }
}

}  // namespace mivora
