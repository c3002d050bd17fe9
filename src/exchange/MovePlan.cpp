#include "exchange/MovePlan.h"

#include "exchange/LongestRun.h"
#include "exchange/StoredRows.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace mivora {

namespace {

// Counts of present keys, with prefix sums.
class Fenwick {
public:
    explicit Fenwick(std::size_t size) : tree_(size + 1, 0) {}
    void add(std::size_t index, int delta) {
        for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += delta;
    }
    int countThrough(std::size_t index) const {
        int sum = 0;
        for (std::size_t i = index + 1; i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }

private:
    std::vector<int> tree_;
};

}  // namespace

// While the plan is made, a row's place follows from a key: a row not yet
// placed keeps its current position; a placed row stands right after the
// nearest row of the kept run before it in the target (its anchor), among
// the placed rows of that anchor in target order. Every key is known up
// front, so places are counts in one Fenwick tree over the sorted keys.
std::vector<std::pair<int, int>> movePlan(const std::vector<std::int64_t>& current,
                                          const std::vector<std::int64_t>& target) {
    const std::size_t n = target.size();
    std::unordered_map<std::int64_t, int> positionOf;
    positionOf.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i)
        positionOf[current[i]] = static_cast<int>(i);
    std::vector<int> position(n);  // current position of target[i]
    for (std::size_t i = 0; i < n; ++i)
        position[i] = positionOf.at(target[i]);
    const std::vector<bool> kept = longestIncreasingRun(position);

    using Key = std::tuple<int, int, int>;  // position, 0 own / 1 placed, target index
    std::vector<Key> keys;
    keys.reserve(2 * n);
    std::vector<Key> placedKey(n);
    int anchor = -1;
    for (std::size_t i = 0; i < n; ++i) {
        keys.emplace_back(position[i], 0, 0);
        if (kept[i]) {
            anchor = position[i];
            continue;
        }
        placedKey[i] = Key{anchor, 1, static_cast<int>(i)};
        keys.push_back(placedKey[i]);
    }
    std::sort(keys.begin(), keys.end());
    auto rank = [&](const Key& key) {
        return static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), key) -
                                        keys.begin());
    };
    Fenwick present(keys.size());
    std::vector<std::size_t> keyOf(n);  // the key a row stands at now
    for (std::size_t i = 0; i < n; ++i) {
        keyOf[i] = rank(Key{position[i], 0, 0});
        present.add(keyOf[i], 1);
    }

    std::vector<std::pair<int, int>> moves;
    for (std::size_t i = 0; i < n; ++i) {
        if (kept[i])
            continue;
        const int from = present.countThrough(keyOf[i]);
        const int after = i == 0 ? 0 : present.countThrough(keyOf[i - 1]);
        if (from != after + 1)
            moves.emplace_back(from, after + 1);
        present.add(keyOf[i], -1);
        keyOf[i] = rank(placedKey[i]);
        present.add(keyOf[i], 1);
    }
    return moves;
}

std::size_t reorderByCode(Table& table, const Field& codeField,
                          const std::vector<std::int64_t>& target) {
    std::vector<std::int64_t> order;
    order.reserve(target.size());
    forEachStoredRow(table, [&](int, const std::vector<Value>& row) {
        order.push_back(storedValue(row, codeField).asInteger());
    });
    if (order == target)
        return 0;
    return static_cast<std::size_t>(table.moveRecords(movePlan(order, target)));
}

std::size_t reorderRows(Table& table, const std::vector<RowId>& target) {
    std::vector<std::int64_t> order;
    order.reserve(target.size());
    for (RowId id : table.rows())
        order.push_back(static_cast<std::int64_t>(id));
    std::vector<std::int64_t> wanted(target.begin(), target.end());
    if (order == wanted)
        return 0;
    return static_cast<std::size_t>(table.moveRecords(movePlan(order, wanted)));
}

}  // namespace mivora
