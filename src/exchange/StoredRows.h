#pragma once

#include "database/Table.h"

#include <vector>

namespace mivora {

// Calls visit(place, values) for every row of the table in its current order
// with the row's stored values, without moving the cursor. Reading by place
// would search the order for every field; this walks it once.
template <typename Visit>
void forEachStoredRow(const Table& table, Visit&& visit) {
    int place = 0;
    for (RowId id : table.rows()) {
        ++place;
        if (const std::optional<std::vector<Value>> values = table.storedValues(id))
            visit(place, *values);
    }
}

inline const Value& storedValue(const std::vector<Value>& values, const Field& field) {
    return values[static_cast<std::size_t>(field.index())];
}

}  // namespace mivora
