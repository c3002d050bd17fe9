// Filling a favourite group from the channel lists: dropped channels and picked ones.
#include "editor/FavouriteBits.h"
#include "editor/SelectionCommands.h"

namespace mivora {

// Membership is read from the services' bits and not from the favourites, so the bits must be up
// to date. A group without a bit gives an empty list, as if nothing were left to add.
std::vector<RowId> SelectionCommands::servicesOutsideGroup(std::int64_t groupCode,
                                                           int typCh) const {
    const Table& services = dm_.ServiceTable;
    const std::uint32_t mask = groupBit(dm_.GroupFavTable.storedValue(
        dm_.GroupFavTable.rowIdByCode(groupCode), *dm_.GroupFavTableN));
    if (mask == 0)
        return {};
    std::vector<RowId> outside;
    for (RowId id : services.rows()) {
        if (!(services.valueOf(id, *dm_.ServiceTableTypCh) == Value(typCh)))
            continue;
        const Value bits = services.valueOf(id, *dm_.ServiceTableFavIdx);
        if (bits.isNull() || (static_cast<std::uint32_t>(bits.asInteger()) & mask) == 0)
            outside.push_back(id);
    }
    return outside;
}

int SelectionCommands::addServicesToGroupAt(const std::vector<RowId>& services,
                                            std::int64_t groupCode, RowId before) {
    Table& favourites = dm_.FavTable;
    if (favourites.isEditing())
        favourites.post();
    // The target row counts only if it still exists and belongs to this group; otherwise the new
    // favourites stay at the end.
    const bool placed = before != kNoRow && favourites.containsRow(before) &&
                        favourites.valueOf(before, *dm_.FavTableGroupFav_Code) == Value(groupCode);
    CommandScope command(dm_.journal(), "Add channels to favourite group");
    const int added = addServicesToGroup(services, groupCode);
    if (added == 0 || !placed)
        return added;
    // The new favourites are the last rows of the table, in the order of their services.
    std::vector<RowId> fresh;
    for (RowId id : favourites.rows())
        fresh.push_back(id);
    // Keeps the last rows only: with 10 favourites of which 3 were added, the first 7 are erased
    // and the 3 new ones go before the target.
    fresh.erase(fresh.begin(), fresh.end() - added);
    dropFavourites(fresh, before);
    return added;
}

}  // namespace mivora
