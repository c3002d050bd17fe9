#pragma once

#include "database/Table.h"

#include <vector>

namespace mivora {

// Reads every row of a table in its row order, whatever its filter, without moving
// its cursor, posting or changing anything: what the section writers and the dump see.
class RowReader {
public:
    explicit RowReader(const Table& table) : table_(table) {
        ids_.reserve(static_cast<std::size_t>(table.totalCount()));
        for (const RowId id : table.rows())
            ids_.push_back(id);
    }

    int rows() const { return static_cast<int>(ids_.size()); }
    // Places count from 1.
    void moveTo(int place) { id_ = ids_[static_cast<std::size_t>(place - 1)]; }

    Value operator[](const Field& field) const { return table_.valueOf(id_, field); }

private:
    const Table& table_;
    std::vector<RowId> ids_;
    RowId id_ = kNoRow;
};

}  // namespace mivora
