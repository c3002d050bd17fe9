// A table's definition, opening and closing, and reading its rows: by id, by place, by
// visible row, by Code; lookup and calculated fields.

#include "database/Table.h"

#include "database/DataSource.h"
#include "database/DatabaseError.h"

#include <atomic>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

namespace {

// Every opening of every table starts a new generation of ids, so an id
// never names a row of another file or another table. Generations fill the high 32 bits
// of an id and wrap from 2^32 - 1 back to 1 (0 would let an id be kNoRow): an id would
// have to outlive four thousand million openings to meet its generation again.
constexpr std::uint64_t kLastGeneration = (std::uint64_t(1) << 32) - 1;
// One counter serves all tables and is atomic, so tables opened on different threads still draw
// different generations.
std::atomic<std::uint64_t> nextGeneration{1};

}  // namespace

RowId RowRange::iterator::operator*() const {
    return table_->idOf(table_->order_.rows[index_]);
}

RowRange::iterator& RowRange::iterator::operator++() {
    ++index_;
    skip();
    return *this;
}

// Stops at the next slot that holds a row, or at the end of the list. With slots A, deleted, B
// hidden, C, a visible-only walk goes from index 0 to 3, while a walk over all rows also stops at
// 2. Dereferencing relies on this, since a deleted slot is null.
void RowRange::iterator::skip() {
    const auto& order = table_->order_.rows;
    while (index_ < order.size() && (!order[index_] || (visibleOnly_ && !order[index_]->passes)))
        ++index_;
}

RowRange::iterator RowRange::begin() const {
    iterator it(table_, 0, visibleOnly_);
    it.skip();
    return it;
}

// Iterators compare by index alone and the end is the list's size at this moment, so a loop must
// not add rows or compact the list while it runs.
RowRange::iterator RowRange::end() const {
    return iterator(table_, table_->order_.rows.size(), visibleOnly_);
}

// Inside the whole-record handler a calculated field reads from the scratch record, so it is null
// until the handler has set it. In the per-field handler the same read calls that handler again,
// so calculated fields must not depend on each other in a circle.
Value CalcRecord::get(const Field& field) const {
    if (field.kind() == FieldKind::Calculated && calculated_)
        return (*calculated_)[static_cast<std::size_t>(field.index())];
    return table_.valueOfRow({buffer_, slot_}, field);
}

// Does nothing under the per-field handler, which returns its value instead.
void CalcRecord::set(const Field& field, const Value& value) {
    if (calculated_)
        (*calculated_)[static_cast<std::size_t>(field.index())] = field.coerce(value);
}

Table::Table(std::string name) : name_(std::move(name)) {}

Table::~Table() {
    // Walks a copy of the list, because a source that lets go of the table can take itself out of
    // sources_ during the loop.
    for (DataSource* source : std::vector<DataSource*>(sources_))
        source->setTable(nullptr);
}

Field& Table::addField(FieldDef def) {
    if (isOpen())
        throw DatabaseError(name_ + ": fields cannot be added to an open table");
    if (fieldsByName_.count(def.name))
        throw DatabaseError(name_ + ": field " + def.name + " is declared twice");
    const int index = static_cast<int>(fields_.size());
    // The first stored auto-increment field becomes the Code key; a later one is an ordinary
    // column.
    if (def.type == FieldType::AutoIncrement && def.kind == FieldKind::Data && codeIndexField_ < 0)
        codeIndexField_ = index;
    // The definition is moved from here on, so the name is read back from the new field. Each
    // field has its own allocation, which keeps the pointers in fieldsByName_ valid when fields_
    // grows.
    fields_.push_back(std::make_unique<Field>(*this, std::move(def), index));
    Field& f = *fields_.back();
    fieldsByName_[f.name()] = &f;
    // Makes the next open() resolve the lookups and lay out the columns again.
    lookupsResolved_ = storage_.columnsDefined = false;
    return f;
}

Field* Table::findField(std::string_view name) const {
    auto it = fieldsByName_.find(std::string(name));
    return it == fieldsByName_.end() ? nullptr : it->second;
}

Field& Table::field(std::string_view name) const {
    Field* f = findField(name);
    if (!f)
        throw DatabaseError(name_ + " has no field " + std::string(name));
    return *f;
}

// Returns false while a target table lacks one of the named fields, so that the next open() tries
// again. A lookup without a key field in this table, or without a target table, throws instead.
bool Table::resolveLookups() {
    bool complete = true;
    lookups_.assign(fields_.size(), {});
    for (const auto& f : fields_) {
        if (f->kind() != FieldKind::Lookup)
            continue;
        const Field* key = findField(f->def().keyField);
        if (!key || !f->def().lookupTable)
            throw DatabaseError(name_ + ": lookup field " + f->name() + " has no key");
        LookupBinding& binding = lookups_[static_cast<std::size_t>(f->index())];
        binding.keyIndex = key->index();
        binding.lookupKey = f->def().lookupTable->findField(f->def().lookupKeyField);
        binding.lookupResult = f->def().lookupTable->findField(f->def().lookupResultField);
        complete = complete && binding.lookupKey && binding.lookupResult;
    }
    return complete;
}

void Table::open() {
    if (isOpen())
        return;
    // Runs before the state changes, so a lookup definition that throws leaves the table closed.
    if (!lookupsResolved_)
        lookupsResolved_ = resolveLookups();
    if (!storage_.columnsDefined) {
        storage_.columns.define(fields_);
        storage_.columnsDefined = true;
    }
    cursor_.state = TableState::Browse;
    ids_.nextCode = 0;
    ids_.generation = takeGeneration();
    ids_.rows.clear();
    cursor_.eof = cursor_.bof = true;
    // A filter text that does not parse against the present fields is dropped rather than making
    // the opening fail.
    try {
        filter_ = parseFilter(filterText_);
    } catch (const FilterError&) {
        filterText_.clear();
        filter_ = FilterExpression();
    }
    notifyViews({Kind::Reset});
}

void Table::close() {
    if (!isOpen())
        return;
    // Noted before the rows go, because the recorder is told of an emptied table only if there was
    // something to empty.
    const bool hadRows = order_.live.total() > 0;
    // A pending edit is discarded here, not posted.
    buffer_.clear();
    insertBefore_ = nullptr;
    cursor_.current = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Row*>().swap(order_.rows);
    std::vector<Row*>().swap(storage_.freeRows);
    storage_.chunks.clear();
    storage_.rowsMade = storage_.chunkRows = storage_.rowsLeftInChunk = storage_.reservedRows = 0;
    storage_.columns.clear();
    ids_.byCode.clear();
    std::vector<Row*>().swap(ids_.rows);
    // The entries stay in the map, so the choice of indexed fields survives; their buckets are
    // emptied because they point to rows that no longer exist.
    for (auto& [fieldIndex, index] : indexes_.byField)
        index = FilterIndex();
    indexes_.built = 0;
    order_.holes = 0;
    order_.graveyard.clear();
    order_.sorted = false;
    rebuildTrees();
    cursor_.state = TableState::Inactive;
    cursor_.eof = cursor_.bof = true;
    if (hadRows)
        record({Change::Emptied});
    notifyViews({Kind::Reset});
}

Value Table::valueOfRow(const RowRef& row, const Field& field) const {
    switch (field.kind()) {
        case FieldKind::Data:
            return rowValue(row, field.index());
        case FieldKind::Calculated:
            return calculated(row, field);
        case FieldKind::Lookup: {
            if (lookups_.empty())
                return {};
            const LookupBinding& binding = lookups_[static_cast<std::size_t>(field.index())];
            if (binding.keyIndex < 0)
                return {};
            // The key is read from the same buffer or slot, so a lookup follows a key typed into a
            // pending edit. The key field may itself be a lookup or calculated, hence the
            // recursion.
            const Value key = valueOfRow(row, *fields_[static_cast<std::size_t>(binding.keyIndex)]);
            if (key.isNull())
                return {};
            const Table& target = *field.def().lookupTable;
            // Fields the target gained after this table opened are found by name.
            if (!binding.lookupKey || !binding.lookupResult)
                return field.coerce(
                    target.lookup(field.def().lookupKeyField, key, field.def().lookupResultField));
            return field.coerce(target.lookup(binding.lookupKey, key, binding.lookupResult));
        }
    }
    return {};
}

// The per-field handler wins when both are set. The whole-record form fills a record for a single
// value and writes shared members although the method is const, so threads must not read such
// fields of one table at the same time.
Value Table::calculated(const RowRef& row, const Field& field) const {
    if (onCalcField)
        return field.coerce(onCalcField(CalcRecord(*this, row.buffer, row.slot, nullptr), field));
    if (!onCalcFields)
        return {};
    // One scratch row serves every read; a handler that reads a calculated
    // field of this table again gets a fresh one.
    std::vector<Value> nested;
    std::vector<Value>& scratch = calculating_ ? nested : calcScratch_;
    // Clears what the previous row left, so a field the handler does not set reads as null.
    scratch.assign(fields_.size(), Value());
    const bool outermost = !calculating_;
    calculating_ = true;
    CalcRecord record(*this, row.buffer, row.slot, &scratch);
    onCalcFields(record);
    if (outermost)
        calculating_ = false;
    return std::move(scratch[static_cast<std::size_t>(field.index())]);
}

// The Code is found through its index. Other fields are scanned in the current order, hidden rows
// included, and the first match wins among duplicates. The key must already have the field's type.
const Table::Row* Table::findStored(int fieldIndex, const Value& key) const {
    if (fieldIndex == codeIndexField_) {
        auto it = ids_.byCode.find(key.asInteger());
        return it == ids_.byCode.end() ? nullptr : it->second;
    }
    for (const Row* row : order_.rows)
        if (row && compareValues(storage_.columns.get(row->slot, fieldIndex), key) == 0)
            return row;
    return nullptr;
}

Value Table::lookup(const std::string& keyField, const Value& key,
                    const std::string& resultField) const {
    return lookup(findField(keyField), key, findField(resultField));
}

Value Table::lookup(const Field* k, const Value& key, const Field* r) const {
    if (!k || !r || !isOpen())
        return {};
    const Value typedKey = k->coerce(key);
    // A record still being inserted counts as stored for lookups.
    if (cursor_.state == TableState::Insert &&
        compareValues(buffer_[static_cast<std::size_t>(k->index())], typedKey) == 0)
        return valueOfRow(pending(buffer_), *r);
    if (const Row* row = findStored(k->index(), typedKey))
        return valueOfRow(stored(row), *r);
    return {};
}

Value Table::currentValue(const Field& field) const {
    // Tested before the cursor, since during an insert the values belong to the new record and not
    // to a stored row.
    if (isEditing())
        return valueOfRow(pending(buffer_), field);
    if (!cursor_.current)
        return {};
    return valueOfRow(stored(cursor_.current), field);
}

void Table::setCurrentValue(const Field& field, Value value) {
    if (!isEditing())
        throw DatabaseError(name_ + " is not in edit or insert state (field " + field.name() + ")");
    if (!field.isStored())
        throw DatabaseError(name_ + ": field " + field.name() + " cannot be written");
    buffer_[static_cast<std::size_t>(field.index())] = field.coerce(std::move(value));
    ++editRevision_;
    // Runs after the value is in the buffer, so the handler reads the new value. A handler that
    // writes the same field comes through here again and must stop by itself.
    if (field.onChange)
        field.onChange(const_cast<Field&>(field));
}

std::uint64_t Table::takeGeneration() {
    std::uint64_t generation = nextGeneration.load();
    // A failed exchange reloads generation, and the loop works out the successor again. When the
    // counter stands at 4294967295, that value is returned and 1 is left for the next caller.
    while (!nextGeneration.compare_exchange_weak(
        generation, generation >= kLastGeneration ? 1 : generation + 1)) {
    }
    return generation;
}

void Table::setNextGeneration(std::uint64_t generation) {
    nextGeneration = generation == 0 || generation > kLastGeneration ? 1 : generation;
}

void Table::refuseMoreRows() const {
    throw DatabaseError(name_ + " cannot hold more rows");
}

// Splits the id into generation and 1-based slot. In generation 3 the first id is 12884901889 (3 *
// 2^32 + 1), which leads to ids_.rows[0]. An id from an earlier opening fails the generation test.
Table::Row* Table::rowById(RowId id) const {
    if (id == kNoRow || (id >> kIdSlotBits) != ids_.generation)
        return nullptr;
    const RowId slot = id & ((RowId(1) << kIdSlotBits) - 1);
    if (slot == 0 || slot > ids_.rows.size())
        return nullptr;
    return ids_.rows[slot - 1];
}

RowId Table::currentRowId() const {
    if (cursor_.state == TableState::Insert || !cursor_.current)
        return kNoRow;
    return idOf(cursor_.current);
}

RowId Table::rowIdAt(int visibleRow) const {
    const Row* row = rowAtVisible(visibleRow);
    return row ? idOf(row) : kNoRow;
}

RowId Table::rowIdAtPlace(int place) const {
    if (place < 1 || place > order_.live.total())
        return kNoRow;
    // Places count from 1 and findKth from 0. With slots A, deleted, B, place 2 asks for the live
    // row numbered 1 and gets index 2, which is B; placeOfRow counts the live slots through index
    // 2 and returns 2 again.
    return idOf(order_.rows[order_.live.findKth(place - 1)]);
}

int Table::placeOfRow(RowId id) const {
    const Row* row = rowById(id);
    return row ? order_.live.countThrough(row->pos) : -1;
}

int Table::visibleIndexOfRow(RowId id) const {
    return visibleIndexOf(rowById(id));
}

RowId Table::rowIdByCode(std::int64_t code) const {
    auto it = ids_.byCode.find(code);
    return it == ids_.byCode.end() ? kNoRow : idOf(it->second);
}

Value Table::valueOf(RowId id, const Field& f) const {
    const Row* row = rowById(id);
    if (!row)
        return {};
    // Only the row in edit state reads from the buffer; during an insert the buffer belongs to a
    // row that has no id yet.
    if (row == cursor_.current && cursor_.state == TableState::Edit)
        return valueOfRow(pending(buffer_), f);
    return valueOfRow(stored(row), f);
}

std::optional<std::vector<Value>> Table::storedValues(RowId id) const {
    const Row* row = rowById(id);
    if (!row)
        return std::nullopt;
    return valuesOf(row);
}

std::string_view Table::storedText(RowId id, const Field& field) const {
    const Row* row = rowById(id);
    // A field's index means something only in its own table, so a field of another table yields
    // nothing instead of text from an unrelated column.
    if (!row || &field.table() != this || !field.isStored())
        return {};
    return storage_.columns.text(row->slot, field.index());
}

Value Table::storedValue(RowId id, const Field& f) const {
    const Row* row = rowById(id);
    if (!row || &f.table() != this)
        return {};
    return valueOfRow(stored(row), f);
}

Bookmark Table::bookmark() const {
    // Unlike currentRowId, this does not look at the insert state and takes whatever stored row
    // the cursor holds.
    return {cursor_.current ? idOf(cursor_.current) : kNoRow};
}

int Table::visibleIndexOfCurrent() const {
    return visibleIndexOf(cursor_.current);
}

Table::Row* Table::rowAtVisible(int visibleRow) const {
    if (visibleRow < 0 || visibleRow >= order_.visible.total())
        return nullptr;
    return order_.rows[order_.visible.findKth(visibleRow)];
}

}  // namespace mivora
