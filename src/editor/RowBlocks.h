#pragma once

#include "database/TDM_V2x.h"

#include <vector>

namespace mivora {

// The rows of the table among the ids, each once, in place order.
std::vector<RowId> inPlaceOrder(const Table& table, const std::vector<RowId>& rows);

// Moves the block (in place order) next to the anchor, keeping its order: after it or
// before it, at the end without an anchor. False when nothing moved, also while the
// table is sorted.
bool moveBlock(Table& table, const std::vector<RowId>& block, RowId anchor, bool after);

}  // namespace mivora
