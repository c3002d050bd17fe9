#pragma once

#include "database/Table.h"
#include "editor/EditorGrid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

class MainEditor;
class TDM_V2x;

// What a list can be sorted by once. Name and network compare as people read them (the
// name key in natural order: case folded, numbers by value, ё as е, selector bytes
// ignored), empty names last; satellites by position from east to west, or by the order
// of the satellite list; frequency then polarisation; SID; the current number; free-to-air
// before scrambled; the members of a favourite group first, in the group's order.
enum class SortKeyKind {
    Name,
    Satellite,
    SatelliteList,
    Frequency,
    Sid,
    Number,
    FreeToAir,
    Group,
    Network
};

struct ChannelSortKey {
    SortKeyKind kind = SortKeyKind::Name;
    bool descending = false;
    std::int64_t groupCode = -1;  // Group: the group's Code
};

// Keys as the command line gives them: "name,satellite:desc,group=2,..." (name, satellite,
// satellite-list, frequency, sid, number, fta, group=N with N the group's number 1 to 16,
// network; ":desc" or ":asc" after any). Nothing, with the reason in error, when a key is unknown.
std::optional<std::vector<ChannelSortKey>> parseChannelSortKeys(const TDM_V2x& dm,
                                                                std::string_view text,
                                                                std::string& error);

// The services in the keys' order; ties keep the order they come in.
std::vector<RowId> sortedChannels(const TDM_V2x& dm, const std::vector<RowId>& services,
                                  const std::vector<ChannelSortKey>& keys);

// The services of a type (TypCh 1 TV, 0 radio), in list order.
std::vector<RowId> channelsOfType(const TDM_V2x& dm, int typCh);

// Sort once: the services take the places they hold now in the keys' order, so that TV and
// radio never interleave and the rows left out stay where they are; the favourites follow
// as the saved file gives them, and the numbers are renumbered. One undo step; nothing
// (and no step) when the order is the same, or while the list is sorted by column titles.
// The rows that changed place.
int sortChannels(MainEditor& editor, const std::vector<RowId>& services,
                 const std::vector<ChannelSortKey>& keys);

// The same for favourites of one group and type (FavTable rows): their channels take the
// places those channels hold, in the new order, so that the order survives saving.
int sortFavourites(MainEditor& editor, const std::vector<RowId>& favourites,
                   const std::vector<ChannelSortKey>& keys);

// "Keep this order": while a grid is sorted by its column titles, the order it shows
// becomes the list's order (for a channel grid, the channels of its type in the places
// they hold) and its markers are cleared. One undo step; the rows that changed place.
int keepSortedOrder(MainEditor& editor, Grid grid);

}  // namespace mivora
