#pragma once

#include "database/Table.h"

#include <span>
#include <utility>
#include <vector>

namespace mivora {

// Values of one record as a reader decoded them, field by field.
using ReadValues = std::span<const std::pair<Field*, Value>>;

// The stored values of a row a load appends as it stands, set field by field;
// the fields left out stay null, as in a new record no rule writes.
class LoadedRow {
public:
    explicit LoadedRow(const Table& table) : values_(table.fields().size()) {}

    LoadedRow& set(ReadValues read) {
        for (const auto& [field, value] : read)
            set(*field, value);
        return *this;
    }
    LoadedRow& set(const Field& field, Value value) {
        values_[static_cast<std::size_t>(field.index())] = std::move(value);
        return *this;
    }
    Value& operator[](const Field& field) {
        return values_[static_cast<std::size_t>(field.index())];
    }
    std::vector<Value>& values() { return values_; }
    std::vector<Value> take() { return std::move(values_); }

private:
    std::vector<Value> values_;
};

// A new row through the insert rules and the post rules, as a row-by-row load makes it.
inline void appendThroughRules(Table& table, ReadValues read) {
    table.append();
    for (const auto& [field, value] : read)
        field->setValue(value);
    table.post();
}

// Room for the rows the first section of a table states; later sections grow it as
// appends do, so that many small sections cost no more than one large one.
inline void reserveRows(Table& table, std::size_t rows) {
    if (table.totalCount() == 0)
        table.reserve(rows);
}

}  // namespace mivora
