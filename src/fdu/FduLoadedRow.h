#pragma once

#include "database/Table.h"

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace mivora {

// Values of one record as a reader decoded them, field by field.
using ReadValues = std::span<const std::pair<Field*, Value>>;

// A field with its place in the row, looked up once for a whole section, so
// that a reader setting thousands of rows does not ask the field each time.
struct LoadField {
    LoadField(Field& f) : field(&f), place(f.table().imagePlace(f)) {}
    operator Field&() const { return *field; }
    Field* field;
    ColumnStore::FieldPlace place;
};

// The stored values of a row a load appends as it stands, set field by field
// into the table's own layout; the fields left out stay null, as in a new
// record no rule writes. One object serves row after row: clear() between them.
class LoadedRow {
public:
    explicit LoadedRow(const Table& table) : image_(table.rowImage()) {}

    LoadedRow& set(ReadValues read) {
        for (const auto& [field, value] : read)
            set(*field, value);
        return *this;
    }
    // Numbers, flags and texts go in as they are; any other value is brought
    // to the field's type.
    template <typename V>
    LoadedRow& set(const Field& field, V&& value) {
        put(field.index(), std::forward<V>(value));
        return *this;
    }
    template <typename V>
    LoadedRow& set(const LoadField& field, V&& value) {
        put(field.place, std::forward<V>(value));
        return *this;
    }
    // A text kept where it is, read again when the row is appended; it must last until then.
    LoadedRow& setLasting(const LoadField& field, std::string_view text) {
        image_.setLastingText(field.place, text);
        return *this;
    }
    void clear() { image_.clear(); }

    Value operator[](const Field& field) const { return image_.get(field.index()); }
    const ColumnStore::RowImage& image() const { return image_; }

private:
    // A target is a field's index, or its place worked out beforehand.
    template <typename Target>
    void put(const Target& target, const Value& value) {
        image_.set(target, value);
    }
    template <typename Target, std::integral Number>
    requires(!std::same_as<Number, bool>) void put(const Target& target, Number value) {
        image_.setInteger(target, static_cast<std::int64_t>(value));
    }
    template <typename Target>
    void put(const Target& target, bool value) {
        image_.setFlag(target, value);
    }
    template <typename Target>
    void put(const Target& target, std::string_view text) {
        image_.setText(target, text);
    }
    template <typename Target>
    void put(const Target& target, const std::string& text) {
        image_.setText(target, std::string_view(text));
    }
    template <typename Target>
    void put(const Target& target, const char* text) {
        image_.setText(target, std::string_view(text));
    }

    ColumnStore::RowImage image_;
};

// A new row through the insert rules and the post rules, as a row-by-row load makes it.
inline void appendThroughRules(Table& table, ReadValues read) {
    table.append();
    for (const auto& [field, value] : read)
        field->setValue(value);
    table.post();
}

// The same for a row put together as a loaded row: every stored field is set.
inline void appendThroughRules(Table& table, const LoadedRow& row) {
    table.append();
    for (const auto& field : table.fields())
        if (field->isStored())
            field->setValue(row[*field]);
    table.post();
}

// Room for the rows the first section of a table states; later sections grow it as
// appends do, so that many small sections cost no more than one large one.
inline void reserveRows(Table& table, std::size_t rows) {
    if (table.totalCount() == 0)
        table.reserve(rows);
}

// Appends count rows as fill(i, row) gives them, each starting with every field
// null; the last goes through the insert rules, which leave the status panel and
// the cursor as a row-by-row load does.
template <typename Fill>
void appendRowsHeldBack(Table& table, std::size_t count, Fill&& fill) {
    if (count == 0)
        return;
    reserveRows(table, count);
    LoadedRow row(table);
    for (std::size_t i = 0; i < count; ++i) {
        row.clear();
        fill(i, row);
        if (i + 1 < count)
            table.appendLoaded(row.image());
        else
            appendThroughRules(table, row);
    }
}

}  // namespace mivora
