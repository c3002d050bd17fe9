#pragma once

#include "database/Table.h"

namespace mivora {

// Reads every row of a table in its row order, whatever its filter, without moving
// its cursor, posting or changing anything: what the section writers and the dump see.
class RowReader {
public:
    explicit RowReader(const Table& table) : table_(table) {}

    int rows() const { return table_.totalCount(); }
    // Places count from 1.
    void moveTo(int place) { place_ = place; }

    Value operator[](const Field& field) const { return table_.valueAtPlace(place_, field); }

private:
    const Table& table_;
    int place_ = 1;
};

}  // namespace mivora
