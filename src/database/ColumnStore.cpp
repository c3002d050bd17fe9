#include "database/ColumnStore.h"

#include "database/DatabaseError.h"

#include <limits>

namespace mivora {

void ColumnStore::define(const std::vector<std::unique_ptr<Field>>& fields) {
    std::vector<Column> columns(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = *fields[i];
        if (!f.isStored())
            continue;
        switch (f.type()) {
            case FieldType::Integer:
            case FieldType::AutoIncrement:
            case FieldType::Time:
            case FieldType::Date:
                columns[i].kind = Kind::Integer;
                break;
            case FieldType::Float:
                columns[i].kind = Kind::Float;
                break;
            case FieldType::Boolean:
                columns[i].kind = Kind::Boolean;
                break;
            case FieldType::Text:
                columns[i].kind = Kind::Text;
                break;
        }
    }
    columns_ = std::move(columns);
    slots_ = 0;
}

void ColumnStore::clear() {
    for (Column& c : columns_) {
        Column empty;
        empty.kind = c.kind;
        c = std::move(empty);
    }
    slots_ = 0;
}

void ColumnStore::swap(ColumnStore& other) noexcept {
    columns_.swap(other.columns_);
    std::swap(slots_, other.slots_);
}

void ColumnStore::reserve(std::size_t rows) {
    for (Column& c : columns_) {
        if (c.kind == Kind::None)
            continue;
        c.nulls.reserve((rows + 63) / 64);
        switch (c.kind) {
            case Kind::Integer:
                if (c.wide)
                    c.wideValues.reserve(rows);
                else
                    c.narrow.reserve(rows);
                break;
            case Kind::Float:
                c.floats.reserve(rows);
                break;
            case Kind::Boolean:
                c.flags.reserve(rows);
                break;
            case Kind::Text:
                c.texts.reserve(rows);
                break;
            case Kind::None:
                break;
        }
    }
}

ColumnStore::Slot ColumnStore::addSlot() {
    if (slots_ >= std::numeric_limits<Slot>::max())
        throw DatabaseError("a table cannot hold more rows");
    const Slot slot = static_cast<Slot>(slots_++);
    for (Column& c : columns_) {
        if (c.kind == Kind::None)
            continue;
        if ((slot & 63) == 0)
            c.nulls.push_back(0);
        setNullBit(c, slot, true);
        switch (c.kind) {
            case Kind::Integer:
                if (c.wide)
                    c.wideValues.push_back(0);
                else
                    c.narrow.push_back(0);
                break;
            case Kind::Float:
                c.floats.push_back(0);
                break;
            case Kind::Boolean:
                c.flags.push_back(0);
                break;
            case Kind::Text:
                c.texts.push_back({});
                break;
            case Kind::None:
                break;
        }
    }
    return slot;
}

void ColumnStore::clearSlot(Slot slot) {
    for (Column& c : columns_) {
        if (c.kind == Kind::None)
            continue;
        if (c.kind == Kind::Text)
            dropText(c, slot);
        setNullBit(c, slot, true);
    }
}

void ColumnStore::setNullBit(Column& c, Slot slot, bool null) {
    const std::uint64_t bit = std::uint64_t(1) << (slot & 63);
    if (null)
        c.nulls[slot >> 6] |= bit;
    else
        c.nulls[slot >> 6] &= ~bit;
}

bool ColumnStore::isNull(Slot slot, int field) const {
    const Column& c = columns_[static_cast<std::size_t>(field)];
    return c.kind == Kind::None || nullBit(c, slot);
}

Value ColumnStore::get(Slot slot, int field) const {
    const Column& c = columns_[static_cast<std::size_t>(field)];
    if (c.kind == Kind::None || nullBit(c, slot))
        return {};
    switch (c.kind) {
        case Kind::Integer:
            return Value(c.wide ? c.wideValues[slot] : static_cast<std::int64_t>(c.narrow[slot]));
        case Kind::Float:
            return Value(c.floats[slot]);
        case Kind::Boolean:
            return Value(c.flags[slot] != 0);
        case Kind::Text: {
            const TextRef ref = c.texts[slot];
            return Value(std::string(c.bytes.data() + ref.offset, ref.length));
        }
        case Kind::None:
            break;
    }
    return {};
}

std::string_view ColumnStore::text(Slot slot, int field) const {
    const Column& c = columns_[static_cast<std::size_t>(field)];
    if (c.kind != Kind::Text || nullBit(c, slot))
        return {};
    const TextRef ref = c.texts[slot];
    return std::string_view(c.bytes.data() + ref.offset, ref.length);
}

bool ColumnStore::equals(Slot slot, int field, const Value& value) const {
    const Column& c = columns_[static_cast<std::size_t>(field)];
    const bool null = c.kind == Kind::None || nullBit(c, slot);
    if (null || value.isNull())
        return null && value.isNull();
    switch (c.kind) {
        case Kind::Integer:
            return value.isInteger() &&
                   value.asInteger() ==
                       (c.wide ? c.wideValues[slot] : static_cast<std::int64_t>(c.narrow[slot]));
        case Kind::Float:
            return value.isFloat() && value.asFloat() == c.floats[slot];
        case Kind::Boolean:
            return value.isBoolean() && value.asBoolean() == (c.flags[slot] != 0);
        case Kind::Text: {
            const std::string* s = value.textIf();
            return s && std::string_view(*s) == text(slot, field);
        }
        case Kind::None:
            break;
    }
    return false;
}

void ColumnStore::widen(Column& c) {
    c.wideValues.assign(c.narrow.begin(), c.narrow.end());
    std::vector<std::int32_t>().swap(c.narrow);
    c.wide = true;
}

void ColumnStore::set(Slot slot, int field, const Value& value) {
    Column& c = columns_[static_cast<std::size_t>(field)];
    if (c.kind == Kind::None)
        return;
    if (c.kind == Kind::Text)
        dropText(c, slot);
    if (value.isNull()) {
        setNullBit(c, slot, true);
        return;
    }
    setNullBit(c, slot, false);
    switch (c.kind) {
        case Kind::Integer: {
            const std::int64_t v = value.asInteger();
            if (!c.wide && (v < std::numeric_limits<std::int32_t>::min() ||
                            v > std::numeric_limits<std::int32_t>::max()))
                widen(c);
            if (c.wide)
                c.wideValues[slot] = v;
            else
                c.narrow[slot] = static_cast<std::int32_t>(v);
            break;
        }
        case Kind::Float:
            c.floats[slot] = value.asFloat();
            break;
        case Kind::Boolean:
            c.flags[slot] = value.asBoolean() ? 1 : 0;
            break;
        case Kind::Text:
            if (const std::string* s = value.textIf())
                putText(c, slot, *s);
            else
                putText(c, slot, value.asText());
            break;
        case Kind::None:
            break;
    }
}

void ColumnStore::dropText(Column& c, Slot slot) {
    TextRef& ref = c.texts[slot];
    c.garbage += ref.length;
    ref = {};
}

void ColumnStore::putText(Column& c, Slot slot, std::string_view text) {
    if (c.garbage > 4096 && c.garbage > c.bytes.size() / 2)
        compactTexts(c);
    if (c.bytes.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw DatabaseError("a table cannot hold more text");
    c.texts[slot] = {static_cast<std::uint32_t>(c.bytes.size()),
                     static_cast<std::uint32_t>(text.size())};
    c.bytes.append(text);
}

// Edits leave the old bytes behind; once they are half the buffer, the live
// texts are copied into a fresh one.
void ColumnStore::compactTexts(Column& c) {
    std::string bytes;
    bytes.reserve(c.bytes.size() - c.garbage);
    for (TextRef& ref : c.texts) {
        const std::uint32_t offset = static_cast<std::uint32_t>(bytes.size());
        bytes.append(c.bytes, ref.offset, ref.length);
        ref.offset = ref.length == 0 ? 0 : offset;
    }
    c.bytes = std::move(bytes);
    c.garbage = 0;
}

std::vector<Value> ColumnStore::row(Slot slot) const {
    std::vector<Value> values(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].kind != Kind::None)
            values[i] = get(slot, static_cast<int>(i));
    return values;
}

void ColumnStore::setRow(Slot slot, const std::vector<Value>& values) {
    for (std::size_t i = 0; i < columns_.size() && i < values.size(); ++i)
        set(slot, static_cast<int>(i), values[i]);
}

}  // namespace mivora
