#pragma once

#include "database/Table.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mivora {

// The moves (Table::moveRecord places: the row at `from` lands before the
// row standing at `to`) that turn the current order of Codes into the target
// order, a permutation of it. The rows of one longest run already in target
// order stay; each other row goes right after its predecessor in the target.
// O(n log n).
std::vector<std::pair<int, int>> movePlan(const std::vector<std::int64_t>& current,
                                          const std::vector<std::int64_t>& target);

// Brings the table's rows into the target order with the fewest moves of the move rule;
// the rows moved. The target names every row once, by Code or by identity.
std::size_t reorderByCode(Table& table, const Field& codeField,
                          const std::vector<std::int64_t>& target);
std::size_t reorderRows(Table& table, const std::vector<RowId>& target);

}  // namespace mivora
