/*
 * Keeps a table's values by column kind, with 32-bit integers and flags packed into one block per
 * slot and the other kinds in vectors per column. define() fixes the layout: it gives integer and
 * flag columns their lanes, on which the block arithmetic and the row images rest. A new row is
 * put together in a RowImage, then appendRow takes a slot, copies the blocks whole and corrects
 * nulls and wide integers. Later reads and edits go through get, text and set by slot and field,
 * and look at the null bit before the value. Texts are appended to one buffer per column; replaced
 * bytes are counted as garbage and squeezed out by a later write.
 */
#include "database/ColumnStore.h"

#include "database/DatabaseError.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace mivora {

// Columns are indexed by field number, so a field that is not stored still takes an entry, of
// Kind::None. Redefining drops every row.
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
                // The limit counts bytes; a size of zero or less becomes 0, which storeText takes
                // as no limit.
                columns[i].kind = Kind::Text;
                columns[i].textLimit = f.size() > 0 ? static_cast<std::size_t>(f.size()) : 0;
                break;
        }
    }
    columns_ = std::move(columns);
    stored_.clear();
    integerColumns_.clear();
    flagColumns_.clear();
    otherColumns_.clear();
    integerLanes_ = flagLanes_ = 0;
    // Lanes are numbered separately for integers and flags. Fields Integer, Text, Boolean, Date
    // give integer lanes 0 and 1 and flag lane 0; with integerLanes_ at 2, the date of slot 3 is
    // integers_[3 * 2 + 1], element 7.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        if (c.kind != Kind::None)
            stored_.push_back(i);
        if (c.kind == Kind::Integer)
            integerColumns_.push_back(i);
        else if (c.kind == Kind::Boolean)
            flagColumns_.push_back(i);
        else if (c.kind != Kind::None)
            otherColumns_.push_back(i);
        if (c.kind == Kind::Integer)
            c.lane = integerLanes_++;
        else if (c.kind == Kind::Boolean)
            c.lane = flagLanes_++;
    }
    // Swapping with an empty temporary releases the capacity, which the vector's own clear() would
    // keep.
    decltype(integers_)().swap(integers_);
    decltype(flags_)().swap(flags_);
    slots_ = 0;
    wideColumns_ = 0;
    reserved_ = false;
    scratch_.reset();  // made for the old layout
}

void ColumnStore::clear() {
    if (slots_ == 0 && !reserved_)
        return;  // nothing to give back: loads empty every table, most already empty
    reserved_ = false;
    // The layout outlives the rows: kind, lane and text limit are carried over, so scratch_ still
    // fits. The fresh Column also resets wide, so integers start again in the row blocks.
    for (Column& c : columns_) {
        Column empty;
        empty.kind = c.kind;
        empty.lane = c.lane;
        empty.textLimit = c.textLimit;
        c = std::move(empty);
    }
    decltype(integers_)().swap(integers_);
    decltype(flags_)().swap(flags_);
    slots_ = 0;
    wideColumns_ = 0;
}

void ColumnStore::swap(ColumnStore& other) noexcept {
    columns_.swap(other.columns_);
    stored_.swap(other.stored_);
    integerColumns_.swap(other.integerColumns_);
    flagColumns_.swap(other.flagColumns_);
    otherColumns_.swap(other.otherColumns_);
    integers_.swap(other.integers_);
    std::swap(integerLanes_, other.integerLanes_);
    flags_.swap(other.flags_);
    std::swap(flagLanes_, other.flagLanes_);
    std::swap(slots_, other.slots_);
    std::swap(wideColumns_, other.wideColumns_);
    std::swap(reserved_, other.reserved_);
    // The images go along with the layouts they were sized for. An image holds no reference back
    // to its store, so exchanging the pointers is enough.
    scratch_.swap(other.scratch_);
}

// Takes memory without adding slots. The shared blocks are resized, since newSlot compares their
// size with the slots needed, while the per-column vectors are merely reserved because appendRow
// pushes onto them.
void ColumnStore::reserve(std::size_t rows) {
    reserved_ = reserved_ || rows > 0;
    if (integers_.size() < rows * integerLanes_)
        integers_.resize(rows * integerLanes_);
    if (flags_.size() < rows * flagLanes_)
        flags_.resize(rows * flagLanes_);
    for (Column& c : columns_) {
        if (c.kind == Kind::None)
            continue;
        // One word covers 64 slots, rounded up: 65 rows need (65 + 63) / 64 = 2 words.
        c.nulls.reserve((rows + 63) / 64);
        if (c.kind == Kind::Integer && c.wide)
            c.wideValues.reserve(rows);
        else if (c.kind == Kind::Float)
            c.floats.reserve(rows);
        else if (c.kind == Kind::Text)
            c.texts.reserve(rows);
    }
}

// The slow half of newSlot, reached when a block is too small and also at every 64th slot, when
// the null bits need another word.
ColumnStore::Slot ColumnStore::growForSlot() {
    // Slot numbers are 32 bits wide, so 4294967294 is the last one handed out.
    if (slots_ >= std::numeric_limits<Slot>::max())
        throw DatabaseError("a table cannot hold more rows");
    // From here slots_ already counts the new row. When the 101st row finds no room, the blocks
    // grow to 101 / 2 * 3 = 150 rows; for the first row the formula gives 0 and max() keeps 1.
    const Slot slot = static_cast<Slot>(slots_++);
    // The blocks grow by half again at a time rather than by one row.
    if (integers_.size() < slots_ * integerLanes_)
        integers_.resize(std::max(slots_, slots_ / 2 * 3) * integerLanes_);
    if (flags_.size() < slots_ * flagLanes_)
        flags_.resize(std::max(slots_, slots_ / 2 * 3) * flagLanes_);
    // Slots 0, 64, 128 and so on open a new word in every stored column. Its zero bits mean not
    // null, so appendRow has to set a bit just for the nulls.
    if ((slot & 63) == 0)
        for (const std::size_t i : stored_)
            columns_[i].nulls.push_back(0);
    return slot;
}

ColumnStore::Slot ColumnStore::appendRow(const std::vector<Value>& values) {
    // Values take the loaders' way, through an image kept for it.
    if (!scratch_)
        scratch_ = std::make_unique<RowImage>(*this);
    scratch_->clear();
    // Fields past the end of a short list stay null, as clear() left them.
    const std::size_t given = std::min(values.size(), columns_.size());
    for (std::size_t i = 0; i < given; ++i)
        if (!values[i].isNull())
            scratch_->set(static_cast<int>(i), values[i]);
    return appendRow(*scratch_);
}

ColumnStore::Slot ColumnStore::appendRow(const RowImage& row) {
    const Slot slot = newSlot();
    // The row's block is copied whole; a column that is wide, or a value that
    // needs 64 bits, is then put right.
    std::copy(row.narrow_.begin(), row.narrow_.end(), integers_.begin() + slot * integerLanes_);
    if (flagLanes_ > 0)
        std::copy(row.flags_.begin(), row.flags_.end(), flags_.begin() + slot * flagLanes_);
    // Walks the null fields that have a column, lowest bit first; m &= m - 1 removes the bit just
    // handled. Bit 3 of word 1 is field 67. The image may hold leftovers of an earlier row in null
    // fields, so the copied lanes are overwritten with 0. The stored mask also drops the bits past
    // the last field, which are set in nullWords_ and would index beyond columns_.
    for (std::size_t w = 0; w < row.nullWords_.size(); ++w)
        for (std::uint64_t m = row.nullWords_[w] & row.storedWords_[w]; m != 0; m &= m - 1) {
            Column& c = columns_[w * 64 + static_cast<std::size_t>(std::countr_zero(m))];
            setNullBit(c, slot, true);
            if (c.kind == Kind::Integer)
                narrow(c, slot) = 0;
            else if (c.kind == Kind::Boolean)
                flag(c, slot) = 0;
        }
    // Skipped when neither the row nor the store has a wide integer, as the block copy is then
    // complete. Otherwise a wide column needs an entry even for a null, or its wideValues would
    // fall out of step with the slots.
    if (row.wideLanes_ > 0 || wideColumns_ > 0)
        for (const std::size_t i : integerColumns_) {
            Column& c = columns_[i];
            const std::int64_t x = row.isNull(static_cast<int>(i))
                                       ? 0
                                       : row.laneValue(static_cast<std::uint32_t>(c.lane));
            if (c.wide || !fitsNarrow(x))
                appendInteger(c, slot, x);
        }
    // Floats and texts are pushed for nulls too, so that each vector stays indexed by slot.
    for (const std::size_t i : otherColumns_) {
        Column& c = columns_[i];
        const bool null = row.isNull(static_cast<int>(i));
        if (c.kind == Kind::Float) {
            c.floats.push_back(null ? 0.0 : row.floats_[i]);
        } else if (null) {
            c.texts.push_back({});
        } else {
            appendText(c, row.texts_[i]);
        }
    }
    return slot;
}

// Expects the slot to be counted in slots_ already. If 3000000000 arrives for slot 5 of a narrow
// column, widen() makes six entries and the last is overwritten; a column that was wide before has
// five, so the value is pushed.
void ColumnStore::appendInteger(Column& c, Slot slot, std::int64_t x) {
    if (!c.wide && !fitsNarrow(x))
        widen(c);
    if (!c.wide)
        narrow(c, slot) = static_cast<std::int32_t>(x);
    else if (c.wideValues.size() > slot)  // widened for this very row
        c.wideValues[slot] = x;
    else
        c.wideValues.push_back(x);
}

// The slot keeps its place in every vector. Text bytes are handed to the garbage count, while old
// numbers stay behind the null bit, which readers check first.
void ColumnStore::clearSlot(Slot slot) {
    for (Column& c : columns_) {
        if (c.kind == Kind::None)
            continue;
        if (c.kind == Kind::Text)
            dropText(c, slot);
        setNullBit(c, slot, true);
    }
}

// Slot and field are used as plain indexes, here and in the accessors below: the field must be one
// given to define() and the slot one returned by appendRow.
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
            return Value(integer(c, slot));
        case Kind::Float:
            return Value(c.floats[slot]);
        case Kind::Boolean:
            return Value(flag(c, slot) != 0);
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

// Two nulls are equal, and a field without a column counts as null. Otherwise the value must
// already be of the column's kind: nothing is converted, so an integer value does not match a
// float column.
bool ColumnStore::equals(Slot slot, int field, const Value& value) const {
    const Column& c = columns_[static_cast<std::size_t>(field)];
    const bool null = c.kind == Kind::None || nullBit(c, slot);
    if (null || value.isNull())
        return null && value.isNull();
    switch (c.kind) {
        case Kind::Integer:
            return value.isInteger() && value.asInteger() == integer(c, slot);
        case Kind::Float:
            return value.isFloat() && value.asFloat() == c.floats[slot];
        case Kind::Boolean:
            return value.isBoolean() && value.asBoolean() == (flag(c, slot) != 0);
        case Kind::Text: {
            const std::string* s = value.textIf();
            return s && std::string_view(*s) == text(slot, field);
        }
        case Kind::None:
            break;
    }
    return false;
}

// The column's values leave the row blocks, where its lane stays unused.
void ColumnStore::widen(Column& c) {
    // Covers every slot, including one just added whose value is still to come. A column stays
    // wide until clear() or define(), even if later values would fit 32 bits.
    c.wideValues.resize(slots_);
    for (std::size_t slot = 0; slot < slots_; ++slot)
        c.wideValues[slot] = integers_[slot * integerLanes_ + c.lane];
    c.wide = true;
    ++wideColumns_;
}

void ColumnStore::set(Slot slot, int field, const Value& value) {
    Column& c = columns_[static_cast<std::size_t>(field)];
    if (c.kind == Kind::None)
        return;
    // The old text is given up before the null check, so that its bytes are counted as garbage
    // whether a null or a new text follows.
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
            if (!c.wide && !fitsNarrow(v))
                widen(c);
            if (c.wide)
                c.wideValues[slot] = v;
            else
                narrow(c, slot) = static_cast<std::int32_t>(v);
            break;
        }
        case Kind::Float:
            c.floats[slot] = value.asFloat();
            break;
        case Kind::Boolean:
            flag(c, slot) = value.asBoolean() ? 1 : 0;
            break;
        case Kind::Text:
            putText(c, slot, value);
            break;
        case Kind::None:
            break;
    }
}

// Leaves an empty reference, so dropping the same slot twice adds nothing to the garbage the
// second time.
void ColumnStore::dropText(Column& c, Slot slot) {
    TextRef& ref = c.texts[slot];
    c.garbage += ref.length;
    ref = {};
}

void ColumnStore::putText(Column& c, Slot slot, const Value& value) {
    // A string held by the value is viewed in place; anything else is first turned into text. The
    // view need only last for the call, as storeText copies the bytes.
    if (const std::string* s = value.textIf())
        putText(c, slot, std::string_view(*s));
    else
        putText(c, slot, std::string_view(value.asText()));
}

void ColumnStore::putText(Column& c, Slot slot, std::string_view text) {
    // With 10000 bytes in the buffer, 5001 bytes of garbage start a compaction and 5000 do not;
    // the 4096 floor spares small buffers. The caller has dropped the slot's old text by now, so
    // it is not copied along. The new text must not be a view into this column's own buffer, which
    // compaction replaces.
    if (c.garbage > 4096 && c.garbage > c.bytes.size() / 2)
        compactTexts(c);
    c.texts[slot] = storeText(c, text);
}

// A new slot's text; appending leaves no garbage, so there is nothing to compact.
void ColumnStore::appendText(Column& c, std::string_view text) {
    c.texts.push_back(storeText(c, text));
}

ColumnStore::TextRef ColumnStore::storeText(Column& c, std::string_view text) {
    // The cut is by bytes: with a limit of 5, "database" is stored as "datab". A multi-byte
    // character can be split by it.
    if (c.textLimit > 0 && text.size() > c.textLimit)
        text = text.substr(0, c.textLimit);
    // Offsets are 32 bits, so the whole buffer has to stay within 4294967295 bytes, garbage
    // included.
    if (c.bytes.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw DatabaseError("a table cannot hold more text");
    const TextRef ref{static_cast<std::uint32_t>(c.bytes.size()),
                      static_cast<std::uint32_t>(text.size())};
    c.bytes.append(text);
    return ref;
}

// Edits leave the old bytes behind; once they are half the buffer, the live
// texts are copied into a fresh one.
void ColumnStore::compactTexts(Column& c) {
    std::string bytes;
    // Each byte is either referred to by one text or counted as garbage, so the difference is the
    // exact size needed.
    bytes.reserve(c.bytes.size() - c.garbage);
    // With "ab" at 0, three dropped bytes and "cd" at 5, the new buffer is "abcd" and the second
    // reference moves to 2. Slot numbers do not change, but views obtained from text() no longer
    // hold.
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

// Fields beyond the end of values keep what they had, unlike in appendRow, where they become null.
void ColumnStore::setRow(Slot slot, const std::vector<Value>& values) {
    for (std::size_t i = 0; i < columns_.size() && i < values.size(); ++i)
        set(slot, static_cast<int>(i), values[i]);
}

// Replaces every stored field: one the image was not given is null there and becomes null here.
void ColumnStore::setRow(Slot slot, const RowImage& row) {
    for (const std::size_t i : stored_)
        set(slot, static_cast<int>(i), row.get(static_cast<int>(i)));
}

// ---------------------------------------------------------------- RowImage

ColumnStore::RowImage::RowImage(const ColumnStore& store)
    : narrow_(store.integerLanes_)
    , wide_(store.integerLanes_)
    , laneWide_(store.integerLanes_)
    , flags_(store.flagLanes_)
    , floats_(store.columns_.size())
    , texts_(store.columns_.size())
    , owned_(store.columns_.size())
    , nullWords_((store.columns_.size() + 63) / 64, ~std::uint64_t(0))
    , storedWords_(nullWords_.size()) {
    places_.reserve(store.columns_.size());
    // Copies the places out of the store, so that the image can be filled without reaching back to
    // it.
    for (std::size_t i = 0; i < store.columns_.size(); ++i) {
        places_.push_back(store.placeOf(static_cast<int>(i)));
        if (places_.back().kind != Kind::None)
            storedWords_[i >> 6] |= places_.back().bit;
    }
}

ColumnStore::FieldPlace ColumnStore::placeOf(int field) const {
    const auto i = static_cast<std::size_t>(field);
    FieldPlace place;
    place.field = field;
    place.word = static_cast<std::uint32_t>(i >> 6);
    // Field 70 is word 1 and bit 6, as 70 = 64 + 6. A field number past the last column keeps
    // Kind::None.
    place.bit = std::uint64_t(1) << (i & 63);
    if (i < columns_.size()) {
        place.kind = columns_[i].kind;
        place.lane = static_cast<std::uint32_t>(columns_[i].lane);
    }
    return place;
}

void ColumnStore::RowImage::clear() {
    // What null fields still hold is not read: appendRow stores 0 for them.
    std::fill(nullWords_.begin(), nullWords_.end(), ~std::uint64_t(0));
    // Lanes marked wide return to the 32-bit form, so one large integer does not send every later
    // row through appendRow's slower pass.
    if (wideLanes_ > 0) {
        std::fill(laneWide_.begin(), laneWide_.end(), std::uint8_t(0));
        wideLanes_ = 0;
    }
}

// Any value the quick way does not take goes by the image's own place of the field.
void ColumnStore::RowImage::setIntegerOtherwise(int field, std::int64_t value) {
    // Comes here for a field of another kind, a value beyond 32 bits, or a lane still marked wide.
    // In the last case putInteger has to remove the mark, or writing 7 over 5000000000 would still
    // read back the old number.
    const FieldPlace& p = placeOf(field);
    if (p.kind != Kind::Integer)
        return set(field, Value(value));
    putInteger(p.lane, value);
    markSet(p);
}

void ColumnStore::RowImage::setNull(int field) {
    const FieldPlace& p = placeOf(field);
    nullWords_[p.word] |= p.bit;
    // Storing 0 also takes away a wide mark and lowers wideLanes_, which appendRow relies on.
    if (p.kind == Kind::Integer)
        putInteger(p.lane, 0);
}

void ColumnStore::RowImage::setText(const FieldPlace& p, std::string_view text) {
    if (p.kind != Kind::Text)
        return set(p.field, Value(std::string(text)));
    const auto i = static_cast<std::size_t>(p.field);
    // The image keeps the whole text; the field's size limit is applied when the row is stored.
    // Moving the image leaves the view valid, since the vector hands over its strings without
    // relocating them.
    owned_[i].assign(text);
    texts_[i] = owned_[i];
    markSet(p);
}

void ColumnStore::RowImage::setLastingText(const FieldPlace& p, std::string_view text) {
    // For a field of another kind the text is converted at once, so it need not last beyond this
    // call.
    if (p.kind != Kind::Text)
        return setText(p, text);
    texts_[static_cast<std::size_t>(p.field)] = text;
    markSet(p);
}

// Takes the place from the image itself and converts by the field's kind. Fields without a column
// are ignored, and texts are copied into the image, so the value may go away afterwards.
void ColumnStore::RowImage::set(int field, const Value& value) {
    const FieldPlace& p = placeOf(field);
    if (p.kind == Kind::None)
        return;
    if (value.isNull())
        return setNull(field);
    if (p.kind == Kind::Text) {
        if (const std::string* s = value.textIf())
            return setText(p, *s);
        return setText(p, value.asText());
    }
    markSet(p);
    switch (p.kind) {
        case Kind::Integer:
            putInteger(p.lane, value.asInteger());
            break;
        case Kind::Float:
            floats_[static_cast<std::size_t>(field)] = value.asFloat();
            break;
        case Kind::Boolean:
            flags_[p.lane] = value.asBoolean() ? 1 : 0;
            break;
        case Kind::Text:
        case Kind::None:
            break;
    }
}

Value ColumnStore::RowImage::get(int field) const {
    const FieldPlace& p = placeOf(field);
    const auto i = static_cast<std::size_t>(field);
    // The null bit is checked first because clear() leaves old numbers and text views in place.
    if (p.kind == Kind::None || isNull(field))
        return {};
    switch (p.kind) {
        case Kind::Integer:
            return Value(laneValue(p.lane));
        case Kind::Float:
            return Value(floats_[i]);
        case Kind::Boolean:
            return Value(flags_[p.lane] != 0);
        case Kind::Text:
            return Value(std::string(texts_[i]));
        case Kind::None:
            break;
    }
    return {};
}

}  // namespace mivora
