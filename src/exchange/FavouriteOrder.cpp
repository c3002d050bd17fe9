/*
 * Sorts the favourites by a key built from their service and group, then renumbers them. The
 * services are ranked and the group numbers collected first, each favourite gets its key from
 * these two maps, and the sorted codes drive the reordering. Numbers and group counters come last,
 * because they depend on the final order.
 */
#include "exchange/FavouriteOrder.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/MovePlan.h"
#include "exchange/StoredRows.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace mivora {

namespace {

constexpr std::size_t kGroupBits = 16;

}  // namespace

// Favourites in the order a load of the saved file gives: by service, TV
// before radio, each in list order, then by group; numbered per group.
void orderFavouritesAsLoaded(MainEditor& editor) {
    TDM_V2x& dm = editor.dm();
    const Table& services = dm.ServiceTable;
    std::unordered_map<std::int64_t, std::tuple<int, int>> serviceKey;
    serviceKey.reserve(static_cast<std::size_t>(services.totalCount()));
    // Each type has its own count, so the services radio A, TV B, TV C get the keys {1,1}, {0,1}
    // and {0,2}, and sort as B, C, A.
    int tv = 0, radio = 0, other = 0;
    forEachStoredRow(services, [&](int, const std::vector<Value>& row) {
        const Value& typCh = storedValue(row, *dm.ServiceTableTypCh);
        const std::int64_t code = storedValue(row, *dm.ServiceTableCode).asInteger();
        if (typCh == Value(1))
            serviceKey[code] = {0, ++tv};
        else if (typCh == Value(0))
            serviceKey[code] = {1, ++radio};
        else
            serviceKey[code] = {2, ++other};
    });
    const Table& groups = dm.GroupFavTable;
    // Maps a group's code to its N, since favourites refer to the code but are sorted by the
    // number.
    std::unordered_map<std::int64_t, std::int64_t> groupNumber;
    for (int place = 1; place <= groups.totalCount(); ++place)
        groupNumber[groups.valueOf(groups.rowIdAtPlace(place), *dm.GroupFavTableCode).asInteger()] =
            groups.valueOf(groups.rowIdAtPlace(place), *dm.GroupFavTableN).asInteger();

    Table& favourites = dm.FavTable;
    struct Row {
        std::tuple<int, int, std::int64_t, int> key;  // type, list place, group, place
        std::int64_t code;
        std::int64_t group;
    };
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(favourites.totalCount()));
    forEachStoredRow(favourites, [&](int place, const std::vector<Value>& row) {
        const std::int64_t group = storedValue(row, *dm.FavTableGroupFav_Code).asInteger();
        const std::int64_t code = storedValue(row, *dm.FavTableCode).asInteger();
        auto key = serviceKey.find(storedValue(row, *dm.FavTableService_Code).asInteger());
        auto number = groupNumber.find(group);
        if (key == serviceKey.end()) {
            // Rows whose service is gone keep their order at the end.
            rows.push_back({{3, 0, 0, place}, code, group});
            return;
        }
        // A favourite whose group is not found gets 17, which puts it behind the same service's
        // entries in groups numbered up to 16.
        const std::int64_t n =
            number == groupNumber.end() ? std::int64_t{kGroupBits} + 1 : number->second;
        rows.push_back(
            {{std::get<0>(key->second), std::get<1>(key->second), n, place}, code, group});
    });
    // The place as last part makes every key different, so the result is fixed although std::sort
    // is not stable.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    std::vector<std::int64_t> target;
    target.reserve(rows.size());
    for (const Row& row : rows)
        target.push_back(row.code);
    reorderByCode(favourites, *dm.FavTableCode, target);

    std::unordered_map<std::int64_t, int> count;
    // Rows are found by code because their places have just changed. The count rises before use,
    // so numbering starts at 1 in each group.
    for (const Row& row : rows)
        favourites.setValueOf(favourites.rowIdByCode(row.code), *dm.FavTableN, ++count[row.group]);
    FavouriteCounters counters = editor.favCount();
    // The index g is compared with the group code, not with its N; groups without favourites get
    // 0.
    for (std::size_t g = 0; g < counters.size(); ++g) {
        auto it = count.find(static_cast<std::int64_t>(g));
        counters[g] = it == count.end() ? 0 : it->second;
    }
}

}  // namespace mivora
