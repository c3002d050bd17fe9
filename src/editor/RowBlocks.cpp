// Blocks of rows: the selected rows in place order, and the move of a block next to a row.
#include "editor/RowBlocks.h"

#include <algorithm>
#include <unordered_set>

namespace mivora {

std::vector<RowId> inPlaceOrder(const Table& table, const std::vector<RowId>& rows) {
    std::vector<std::pair<int, RowId>> placed;
    placed.reserve(rows.size());
    std::unordered_set<RowId> seen;
    for (RowId id : rows) {
        const int place = table.placeOfRow(id);
        if (place > 0 && seen.insert(id).second)
            placed.emplace_back(place, id);
    }
    std::sort(placed.begin(), placed.end());
    std::vector<RowId> ordered;
    ordered.reserve(placed.size());
    for (const auto& entry : placed)
        ordered.push_back(entry.second);
    return ordered;
}

// Each row is put right after the one before it, the first next to the anchor; the rows
// outside the block keep their order, so the block lands whole wherever its rows were.
// The moves are worked out on a copy of the order and made in one reorder of the table.
bool moveBlock(Table& table, const std::vector<RowId>& block, RowId anchor, bool after) {
    if (block.empty() || table.isSorted())
        return false;
    std::vector<RowId> order;
    order.reserve(static_cast<std::size_t>(table.totalCount()));
    for (RowId id : table.rows())
        order.push_back(id);
    auto placeOf = [&order](RowId id) {
        return static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin()) + 1;
    };
    std::vector<std::pair<int, int>> moves;
    moves.reserve(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int from = placeOf(block[i]);
        int to;
        if (i > 0)
            to = placeOf(block[i - 1]) + 1;
        else if (anchor == kNoRow)
            to = static_cast<int>(order.size()) + 1;
        else
            to = placeOf(anchor) + (after ? 1 : 0);
        if (from == to || from + 1 == to || from > static_cast<int>(order.size()))
            continue;
        moves.emplace_back(from, to);
        const auto source = order.begin() + (from - 1);
        const RowId moving = *source;
        order.erase(source);
        order.insert(order.begin() + (to > from ? to - 2 : to - 1), moving);
    }
    return !moves.empty() && table.moveRecords(moves) > 0;
}

}  // namespace mivora
