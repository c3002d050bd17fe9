/*
 * Orders channels, favourites and other list rows by sort keys or by the column sort on show, and
 * parses the text form of those keys. A key sort first turns each selected channel into a row of
 * integers, one pair per key, and then compares only those integers, so no table is read during
 * comparison. The sorted rows are dealt out to the places the selection already held, which leaves
 * other rows where they are. Functions that change tables post pending edits first, count the
 * changed places and open a command only when that count is not zero. Moving channels also
 * reorders and renumbers the favourites.
 */
#include "exchange/ChannelSort.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "editor/NaturalOrder.h"
#include "editor/RowBlocks.h"
#include "exchange/FavouriteOrder.h"
#include "exchange/MovePlan.h"
#include "fdu/FduDocument.h"
#include "textcoding/NameKey.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace mivora {

namespace {

// Place given to a channel outside the chosen group, larger than any place counted from the
// favourites.
constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max() / 2;

// Ranks of texts in natural order of their name keys; an empty key ranks last.
class TextRanks {
public:
    // Returns an index, not a rank: texts with the same name key share one index and therefore
    // tie. Every add must come before rank(), because rankOf reads an array built from the keys
    // known at that moment.
    std::size_t add(std::string_view text) {
        std::string key = nameKey(text);
        auto [it, added] = index_.try_emplace(std::move(key), keys_.size());
        // The key was moved into the map, so the copy for keys_ is taken from the map entry.
        if (added)
            keys_.push_back(it->first);
        return it->second;
    }
    void rank() { ranks_ = naturalTextRanks(keys_); }
    bool isEmpty(std::size_t i) const { return keys_[i].empty(); }
    std::int64_t rankOf(std::size_t i) const { return ranks_[i]; }

private:
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::string> keys_;
    std::vector<std::uint32_t> ranks_;
};

// Per service, per key: a value that goes last whatever the direction, and the value.
struct KeyColumns {
    // Twice the number of keys. With two keys the width is 4, so the pair for row 3, key 1 lies in
    // cells 14 and 15.
    std::size_t width = 0;
    std::vector<std::int64_t> cells;  // rows x (2 * keys)
};

// A null cell reads as 0, so a null code is looked up like code 0 and a null number sorts as 0.
std::int64_t integerOf(const Value& value) {
    return value.isNull() ? 0 : value.asInteger();
}

// Builds lookup maps from the satellite, transponder and favourite tables first, then fills one
// line of cells per entry of services, in the same order. Row i of the result therefore belongs to
// services[i], which sortedChannels relies on.
KeyColumns keyColumns(const TDM_V2x& dm, const std::vector<RowId>& services,
                      const std::vector<ChannelSortKey>& keys) {
    const Table& table = dm.ServiceTable;
    std::unordered_map<std::int64_t, double> usals;
    std::unordered_map<std::int64_t, std::int64_t> satellitePlace;
    int place = 0;
    for (RowId id : dm.SatelliteTable.rows()) {
        const std::int64_t code = integerOf(dm.SatelliteTable.valueOf(id, *dm.SatelliteTableCode));
        const Value position = dm.SatelliteTable.valueOf(id, *dm.SatelliteTableUSALS);
        usals[code] = position.isNull() ? 0.0 : position.asFloat();
        // Places count from 1 in the satellite table's current row order.
        satellitePlace[code] = ++place;
    }
    struct Transponder {
        std::int64_t freq = 0;
        std::int64_t polar = 0;
        // An index into networks, since ranks exist only after all the names have been added.
        std::size_t network = 0;
    };
    TextRanks names;
    TextRanks networks;
    std::unordered_map<std::int64_t, Transponder> transponders;
    const Field& netName = dm.TrTable.field("NetName");
    for (RowId id : dm.TrTable.rows())
        transponders[integerOf(dm.TrTable.valueOf(id, *dm.TrTableCode))] = {
            integerOf(dm.TrTable.valueOf(id, *dm.TrTableFreq)),
            integerOf(dm.TrTable.valueOf(id, *dm.TrTablePolar)),
            networks.add(dm.TrTable.storedText(id, netName))};
    // Must be added before rank(), so that a channel whose transponder is not found still has an
    // index to rank. Transponders with an empty network name share it.
    const std::size_t noNetwork = networks.add("");

    // Channel code to place within the group, for each group named by a key; a group named twice
    // is scanned once. The counter advances on every row of the group but the first row of a
    // channel wins: codes 7, 9, 7, 4 give 7 place 1, 9 place 2 and 4 place 4.
    std::unordered_map<std::int64_t, std::unordered_map<std::int64_t, std::int64_t>> groupPlace;
    for (const ChannelSortKey& key : keys)
        if (key.kind == SortKeyKind::Group && !groupPlace.count(key.groupCode)) {
            auto& places = groupPlace[key.groupCode];
            std::int64_t n = 0;
            for (RowId id : dm.FavTable.rows())
                if (dm.FavTable.valueOf(id, *dm.FavTableGroupFav_Code) == Value(key.groupCode))
                    places.try_emplace(integerOf(dm.FavTable.valueOf(id, *dm.FavTableService_Code)),
                                       ++n);
        }

    std::vector<std::size_t> nameIndex;
    nameIndex.reserve(services.size());
    for (RowId id : services)
        nameIndex.push_back(names.add(table.storedText(id, *dm.ServiceTableName)));
    // Both rankings wait until here because a rank depends on the full set of texts.
    names.rank();
    networks.rank();

    const Field& isCas = table.field("IsCas");
    KeyColumns columns;
    columns.width = 2 * keys.size();
    columns.cells.resize(services.size() * columns.width);
    for (std::size_t row = 0; row < services.size(); ++row) {
        const RowId id = services[row];
        const std::int64_t sat = integerOf(table.valueOf(id, *dm.ServiceTableSatIdx));
        const auto tp = transponders.find(integerOf(table.valueOf(id, *dm.ServiceTableTpIdx)));
        for (std::size_t k = 0; k < keys.size(); ++k) {
            std::int64_t last = 0;
            std::int64_t value = 0;
            switch (keys[k].kind) {
                case SortKeyKind::Name:
                    last = names.isEmpty(nameIndex[row]) ? 1 : 0;
                    value = names.rankOf(nameIndex[row]);
                    break;
                case SortKeyKind::Network: {
                    const std::size_t network =
                        tp == transponders.end() ? noNetwork : tp->second.network;
                    last = networks.isEmpty(network) ? 1 : 0;
                    value = networks.rankOf(network);
                    break;
                }
                case SortKeyKind::Satellite: {
                    // Negating puts larger positions first: 28.2 gives -282, 19.2 gives -192 and
                    // -0.8 gives 8. Rounding to tenths makes positions that differ only by
                    // floating-point noise tie, so the next key can decide.
                    const auto position = usals.find(sat);
                    last = position == usals.end() ? 1 : 0;
                    // East (positive) before west, in tenths of a degree.
                    value = position == usals.end() ? 0 : -std::llround(position->second * 10.0);
                    break;
                }
                case SortKeyKind::SatelliteList: {
                    const auto at = satellitePlace.find(sat);
                    last = at == satellitePlace.end() ? 1 : 0;
                    value = at == satellitePlace.end() ? 0 : at->second;
                    break;
                }
                case SortKeyKind::Frequency:
                    // The frequency takes the high part and the polarisation the two low bits, so
                    // polarisation only separates equal frequencies: 10744 with polar 1 gives
                    // 42977, while 10745 with polar 0 gives 42980.
                    last = tp == transponders.end() ? 1 : 0;
                    value =
                        tp == transponders.end() ? 0 : tp->second.freq * 4 + (tp->second.polar & 3);
                    break;
                case SortKeyKind::Sid:
                    value = integerOf(table.valueOf(id, *dm.ServiceTableSvcId));
                    break;
                case SortKeyKind::Number:
                    value = integerOf(table.valueOf(id, *dm.ServiceTableN));
                    break;
                case SortKeyKind::FreeToAir:
                    // Channels with IsCas false get 0 and so come first in ascending order.
                    value = table.valueOf(id, isCas).asBoolean() ? 1 : 0;
                    break;
                case SortKeyKind::Group: {
                    const auto& places = groupPlace[keys[k].groupCode];
                    const auto at = places.find(integerOf(table.valueOf(id, *dm.ServiceTableCode)));
                    value = at == places.end() ? kLast : at->second;
                    break;
                }
            }
            std::int64_t* cell = &columns.cells[row * columns.width + 2 * k];
            cell[0] = last;
            // Only the value is negated; the first cell is left alone, so rows marked 1 there stay
            // at the end in both directions. Ranks 0 and 5 become 0 and -5, which swaps them,
            // while an empty name remains behind both.
            cell[1] = keys[k].descending ? -value : value;
        }
    }
    return columns;
}

// The table's whole order with the places that `held` (in table order) hold given to
// `ordered`, a permutation of it.
std::vector<RowId> withHeldPlaces(const Table& table, const std::vector<RowId>& held,
                                  const std::vector<RowId>& ordered) {
    // Rows outside held keep their position, and each held position takes the next entry of
    // ordered. With table A B C D E, held B D E and ordered E B D, the result is A E C B D. Both
    // lists must have the same length, or ordered would be read past its end.
    const std::unordered_set<RowId> members(held.begin(), held.end());
    std::vector<RowId> target;
    target.reserve(static_cast<std::size_t>(table.totalCount()));
    std::size_t next = 0;
    for (RowId id : table.rows())
        target.push_back(members.count(id) ? ordered[next++] : id);
    return target;
}

// Counts positions whose occupant differs, not rows moved by hand: A B C becoming B C A counts 3.
// Both lists must be equally long.
int changedPlaces(const std::vector<RowId>& before, const std::vector<RowId>& after) {
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    return changed;
}

// After channels moved: the favourites as the saved file gives them, fresh numbers, and
// the moved rows in sight.
void channelsReordered(MainEditor& editor) {
    // The favourites are put in order before they are renumbered, so that the numbers follow the
    // new order.
    orderFavouritesAsLoaded(editor);
    editor.favourites().renumberFavouriteNumbers();
    editor.positions().rowMoved(editor.dm().ServiceTable);
}

}  // namespace

// Reads a comma-separated list such as "satellite,group=3:desc,name", where earlier keys weigh
// more. On failure it returns nullopt with error set; on success error is left untouched. Words
// are matched exactly, so a space after a comma makes the key unknown.
std::optional<std::vector<ChannelSortKey>> parseChannelSortKeys(const TDM_V2x& dm,
                                                                std::string_view text,
                                                                std::string& error) {
    static const std::pair<std::string_view, SortKeyKind> kNames[] = {
        {"name", SortKeyKind::Name},
        {"satellite", SortKeyKind::Satellite},
        {"satellite-list", SortKeyKind::SatelliteList},
        {"frequency", SortKeyKind::Frequency},
        {"sid", SortKeyKind::Sid},
        {"number", SortKeyKind::Number},
        {"fta", SortKeyKind::FreeToAir},
        {"network", SortKeyKind::Network},
        {"group", SortKeyKind::Group}};
    std::vector<ChannelSortKey> keys;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view word = text.substr(0, comma);
        // The rest after a final comma is empty and ends the loop, so "name," is accepted, whereas
        // "name,,sid" yields an empty word and fails.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        ChannelSortKey key;
        // The direction is cut off before the argument, so "group=3:desc" leaves "group=3" to be
        // split at the equals sign.
        if (const std::size_t colon = word.find(':'); colon != std::string_view::npos) {
            const std::string_view direction = word.substr(colon + 1);
            if (direction != "desc" && direction != "asc") {
                error = "unknown direction \"" + std::string(direction) + "\" (asc or desc)";
                return std::nullopt;
            }
            key.descending = direction == "desc";
            word = word.substr(0, colon);
        }
        std::string_view argument;
        if (const std::size_t equals = word.find('='); equals != std::string_view::npos) {
            argument = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const auto known = std::find_if(std::begin(kNames), std::end(kNames),
                                        [&](const auto& entry) { return entry.first == word; });
        // An argument is required for group and refused for the others: "group" and "name=3" both
        // fail, while "group=3" passes.
        if (known == std::end(kNames) ||
            (known->second == SortKeyKind::Group) == argument.empty()) {
            error = "unknown sort key \"" + std::string(word) +
                    "\" (name, satellite, satellite-list, frequency, sid, number, fta, "
                    "group=N, network)";
            return std::nullopt;
        }
        key.kind = known->second;
        if (key.kind == SortKeyKind::Group) {
            // Accepts values up to 999: a further digit after 100 or more gives -1, as does a
            // character that is not a digit. Later digits cannot bring it back above zero, since
            // -1 * 10 + 9 is still -1.
            std::int64_t number = 0;
            for (char c : argument)
                number = c >= '0' && c <= '9' && number < 100 ? number * 10 + (c - '0') : -1;
            const Table& groups = dm.GroupFavTable;
            for (RowId id : groups.rows())
                if (groups.valueOf(id, *dm.GroupFavTableN) == Value(number))
                    key.groupCode = groups.valueOf(id, *dm.GroupFavTableCode).asInteger();
            // Detects that no group matched, which relies on a new key starting with a negative
            // groupCode.
            if (key.groupCode < 0) {
                error = "no favourite group number " + std::string(argument);
                return std::nullopt;
            }
        }
        keys.push_back(key);
    }
    if (keys.empty()) {
        error = "no sort key given";
        return std::nullopt;
    }
    return keys;
}

// Returns the given rows in key order without changing any table. Rows equal on every key keep the
// order in which they were passed, so callers choose the tie order through services.
std::vector<RowId> sortedChannels(const TDM_V2x& dm, const std::vector<RowId>& services,
                                  const std::vector<ChannelSortKey>& keys) {
    const KeyColumns columns = keyColumns(dm, services, keys);
    std::vector<std::size_t> order(services.size());
    // Positions are sorted rather than row ids, because a position is what finds a row's cells.
    std::iota(order.begin(), order.end(), 0);
    const std::size_t width = columns.width;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::int64_t* x = &columns.cells[a * width];
        const std::int64_t* y = &columns.cells[b * width];
        // Compares pair by pair from the first key on; a later key counts only when all earlier
        // pairs are equal.
        return std::lexicographical_compare(x, x + width, y, y + width);
    });
    std::vector<RowId> sorted;
    sorted.reserve(services.size());
    for (std::size_t i : order)
        sorted.push_back(services[i]);
    return sorted;
}

// Returns the rows in the table's current order, which makes the result usable as the selection
// for a sort.
std::vector<RowId> channelsOfType(const TDM_V2x& dm, int typCh) {
    std::vector<RowId> rows;
    for (RowId id : dm.ServiceTable.rows())
        if (dm.ServiceTable.valueOf(id, *dm.ServiceTableTypCh) == Value(typCh))
            rows.push_back(id);
    return rows;
}

// Sorts the given channels among the places they already hold and returns how many of those places
// changed. Returns 0 without sorting when no key is given or a column sort is active.
int sortChannels(MainEditor& editor, const std::vector<RowId>& services,
                 const std::vector<ChannelSortKey>& keys) {
    TDM_V2x& dm = editor.dm();
    Table& table = dm.ServiceTable;
    postPendingEdits(dm);
    // While a column sort is on, rows() gives the sorted view rather than the underlying order, so
    // the held places could not be read from it.
    if (table.isSorted() || keys.empty())
        return 0;
    // withHeldPlaces needs the selection in table order, and this order also settles ties.
    const std::vector<RowId> held = inPlaceOrder(table, services);
    const std::vector<RowId> sorted = sortedChannels(dm, held, keys);
    const int changed = changedPlaces(held, sorted);
    if (changed == 0)
        return 0;
    // Opened only after the check for changes, so an order that is already right starts no
    // command.
    CommandScope command(dm.journal(), "Sort channels");
    {
        DetachedViews detached(dm);
        reorderRows(table, withHeldPlaces(table, held, sorted));
        channelsReordered(editor);
    }
    return changed;
}

// Sorts favourites by the keys of their channels and moves those channels within the channel list
// to match. The return value counts changed favourite places, not channel places.
int sortFavourites(MainEditor& editor, const std::vector<RowId>& favourites,
                   const std::vector<ChannelSortKey>& keys) {
    TDM_V2x& dm = editor.dm();
    postPendingEdits(dm);
    if (dm.ServiceTable.isSorted() || keys.empty())
        return 0;
    const std::vector<RowId> heldFavourites = inPlaceOrder(dm.FavTable, favourites);
    std::vector<RowId> services;
    std::unordered_map<RowId, RowId> favouriteOf;
    for (RowId favourite : heldFavourites) {
        const Value code = dm.FavTable.valueOf(favourite, *dm.FavTableService_Code);
        const RowId service =
            code.isNull() ? kNoRow : dm.ServiceTable.rowIdByCode(code.asInteger());
        // Only the first favourite of a channel takes part in the sort, since each channel may
        // appear once in services. A further favourite of the same channel joins those without a
        // channel after the sorted ones.
        if (service != kNoRow && favouriteOf.emplace(service, favourite).second)
            services.push_back(service);
    }
    const std::vector<RowId> sorted = sortedChannels(dm, services, keys);
    std::vector<RowId> sortedFavourites;
    for (RowId service : sorted)
        sortedFavourites.push_back(favouriteOf[service]);
    // Favourites without a channel keep their places at the end of the group's rows.
    for (RowId favourite : heldFavourites)
        if (std::find(sortedFavourites.begin(), sortedFavourites.end(), favourite) ==
            sortedFavourites.end())
            sortedFavourites.push_back(favourite);
    const int changed = changedPlaces(heldFavourites, sortedFavourites);
    if (changed == 0)
        return 0;
    CommandScope command(dm.journal(), "Sort favourites");
    {
        DetachedViews detached(dm);
        // The channels trade only the places they hold in the channel list, which can be in a
        // different order from the favourites. Both tables are reordered because channelsReordered
        // then arranges the favourites as loading the saved file would.
        const std::vector<RowId> heldServices = inPlaceOrder(dm.ServiceTable, services);
        reorderRows(dm.ServiceTable, withHeldPlaces(dm.ServiceTable, heldServices, sorted));
        reorderRows(dm.FavTable, withHeldPlaces(dm.FavTable, heldFavourites, sortedFavourites));
        channelsReordered(editor);
    }
    return changed;
}

// Turns the order shown by a column sort into the table's own order and removes the sort. Returns
// the number of changed places; 0 can also mean that the grid is not sortable or had no sort.
int keepSortedOrder(MainEditor& editor, Grid grid) {
    if (!ColumnSorting::isSortable(grid))
        return 0;
    TDM_V2x& dm = editor.dm();
    Table& table = editor.tableOf(grid);
    postPendingEdits(dm);
    if (!table.isSorted())
        return 0;
    // TV and radio channels share one table, so for it only rows of the grid's own type are
    // rearranged. Other tables keep every row and ignore type.
    const bool channels = &table == &dm.ServiceTable;
    const Value type(grid == Grid::SVC_Rd_Grid ? 0 : 1);
    auto kept = [&](RowId id) {
        return !channels || table.valueOf(id, *dm.ServiceTableTypCh) == type;
    };
    // Must be read before clearSort, after which rows() no longer gives the sorted order. With
    // stored order t1 r1 t2 and sorted view r1 t2 t1, the TV grid has shown t2 t1 and held t1 t2,
    // which gives t2 r1 t1.
    std::vector<RowId> shown;
    for (RowId id : table.rows())
        if (kept(id))
            shown.push_back(id);
    const RowId current = table.currentRowId();
    // The sort is cleared even when the order turns out to be unchanged and the function returns
    // 0.
    editor.sorting().clearSort(grid);
    std::vector<RowId> held;
    for (RowId id : table.rows())
        if (kept(id))
            held.push_back(id);
    const int changed = changedPlaces(held, shown);
    if (changed == 0)
        return 0;
    CommandScope command(dm.journal(), "Keep sorted order");
    {
        DetachedViews detached(dm);
        reorderRows(table, withHeldPlaces(table, held, shown));
        // Selects again the row that was current before the sort was cleared and the rows were
        // moved.
        if (current != kNoRow)
            table.makeCurrent(current);
        // Only channel moves affect favourite order and numbers; for another table it is enough to
        // report the moved row.
        if (channels)
            channelsReordered(editor);
        else
            editor.positions().rowMoved(table);
    }
    return changed;
}

}  // namespace mivora
