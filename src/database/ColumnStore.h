#pragma once

#include "database/Field.h"
#include "database/UninitialisedAllocator.h"
#include "database/Value.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mivora {

// The stored values of a table's rows, typed: integers, times and dates as
// plain numbers (32 bits until a value of the field needs 64), flags as bytes,
// floats as doubles, texts as byte strings in one buffer per field, nulls in a
// bit set per field. The 32-bit integers and the flags of a row sit side by
// side (one block per row), so that a row is written in a few places rather than
// one per field. Rows are slots numbered from 0; a slot is only reused when the
// table gives it back. A value written is brought to its field's type as
// Field::coerce does (texts cut to the field's size).
class ColumnStore {
public:
    using Slot = std::uint32_t;
    class RowImage;

    // Forgets every slot and takes the fields' types; the memory goes in one go.
    void define(const std::vector<std::unique_ptr<Field>>& fields);
    void clear();
    void swap(ColumnStore& other) noexcept;
    void reserve(std::size_t rows);

    // A new slot holding the values (one per field; those without a column are ignored).
    Slot appendRow(const std::vector<Value>& values);
    Slot appendRow(const RowImage& row);
    void clearSlot(Slot slot);  // back to every field null

    bool isNull(Slot slot, int field) const;
    Value get(Slot slot, int field) const;
    // The text without a copy; valid until the column is written again. Empty
    // for a null or for a field that is not a text.
    std::string_view text(Slot slot, int field) const;
    bool equals(Slot slot, int field, const Value& value) const;
    void set(Slot slot, int field, const Value& value);

    // Every field of the row (null for the fields without a column).
    std::vector<Value> row(Slot slot) const;
    void setRow(Slot slot, const std::vector<Value>& values);
    void setRow(Slot slot, const RowImage& row);

private:
    enum class Kind : std::uint8_t { None, Integer, Float, Boolean, Text };

public:
    // Where a field's value goes in a row image, worked out once for the many
    // rows a loader sets it in.
    struct FieldPlace {
        int field = 0;
        Kind kind = Kind::None;
        std::uint32_t lane = 0;  // of the integers or flags
        std::uint32_t word = 0;  // of the null bits
        std::uint64_t bit = 0;
    };
    FieldPlace placeOf(int field) const;

private:
    struct TextRef {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Column {
        Kind kind = Kind::None;
        bool wide = false;          // integers in wideValues rather than in the row blocks
        std::size_t lane = 0;       // place in the row's block of integers or flags
        std::size_t textLimit = 0;  // bytes a text keeps; 0: no limit
        std::vector<std::uint64_t> nulls;
        std::vector<std::int64_t> wideValues;
        std::vector<double> floats;
        std::vector<TextRef> texts;
        std::string bytes;
        std::size_t garbage = 0;  // bytes no text refers to any more
    };

    std::int32_t& narrow(const Column& c, Slot slot) {
        return integers_[slot * integerLanes_ + c.lane];
    }
    std::int32_t narrow(const Column& c, Slot slot) const {
        return integers_[slot * integerLanes_ + c.lane];
    }
    std::int64_t integer(const Column& c, Slot slot) const {
        return c.wide ? c.wideValues[slot] : narrow(c, slot);
    }
    std::uint8_t& flag(const Column& c, Slot slot) { return flags_[slot * flagLanes_ + c.lane]; }
    std::uint8_t flag(const Column& c, Slot slot) const {
        return flags_[slot * flagLanes_ + c.lane];
    }
    static bool nullBit(const Column& c, Slot slot) {
        return (c.nulls[slot >> 6] >> (slot & 63)) & 1u;
    }
    static void setNullBit(Column& c, Slot slot, bool null) {
        const std::uint64_t bit = std::uint64_t(1) << (slot & 63);
        if (null)
            c.nulls[slot >> 6] |= bit;
        else
            c.nulls[slot >> 6] &= ~bit;
    }
    static bool fitsNarrow(std::int64_t v) {
        return v >= std::numeric_limits<std::int32_t>::min() &&
               v <= std::numeric_limits<std::int32_t>::max();
    }
    Slot newSlot() {
        const std::size_t next = slots_ + 1;
        if ((slots_ & 63) == 0 || integers_.size() < next * integerLanes_ ||
            flags_.size() < next * flagLanes_)
            return growForSlot();
        return static_cast<Slot>(slots_++);
    }
    Slot growForSlot();
    void widen(Column& c);
    void appendInteger(Column& c, Slot slot, std::int64_t value);
    static void putText(Column& c, Slot slot, const Value& value);
    static void putText(Column& c, Slot slot, std::string_view text);
    static void appendText(Column& c, std::string_view text);
    static TextRef storeText(Column& c, std::string_view text);
    static void dropText(Column& c, Slot slot);
    static void compactTexts(Column& c);

    std::vector<Column> columns_;
    std::vector<std::size_t> stored_;  // the fields with a column
    std::vector<std::size_t> integerColumns_;
    std::vector<std::size_t> flagColumns_;
    std::vector<std::size_t> otherColumns_;
    std::vector<std::int32_t, UninitialisedAllocator<std::int32_t>> integers_;  // a block per slot
    std::size_t integerLanes_ = 0;
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> flags_;
    std::size_t flagLanes_ = 0;
    std::size_t slots_ = 0;
    std::size_t wideColumns_ = 0;
    bool reserved_ = false;              // memory taken ahead of any slot
    std::unique_ptr<RowImage> scratch_;  // for appendRow of Values
};

// The values of a row to come, put together field by field in the store's own
// layout, so that a loader writes numbers and texts without making a Value of
// each (a row of Values is stored through one as well). Every field starts
// null. A value of another type than its field's is brought to it as
// Field::coerce does. Made for one store (or one of the same fields);
// reusable after clear().
class ColumnStore::RowImage {
public:
    explicit RowImage(const ColumnStore& store);
    // Texts are viewed where they are, some in the image itself: a copy would view the original's.
    RowImage(const RowImage&) = delete;
    RowImage& operator=(const RowImage&) = delete;
    RowImage(RowImage&&) = default;
    RowImage& operator=(RowImage&&) = default;

    void setInteger(int field, std::int64_t value) { setInteger(placeOf(field), value); }
    void setInteger(const FieldPlace& p, std::int64_t value) {
        if (p.kind != Kind::Integer || !fitsNarrow(value) || laneWide_[p.lane])
            return setIntegerOtherwise(p.field, value);
        narrow_[p.lane] = static_cast<std::int32_t>(value);
        markSet(p);
    }
    void setFlag(int field, bool value) { setFlag(placeOf(field), value); }
    void setFlag(const FieldPlace& p, bool value) {
        if (p.kind != Kind::Boolean)
            return set(p.field, Value(value));
        flags_[p.lane] = value ? 1 : 0;
        markSet(p);
    }
    void setText(int field, std::string_view text) { setText(placeOf(field), text); }
    void setText(const FieldPlace& p, std::string_view text);
    // The text is not copied: it is read where it is when the row is stored
    // (or read back), so it must last until then.
    void setLastingText(const FieldPlace& p, std::string_view text);
    void set(int field, const Value& value);
    void set(const FieldPlace& p, const Value& value) { set(p.field, value); }
    void setNull(int field);
    void clear();

    bool isNull(int field) const {
        return (nullWords_[static_cast<std::size_t>(field) >> 6] >> (field & 63)) & 1u;
    }
    Value get(int field) const;
    // The integer of an integer field that is not null; false for any other.
    bool integerAt(int field, std::int64_t& value) const {
        const FieldPlace& p = placeOf(field);
        if (p.kind != Kind::Integer || isNull(field))
            return false;
        value = laneValue(p.lane);
        return true;
    }

private:
    friend class ColumnStore;

    const FieldPlace& placeOf(int field) const { return places_[static_cast<std::size_t>(field)]; }
    void setIntegerOtherwise(int field, std::int64_t value);
    // A lane holds its value in 32 bits, or 0 there and the value in wide_.
    void putInteger(std::uint32_t lane, std::int64_t value) {
        const bool wide = !fitsNarrow(value);
        narrow_[lane] = wide ? 0 : static_cast<std::int32_t>(value);
        if (wide || laneWide_[lane]) {
            wideLanes_ += static_cast<std::size_t>(wide) - laneWide_[lane];
            laneWide_[lane] = wide ? 1 : 0;
            wide_[lane] = value;
        }
    }
    std::int64_t laneValue(std::uint32_t lane) const {
        return laneWide_[lane] ? wide_[lane] : narrow_[lane];
    }
    void markSet(const FieldPlace& p) { nullWords_[p.word] &= ~p.bit; }

    std::vector<FieldPlace> places_;      // by field
    std::vector<std::int32_t> narrow_;    // by integer lane; 0 where null
    std::vector<std::int64_t> wide_;      // by integer lane, where laneWide_
    std::vector<std::uint8_t> laneWide_;  // by integer lane
    std::size_t wideLanes_ = 0;
    std::vector<std::uint8_t> flags_;         // by flag lane; 0 where null
    std::vector<double> floats_;              // by field
    std::vector<std::string_view> texts_;     // by field: in owned_, or lasting elsewhere
    std::vector<std::string> owned_;          // by field
    std::vector<std::uint64_t> nullWords_;    // a bit per field
    std::vector<std::uint64_t> storedWords_;  // a bit per field with a column
};

}  // namespace mivora
