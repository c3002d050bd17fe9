#include "database/Table.h"

#include "database/DataSource.h"
#include "database/DatabaseError.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <numeric>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

namespace {

// A sequence kept in blocks of a few hundred items: taking out and putting in
// at an index costs the walk over the blocks and one block's shift.
template <typename Item>
class BlockedOrder {
public:
    static constexpr std::size_t kBlockSize = 256;

    explicit BlockedOrder(std::vector<Item> items) {
        for (std::size_t i = 0; i < items.size(); i += kBlockSize) {
            const std::size_t end = std::min(items.size(), i + kBlockSize);
            blocks_.emplace_back(
                std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(i)),
                std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        if (blocks_.empty())
            blocks_.emplace_back();
    }
    Item take(std::size_t index) {
        auto [block, offset] = locate(index);
        Item item = std::move(block->at(offset));
        block->erase(block->begin() + static_cast<std::ptrdiff_t>(offset));
        return item;
    }
    // Before the item now at index; at the end when index is the size.
    void insert(std::size_t index, Item item) {
        auto [block, offset] = locate(index);
        block->insert(block->begin() + static_cast<std::ptrdiff_t>(offset), std::move(item));
        if (block->size() > 2 * kBlockSize) {
            std::vector<Item> upper(std::make_move_iterator(block->begin() + kBlockSize),
                                    std::make_move_iterator(block->end()));
            block->resize(kBlockSize);
            blocks_.insert(block + 1, std::move(upper));
        }
    }
    std::vector<Item> flatten() {
        std::vector<Item> items;
        for (auto& block : blocks_)
            for (Item& item : block)
                items.push_back(std::move(item));
        return items;
    }

private:
    using Blocks = std::vector<std::vector<Item>>;
    // The block holding index and the offset in it; an index at the very end
    // names the end of the last block.
    std::pair<typename Blocks::iterator, std::size_t> locate(std::size_t index) {
        for (auto block = blocks_.begin(); block != blocks_.end(); ++block) {
            if (index < block->size() || (index == block->size() && block + 1 == blocks_.end()))
                return {block, index};
            index -= block->size();
        }
        return {blocks_.end() - 1, blocks_.back().size()};
    }
    Blocks blocks_;
};

// Takes the row at index src out of the order and puts it back before the row that
// stood at place to (1-based; the count + 1 is the end). Returns its new index.
template <typename Rows>
std::size_t moveInOrder(Rows& order, std::size_t src, int to) {
    auto moving = std::move(order[src]);
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(src));
    std::size_t dst = static_cast<std::size_t>(to - 1);
    if (dst > src)
        --dst;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(dst), std::move(moving));
    return dst;
}

// Every opening of every table starts a new generation of ids, so an id
// never names a row of another file or another table. Generations fill the high 32 bits
// of an id and wrap from 2^32 - 1 back to 1 (0 would let an id be kNoRow): an id would
// have to outlive four thousand million openings to meet its generation again.
constexpr std::uint64_t kLastGeneration = (std::uint64_t(1) << 32) - 1;
std::atomic<std::uint64_t> nextGeneration{1};

}  // namespace

// Groups what one operation changes, in this table and through its rules in others.
struct Table::OperationScope {
    // Nothing to group while the recorder keeps nothing (a load).
    explicit OperationScope(ChangeRecorder* recorder)
        : recorder_(recorder && recorder->isRecording() ? recorder : nullptr) {
        if (recorder_)
            recorder_->beginOperation();
    }
    ~OperationScope() {
        if (recorder_)
            recorder_->endOperation();
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
    ChangeRecorder* recorder_;
};

// ---------------------------------------------------------------- RowRange

RowId RowRange::iterator::operator*() const {
    return table_->idOf(table_->order_[index_]);
}

RowRange::iterator& RowRange::iterator::operator++() {
    ++index_;
    skip();
    return *this;
}

void RowRange::iterator::skip() {
    const auto& order = table_->order_;
    while (index_ < order.size() && (!order[index_] || (visibleOnly_ && !order[index_]->passes)))
        ++index_;
}

RowRange::iterator RowRange::begin() const {
    iterator it(table_, 0, visibleOnly_);
    it.skip();
    return it;
}

RowRange::iterator RowRange::end() const {
    return iterator(table_, table_->order_.size(), visibleOnly_);
}

// ---------------------------------------------------------------- CalcRecord

Value CalcRecord::get(const Field& field) const {
    if (field.kind() == FieldKind::Calculated && calculated_)
        return (*calculated_)[static_cast<std::size_t>(field.index())];
    return table_.valueOfRow({buffer_, slot_}, field);
}

void CalcRecord::set(const Field& field, const Value& value) {
    if (calculated_)
        (*calculated_)[static_cast<std::size_t>(field.index())] = field.coerce(value);
}

// ---------------------------------------------------------------- definition

Table::Table(std::string name) : name_(std::move(name)) {}

Table::~Table() {
    for (DataSource* source : std::vector<DataSource*>(sources_))
        source->setTable(nullptr);
}

Field& Table::addField(FieldDef def) {
    if (isOpen())
        throw DatabaseError(name_ + ": fields cannot be added to an open table");
    if (fieldsByName_.count(def.name))
        throw DatabaseError(name_ + ": field " + def.name + " is declared twice");
    const int index = static_cast<int>(fields_.size());
    if (def.type == FieldType::AutoIncrement && def.kind == FieldKind::Data && codeIndexField_ < 0)
        codeIndexField_ = index;
    fields_.push_back(std::make_unique<Field>(*this, std::move(def), index));
    Field& f = *fields_.back();
    fieldsByName_[f.name()] = &f;
    lookupsResolved_ = columnsDefined_ = false;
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

// ---------------------------------------------------------------- open / close

void Table::open() {
    if (isOpen())
        return;
    if (!lookupsResolved_)
        lookupsResolved_ = resolveLookups();
    if (!columnsDefined_) {
        columns_.define(fields_);
        columnsDefined_ = true;
    }
    state_ = TableState::Browse;
    nextCode_ = 0;
    generation_ = takeGeneration();
    idRows_.clear();
    eof_ = bof_ = true;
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
    const bool hadRows = live_.total() > 0;
    buffer_.clear();
    insertBefore_ = nullptr;
    current_ = nullptr;
    std::vector<Row*>().swap(order_);
    std::vector<Row*>().swap(freeRows_);
    rowChunks_.clear();
    rowsMade_ = chunkRows_ = rowsLeftInChunk_ = reservedRows_ = 0;
    columns_.clear();
    codeIndex_.clear();
    std::vector<Row*>().swap(idRows_);
    for (auto& [fieldIndex, index] : filterIndexes_)
        index = FilterIndex();
    builtIndexes_ = 0;
    holes_ = 0;
    graveyard_.clear();
    sorted_ = false;
    rebuildTrees();
    state_ = TableState::Inactive;
    eof_ = bof_ = true;
    if (hadRows)
        record({Change::Emptied});
    notifyViews({Kind::Reset});
}

// ---------------------------------------------------------------- values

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

Value Table::calculated(const RowRef& row, const Field& field) const {
    if (onCalcField)
        return field.coerce(onCalcField(CalcRecord(*this, row.buffer, row.slot, nullptr), field));
    if (!onCalcFields)
        return {};
    // One scratch row serves every read; a handler that reads a calculated
    // field of this table again gets a fresh one.
    std::vector<Value> nested;
    std::vector<Value>& scratch = calculating_ ? nested : calcScratch_;
    scratch.assign(fields_.size(), Value());
    const bool outermost = !calculating_;
    calculating_ = true;
    CalcRecord record(*this, row.buffer, row.slot, &scratch);
    onCalcFields(record);
    if (outermost)
        calculating_ = false;
    return std::move(scratch[static_cast<std::size_t>(field.index())]);
}

const Table::Row* Table::findStored(int fieldIndex, const Value& key) const {
    if (fieldIndex == codeIndexField_) {
        auto it = codeIndex_.find(key.asInteger());
        return it == codeIndex_.end() ? nullptr : it->second;
    }
    for (const Row* row : order_)
        if (row && compareValues(columns_.get(row->slot, fieldIndex), key) == 0)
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
    if (state_ == TableState::Insert &&
        compareValues(buffer_[static_cast<std::size_t>(k->index())], typedKey) == 0)
        return valueOfRow(pending(buffer_), *r);
    if (const Row* row = findStored(k->index(), typedKey))
        return valueOfRow(stored(row), *r);
    return {};
}

Value Table::currentValue(const Field& field) const {
    if (isEditing())
        return valueOfRow(pending(buffer_), field);
    if (!current_)
        return {};
    return valueOfRow(stored(current_), field);
}

void Table::setCurrentValue(const Field& field, Value value) {
    if (!isEditing())
        throw DatabaseError(name_ + " is not in edit or insert state (field " + field.name() + ")");
    if (!field.isStored())
        throw DatabaseError(name_ + ": field " + field.name() + " cannot be written");
    buffer_[static_cast<std::size_t>(field.index())] = field.coerce(std::move(value));
    ++editRevision_;
    if (field.onChange)
        field.onChange(const_cast<Field&>(field));
}

bool Table::filterPasses(const Row& row) const {
    if (filterable_ &&
        !filter_.matches([&](int fieldIndex) { return columns_.get(row.slot, fieldIndex); }))
        return false;
    return !predicate_ || predicate_(*this, idOf(&row));
}

// ---------------------------------------------------------------- identities

std::uint64_t Table::takeGeneration() {
    std::uint64_t generation = nextGeneration.load();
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

Table::Row* Table::rowById(RowId id) const {
    if (id == kNoRow || (id >> kIdSlotBits) != generation_)
        return nullptr;
    const RowId slot = id & ((RowId(1) << kIdSlotBits) - 1);
    if (slot == 0 || slot > idRows_.size())
        return nullptr;
    return idRows_[slot - 1];
}

RowId Table::currentRowId() const {
    if (state_ == TableState::Insert || !current_)
        return kNoRow;
    return idOf(current_);
}

RowId Table::rowIdAt(int visibleRow) const {
    const Row* row = rowAtVisible(visibleRow);
    return row ? idOf(row) : kNoRow;
}

RowId Table::rowIdAtPlace(int place) const {
    if (place < 1 || place > live_.total())
        return kNoRow;
    return idOf(order_[live_.findKth(place - 1)]);
}

int Table::placeOfRow(RowId id) const {
    const Row* row = rowById(id);
    return row ? live_.countThrough(row->pos) : -1;
}

int Table::visibleIndexOfRow(RowId id) const {
    return visibleIndexOf(rowById(id));
}

RowId Table::rowIdByCode(std::int64_t code) const {
    auto it = codeIndex_.find(code);
    return it == codeIndex_.end() ? kNoRow : idOf(it->second);
}

bool Table::makeCurrent(RowId id) {
    if (!rowById(id))
        return false;
    postIfEditing();
    Row* row = rowById(id);  // the post may have hidden it
    if (!row || !row->passes)
        return false;
    current_ = row;
    eof_ = bof_ = false;
    scrolled();
    return true;
}

Value Table::valueOf(RowId id, const Field& f) const {
    const Row* row = rowById(id);
    if (!row)
        return {};
    if (row == current_ && state_ == TableState::Edit)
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
    if (!row || &field.table() != this || !field.isStored())
        return {};
    return columns_.text(row->slot, field.index());
}

Value Table::storedValue(RowId id, int fieldIndex) const {
    const Row* row = rowById(id);
    if (!row || fieldIndex < 0 || static_cast<std::size_t>(fieldIndex) >= fields_.size())
        return {};
    return columns_.get(row->slot, fieldIndex);
}

template <typename Values>
Table::Row* Table::newRow(const Values& values) {
    if (!freeRows_.empty()) {
        Row* row = freeRows_.back();
        freeRows_.pop_back();
        columns_.setRow(row->slot, values);
        return row;
    }
    if (rowsLeftInChunk_ == 0) {
        const std::size_t rows = reservedRows_ > rowsMade_
                                     ? reservedRows_ - rowsMade_
                                     : std::clamp<std::size_t>(rowsMade_, 16, 4096);
        rowChunks_.push_back(std::make_unique<Row[]>(rows));
        chunkRows_ = rowsLeftInChunk_ = rows;
    }
    Row* row = &rowChunks_.back()[0] + (chunkRows_ - rowsLeftInChunk_);
    row->slot = columns_.appendRow(values);
    ++rowsMade_;
    --rowsLeftInChunk_;
    return row;
}

void Table::releaseRow(Row* row) {
    columns_.clearSlot(row->slot);
    const ColumnStore::Slot slot = row->slot;
    *row = Row();
    row->slot = slot;
    freeRows_.push_back(row);
}

// ---------------------------------------------------------------- records

void Table::beginNew(bool appendAtEnd) {
    if (!isOpen())
        throw DatabaseError(name_ + " is not open");
    postIfEditing();
    insertBefore_ = appendAtEnd ? nullptr : current_;
    buffer_.assign(fields_.size(), Value());
    if (codeIndexField_ >= 0)
        buffer_[static_cast<std::size_t>(codeIndexField_)] = Value(nextCode_);
    state_ = TableState::Insert;
    ++editRevision_;
    eof_ = bof_ = false;
    if (afterInsert)
        afterInsert(*this);
    scrolled();
}

void Table::append() {
    beginNew(true);
}

void Table::insert() {
    beginNew(false);
}

bool Table::edit() {
    if (isEditing())
        return true;
    if (!current_)
        return false;
    buffer_ = valuesOf(current_);
    state_ = TableState::Edit;
    return true;
}

void Table::cancel() {
    if (!isEditing())
        return;
    const bool wasInsert = state_ == TableState::Insert;
    buffer_.clear();
    insertBefore_ = nullptr;
    state_ = TableState::Browse;
    ++editRevision_;
    if (wasInsert) {
        eof_ = bof_ = current_ == nullptr;
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    } else if (current_) {
        notifyViews({Kind::RowUpdated, visibleIndexOf(current_)});
    }
}

void Table::post() {
    if (!isEditing())
        return;
    OperationScope operation(recorder_);
    if (beforePost)
        beforePost(*this);
    if (!isEditing())
        return;  // the handler posted or cancelled itself
    const bool inserted = state_ == TableState::Insert;
    const std::vector<int> changed = afterPost ? pendingFields() : std::vector<int>();
    storePending();
    // Inside the same operation, so that what it changes is part of the same step.
    if (afterPost)
        afterPost(*this, inserted, changed);
}

void Table::storePending() {
    ++editRevision_;
    Row* editedRow = state_ == TableState::Edit ? current_ : nullptr;
    const std::int64_t nextCodeBefore = nextCode_;
    const std::optional<std::int64_t> code = codeIn(buffer_);
    if (code) {
        auto it = codeIndex_.find(*code);
        if (it != codeIndex_.end() && it->second != editedRow)
            refuseTakenCode(*code);
    }

    if (state_ == TableState::Insert) {
        Row* raw = newRow(buffer_);
        setId(raw, newRowId());
        registerRow(raw);
        raw->passes = rowPasses(*raw);
        std::size_t at = order_.size();
        if (insertBefore_) {
            compact();
            at = insertBefore_->pos;
        }
        insertRowAt(raw, at, nullptr);
        if (code)
            indexCode(raw, *code);
        indexRow(raw);
        insertBefore_ = nullptr;
        state_ = TableState::Browse;
        current_ = raw;
        if (recording())
            record({Change::Inserted, idOf(raw), nullptr, &buffer_, recNo(), -1, raw->seq,
                    nextCodeBefore});
        buffer_.clear();
        if (raw->passes) {
            notifyViews({Kind::RowInserted, visibleIndexOf(raw)});
            notifyViews({Kind::CurrentChanged, visibleIndexOf(raw)});
        } else {
            placeCursorNear(raw->pos);
            scrolled();
        }
        return;
    }

    // Edit state
    Row* row = current_;
    std::vector<Value> values = std::move(buffer_);
    buffer_.clear();
    state_ = TableState::Browse;
    applyUpdates(row, differences(row, values));
}

std::vector<int> Table::pendingFields() const {
    std::vector<int> changed;
    if (!isEditing())
        return changed;
    const bool inserting = state_ == TableState::Insert;
    for (std::size_t i = 0; i < fields_.size() && i < buffer_.size(); ++i) {
        const int field = static_cast<int>(i);
        if (fields_[i]->isStored() &&
            (inserting || !current_ || !columns_.equals(current_->slot, field, buffer_[i])))
            changed.push_back(field);
    }
    return changed;
}

int Table::pendingInsertPlace() const {
    if (insertBefore_ && insertBefore_->pos < order_.size() &&
        order_[insertBefore_->pos] == insertBefore_)
        return live_.countThrough(insertBefore_->pos);
    return totalCount() + 1;
}

void Table::deleteRecord() {
    if (state_ == TableState::Insert) {
        cancel();
        return;
    }
    if (!isOpen() || !current_)
        return;
    if (state_ == TableState::Edit)
        cancel();
    OperationScope operation(recorder_);
    Row* target = current_;
    const std::int64_t targetCode = storedCode(target).value_or(0);
    if (beforeDelete)
        beforeDelete(*this);
    if (isEditing())
        cancel();
    // The handler may have moved the cursor (it locates the very record); the
    // record that was current when the delete began is the one that goes.
    if (codeIndexField_ >= 0) {
        auto it = codeIndex_.find(targetCode);
        if (it == codeIndex_.end() || it->second != target)
            return;
    }
    const std::size_t pos = target->pos;
    removeRow(target);
    placeCursorNear(pos);
    scrolled();
}

void Table::removeRow(Row* row) {
    const bool wasVisible = row->passes;
    const int index = wasVisible ? visibleIndexOf(row) : -1;
    const int place = live_.countThrough(row->pos);
    if (wasVisible)
        notifyViews({Kind::RowAboutToBeRemoved, index});
    if (const std::optional<std::int64_t> code = storedCode(row))
        codeIndex_.erase(*code);
    unindexRow(row);
    std::vector<Value> before;
    if (recording())
        before = valuesOf(row);
    const std::size_t pos = row->pos;
    const RowId id = idOf(row);
    const std::uint64_t seq = row->seq;
    if (current_ == row)
        current_ = nullptr;
    idRows_[(id & ((RowId(1) << kIdSlotBits) - 1)) - 1] = nullptr;
    live_.set(pos, false);
    visible_.set(pos, false);
    order_[pos] = nullptr;
    releaseRow(row);
    ++holes_;
    // Until the holes are compacted away, an undo puts the row back here.
    graveyard_[id] = pos;
    if (recording())
        record({Change::Removed, id, &before, nullptr, place, -1, seq, nextCode_});
    if (wasVisible)
        notifyViews({Kind::RowRemoved, index});
}

// ---------------------------------------------------------------- order upkeep

// In row order the row comes before the one it displaces.
void Table::insertRowInside(Row* raw, std::size_t at, const std::uint64_t* sortedSeq) {
    raw->seq = order_[at]->seq;
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), raw);
    // Keep the row order keys increasing from the new row on.
    for (std::size_t i = at; i < order_.size(); ++i) {
        order_[i]->pos = i;
        if (i > at && !sorted_)
            order_[i]->seq = order_[i - 1]->seq + 1;
    }
    if (sorted_)
        giveSortedSeq(raw, sortedSeq);
    else
        nextSeq_ = order_.back()->seq + 1;
    rebuildTrees();
}

void Table::rebuildTrees() {
    std::vector<char> live(order_.size()), visible(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        live[i] = order_[i] ? 1 : 0;
        visible[i] = order_[i] && order_[i]->passes ? 1 : 0;
    }
    live_.assign(live);
    visible_.assign(visible);
}

void Table::compact() {
    graveyard_.clear();
    if (holes_ == 0)
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (!order_[i])
            continue;
        if (out != i)
            order_[out] = order_[i];
        order_[out]->pos = out;
        ++out;
    }
    order_.resize(out);
    holes_ = 0;
    rebuildTrees();
}

void Table::maybeCompact() {
    if (holes_ > 64 && holes_ > static_cast<std::size_t>(live_.total()))
        compact();
}

Table::Row* Table::firstVisible() const {
    const std::size_t i = visible_.findKth(0);
    return i < order_.size() ? order_[i] : nullptr;
}

Table::Row* Table::lastVisible() const {
    const std::size_t i = visible_.findKth(visible_.total() - 1);
    return i < order_.size() ? order_[i] : nullptr;
}

Table::Row* Table::nextVisibleAfter(std::size_t pos) const {
    const std::size_t i = visible_.findKth(visible_.countThrough(pos));
    return i < order_.size() ? order_[i] : nullptr;
}

Table::Row* Table::previousVisibleBefore(std::size_t pos) const {
    if (pos == 0)
        return nullptr;
    const int before = visible_.countThrough(pos - 1);
    if (before == 0)
        return nullptr;
    return order_[visible_.findKth(before - 1)];
}

int Table::visibleIndexOf(const Row* row) const {
    if (!row || !row->passes)
        return -1;
    return visible_.countThrough(row->pos) - 1;
}

void Table::placeCursorNear(std::size_t pos) {
    Row* next = pos < order_.size() ? nextVisibleAfter(pos) : nullptr;
    if (pos < order_.size() && order_[pos] && order_[pos]->passes)
        next = order_[pos];
    Row* row = next ? next : previousVisibleBefore(std::min(pos, order_.size()));
    current_ = row;
    eof_ = bof_ = row == nullptr;
    maybeCompact();
}

void Table::scrolled() {
    notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    if (afterScroll)
        afterScroll(*this);
}

void Table::postIfEditing() {
    if (isEditing())
        post();
}

// ---------------------------------------------------------------- navigation

void Table::first() {
    postIfEditing();
    current_ = firstVisible();
    bof_ = true;
    eof_ = current_ == nullptr;
    scrolled();
}

void Table::last() {
    postIfEditing();
    current_ = lastVisible();
    eof_ = true;
    bof_ = current_ == nullptr;
    scrolled();
}

void Table::next() {
    postIfEditing();
    Row* n = current_ ? nextVisibleAfter(current_->pos) : nullptr;
    if (n) {
        current_ = n;
        eof_ = bof_ = false;
    } else {
        eof_ = true;
    }
    scrolled();
}

void Table::prior() {
    postIfEditing();
    Row* p = current_ ? previousVisibleBefore(current_->pos) : nullptr;
    if (p) {
        current_ = p;
        eof_ = bof_ = false;
    } else {
        bof_ = true;
    }
    scrolled();
}

bool Table::locate(std::string_view fieldName, const Value& value) {
    return locate(field(fieldName), value);
}

bool Table::locate(const Field& f, const Value& value) {
    postIfEditing();
    Row* found = nullptr;
    const Value key = f.coerce(value);
    if (f.index() == codeIndexField_) {
        auto it = codeIndex_.find(key.asInteger());
        if (it != codeIndex_.end() && it->second->passes && !key.isNull())
            found = it->second;
    } else {
        for (Row* row : order_) {
            if (row && row->passes && compareValues(valueOfRow(stored(row), f), key) == 0) {
                found = row;
                break;
            }
        }
    }
    if (!found)
        return false;
    current_ = found;
    eof_ = bof_ = false;
    scrolled();
    return true;
}

void Table::refresh() {
    postIfEditing();
    notifyViews({Kind::Refreshed});
}

int Table::recNo() const {
    if (state_ == TableState::Insert)
        return insertBefore_ ? live_.countThrough(insertBefore_->pos) : live_.total() + 1;
    if (!current_)
        return -1;
    return live_.countThrough(current_->pos);
}

int Table::recordCount() const {
    return visible_.total();
}

// ---------------------------------------------------------------- filter

FilterExpression Table::parseFilter(const std::string& text) const {
    return FilterExpression::parse(text, *this);
}

void Table::setFilter(const std::string& text) {
    // The text in force was parsed when it was set or the table opened: only a new one
    // is parsed, and may throw before anything changes.
    std::optional<FilterExpression> parsed;
    if (text != filterText_)
        parsed = parseFilter(text);
    postIfEditing();
    if (parsed) {
        filterText_ = text;
        filter_ = std::move(*parsed);
    }
    reapplyFilter();
    notifyViews({Kind::Reset});
    current_ = firstVisible();
    bof_ = true;
    eof_ = current_ == nullptr;
    scrolled();
}

void Table::reapplyFilter() {
    // Without filter or predicate every row passes: when every row shows already,
    // nothing changes (clearing a filter that is clear, as each Open does).
    if (everyRowPasses() && visible_.total() == live_.total())
        return;
    if (filterable_ && applyFilterFromIndex())
        return;
    std::vector<char> visible(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (!order_[i])
            continue;
        order_[i]->passes = rowPasses(*order_[i]);
        visible[i] = order_[i]->passes ? 1 : 0;
    }
    visible_.assign(visible);
}

void Table::setRowPredicate(RowPredicate predicate) {
    postIfEditing();
    predicate_ = std::move(predicate);
    reapplyFilter();
    notifyViews({Kind::Reset});
    // The current row stays where the new filter keeps it.
    if (!current_ || !current_->passes) {
        current_ = firstVisible();
        eof_ = bof_ = current_ == nullptr;
    }
    scrolled();
}

// ---------------------------------------------------------------- sorting

void Table::sortDefault() {
    postIfEditing();
    compact();
    std::vector<const Field*> keys;
    std::string names = sortFields_;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string::npos)
            end = names.size();
        std::string name = names.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) {
            const Field* f = findField(name);
            if (!f)
                throw DatabaseError(name_ + " cannot be sorted by " + name + ": no such field");
            keys.push_back(f);
        }
        start = end + 1;
    }

    if (keys.empty()) {
        std::stable_sort(order_.begin(), order_.end(),
                         [](const Row* a, const Row* b) { return a->seq < b->seq; });
        sorted_ = false;
    } else {
        std::vector<std::vector<Value>> sortKeys(order_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) {
            order_[i]->pos = i;
            for (const Field* f : keys)
                sortKeys[i].push_back(valueOfRow(stored(order_[i]), *f));
        }
        if (textRanking_)
            rankTexts(sortKeys, keys.size());
        std::vector<std::size_t> index(order_.size());
        std::iota(index.begin(), index.end(), 0);
        const bool descending = sortDescending_;
        std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const int c = compareValues(sortKeys[a][k], sortKeys[b][k]);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<Row*> sortedRows;
        sortedRows.reserve(order_.size());
        for (std::size_t i : index)
            sortedRows.push_back(order_[i]);
        order_ = std::move(sortedRows);
        sorted_ = true;
    }
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i]->pos = i;
    rebuildTrees();
    notifyViews({Kind::Reset});
    scrolled();
}

// Each distinct text is ranked once, so the sort compares numbers rather than calling a
// collation for every comparison.
void Table::rankTexts(std::vector<std::vector<Value>>& sortKeys, std::size_t keyCount) const {
    for (std::size_t k = 0; k < keyCount; ++k) {
        std::unordered_map<std::string, std::size_t> slotOfText;
        std::vector<std::string> texts;
        for (const std::vector<Value>& key : sortKeys)
            if (key[k].isText() && slotOfText.emplace(key[k].asText(), texts.size()).second)
                texts.push_back(key[k].asText());
        if (texts.empty())
            continue;
        const std::vector<std::uint32_t> ranks = textRanking_(texts);
        if (ranks.size() != texts.size())
            continue;  // a ranking that does not answer leaves the byte order
        for (std::vector<Value>& key : sortKeys)
            if (key[k].isText())
                key[k] = Value(static_cast<std::int64_t>(ranks[slotOfText.at(key[k].asText())]));
    }
}

// ---------------------------------------------------------------- moves

bool Table::moveRecord(int from, int to) {
    if (!isOpen() || sorted_)
        return false;
    postIfEditing();
    OperationScope operation(recorder_);
    compact();
    const int count = static_cast<int>(order_.size());
    if (from == to || from < 1 || from > count || to < 1 || to > count + 1)
        return false;
    if (to == from + 1)
        return true;  // lands where it stood
    const std::size_t src = static_cast<std::size_t>(from - 1);
    const int visibleFrom = visibleIndexOf(order_[src]);
    Row* raw = order_[src];
    const std::size_t dst = moveInOrder(order_, src, to);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i]->pos = i;
        order_[i]->seq = i;
    }
    nextSeq_ = order_.size();
    rebuildTrees();
    const int place = static_cast<int>(dst) + 1;
    record({Change::Moved, idOf(raw), nullptr, nullptr, from, place, raw->seq, nextCode_});
    if (visibleFrom >= 0) {
        const int visibleTo = visibleIndexOf(raw);
        if (visibleTo != visibleFrom)
            notifyViews({Kind::RowMoved, visibleFrom, visibleTo});
    }
    if (current_)
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    return true;
}

int Table::moveRecords(const std::vector<std::pair<int, int>>& moves) {
    if (!isOpen() || sorted_)
        return 0;
    postIfEditing();
    OperationScope operation(recorder_);
    compact();
    const int count = static_cast<int>(order_.size());
    // The order in blocks while the moves run, so that a move shifts one block
    // rather than the whole order: thousands of moves stay cheap on long tables.
    BlockedOrder<Row*> blocks(std::move(order_));
    int moved = 0;
    for (const auto& [from, to] : moves) {
        if (from == to || from < 1 || from > count || to < 1 || to > count + 1 || to == from + 1)
            continue;
        const std::size_t src = static_cast<std::size_t>(from - 1);
        std::size_t dst = static_cast<std::size_t>(to - 1);
        if (dst > src)
            --dst;
        Row* raw = blocks.take(src);
        blocks.insert(dst, raw);
        record({Change::Moved, idOf(raw), nullptr, nullptr, from, static_cast<int>(dst) + 1,
                raw->seq, nextCode_});
        ++moved;
    }
    order_ = blocks.flatten();
    if (moved == 0)
        return 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i]->pos = i;
        order_[i]->seq = i;
    }
    nextSeq_ = order_.size();
    rebuildTrees();
    notifyViews({Kind::Reset});
    if (current_)
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    return moved;
}

// ---------------------------------------------------------------- bookmarks

Bookmark Table::bookmark() const {
    return {current_ ? idOf(current_) : kNoRow};
}

bool Table::gotoBookmark(const Bookmark& bookmark) {
    return makeCurrent(bookmark.row);
}

// ---------------------------------------------------------------- views

void Table::disableControls() {
    if (disableCount_++ == 0)
        tellViews({Kind::Reset});
}

void Table::enableControls() {
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0)
        notifyViews({Kind::Reset});
}

void Table::notifyViews(const ViewChange& change) {
    if (disableCount_ > 0)
        return;
    tellViews(change);
}

void Table::tellViews(const ViewChange& change) {
    // A view may attach or detach another while it is told, so each is told from a copy
    // of the list; for the few views a table has, the copy stays off the heap.
    constexpr std::size_t kFew = 4;
    if (sources_.size() > kFew) {
        for (DataSource* source : std::vector<DataSource*>(sources_))
            source->notify(change);
        return;
    }
    std::array<DataSource*, kFew> few{};
    const std::size_t count = sources_.size();
    std::copy(sources_.begin(), sources_.end(), few.begin());
    for (std::size_t i = 0; i < count; ++i)
        few[i]->notify(change);
}

void Table::record(const ChangeRecorder::RowChange& change) {
    if (recorder_)
        recorder_->recordChange(*this, change);
}

void Table::addDataSource(DataSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void Table::removeDataSource(DataSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

int Table::visibleIndexOfCurrent() const {
    return visibleIndexOf(current_);
}

Table::Row* Table::rowAtVisible(int visibleRow) const {
    if (visibleRow < 0 || visibleRow >= visible_.total())
        return nullptr;
    return order_[visible_.findKth(visibleRow)];
}

Value Table::valueAt(int visibleRow, const Field& f) const {
    const Row* row = rowAtVisible(visibleRow);
    if (!row)
        return {};
    // The row being edited shows its pending values.
    if (row == current_ && state_ == TableState::Edit)
        return valueOfRow(pending(buffer_), f);
    return valueOfRow(stored(row), f);
}

int Table::placeOfVisibleRow(int visibleRow) const {
    const Row* row = rowAtVisible(visibleRow);
    return row ? live_.countThrough(row->pos) : -1;
}

Value Table::valueAtPlace(int place, const Field& f) const {
    if (place < 1 || place > live_.total())
        return {};
    const Row* row = order_[live_.findKth(place - 1)];
    if (row == current_ && state_ == TableState::Edit)
        return valueOfRow(pending(buffer_), f);
    return valueOfRow(stored(row), f);
}

bool Table::moveToVisibleRow(int visibleRow) {
    Row* row = rowAtVisible(visibleRow);
    if (!row)
        return false;
    if (row == current_ && !isEditing())
        return true;
    postIfEditing();
    row = rowAtVisible(visibleRow);  // the post may have hidden a row
    if (!row)
        return false;
    current_ = row;
    eof_ = bof_ = false;
    scrolled();
    return true;
}

std::optional<Value> Table::valueByCode(std::int64_t code, const Field& f) const {
    auto it = codeIndex_.find(code);
    if (it == codeIndex_.end())
        return std::nullopt;
    return valueOfRow(stored(it->second), f);
}

bool Table::setValueByCode(std::int64_t code, const Field& f, const Value& value) {
    auto it = codeIndex_.find(code);
    if (it == codeIndex_.end() || !f.isStored() || f.index() == codeIndexField_)
        return false;
    Row* row = it->second;
    if (row == current_ && isEditing()) {
        setCurrentValue(f, value);
        return true;
    }
    Value coerced = f.coerce(value);
    if (columns_.equals(row->slot, f.index(), coerced))
        return true;  // nothing changes, so nothing is told
    OperationScope operation(recorder_);
    std::vector<FieldUpdate> updates;
    updates.push_back({f.index(), columns_.get(row->slot, f.index()), std::move(coerced)});
    applyUpdates(row, std::move(updates));
    return true;
}

std::vector<Table::FieldUpdate> Table::differences(const Row* row,
                                                   std::vector<Value>& values) const {
    std::vector<FieldUpdate> updates;
    for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
        if (!fields_[i]->isStored())
            continue;
        const int field = static_cast<int>(i);
        if (!columns_.equals(row->slot, field, values[i]))
            updates.push_back({field, columns_.get(row->slot, field), std::move(values[i])});
    }
    return updates;
}

void Table::applyUpdates(Row* row, std::vector<FieldUpdate> updates) {
    if (updates.empty())
        return;
    const std::int64_t nextCodeBefore = nextCode_;
    for (const FieldUpdate& u : updates) {
        if (u.field == codeIndexField_) {
            if (!u.before.isNull())
                codeIndex_.erase(u.before.asInteger());
            if (!u.after.isNull()) {
                indexCode(row, u.after.asInteger());
            }
        }
        auto index = filterIndexes_.find(u.field);
        if (index != filterIndexes_.end() && index->second.built) {
            if (!u.before.isNull())
                index->second.remove(row, u.before.asInteger());
            if (!u.after.isNull())
                index->second.add(row, u.after.asInteger());
        }
        columns_.set(row->slot, u.field, u.after);
    }
    if (recording()) {
        ChangeRecorder::RowChange change{
            Change::Updated, idOf(row),     nullptr, nullptr, live_.countThrough(row->pos), -1,
            row->seq,        nextCodeBefore};
        change.updates = &updates;
        record(change);
    }
    const bool passedBefore = row->passes;
    row->passes = rowPasses(*row);
    if (passedBefore && row->passes) {
        if (viewsListening())
            notifyViews({Kind::RowUpdated, visibleIndexOf(row)});
    } else if (passedBefore) {
        const int index = visibleIndexOf(row);
        notifyViews({Kind::RowAboutToBeRemoved, index});
        visible_.set(row->pos, false);
        notifyViews({Kind::RowRemoved, index});
        // The cursor never stands on a record the filter hides.
        if (row == current_) {
            placeCursorNear(row->pos);
            scrolled();
        }
    } else if (row->passes) {
        visible_.set(row->pos, true);
        notifyViews({Kind::RowInserted, visibleIndexOf(row)});
    }
}

// ---------------------------------------------------------------- filter indexes

void Table::addFilterIndex(std::string_view fieldName) {
    const Field& f = field(fieldName);
    if (!f.isStored() || !f.isNumeric())
        throw DatabaseError(name_ + ": " + f.name() + " cannot be indexed");
    filterIndexes_.try_emplace(f.index());
}

void Table::FilterIndex::add(Row* row, std::int64_t v) {
    std::vector<Row*>& bucket = buckets[v];
    if (placeInBucket.size() <= row->slot)
        placeInBucket.resize(std::max<std::size_t>(row->slot + 1, placeInBucket.size() * 2));
    placeInBucket[row->slot] = static_cast<std::uint32_t>(bucket.size());
    bucket.push_back(row);
}

void Table::FilterIndex::remove(Row* row, std::int64_t v) {
    auto it = buckets.find(v);
    if (it == buckets.end())
        return;
    std::vector<Row*>& bucket = it->second;
    std::size_t at = row->slot < placeInBucket.size() ? placeInBucket[row->slot] : bucket.size();
    if (at >= bucket.size() || bucket[at] != row)
        at =
            static_cast<std::size_t>(std::find(bucket.begin(), bucket.end(), row) - bucket.begin());
    if (at >= bucket.size())
        return;
    bucket[at] = bucket.back();
    placeInBucket[bucket[at]->slot] = static_cast<std::uint32_t>(at);
    bucket.pop_back();
    if (bucket.empty())
        buckets.erase(it);
}

// Indexes are built at their first use and kept up to date from then on, so
// loading a file does not pay for them.
void Table::indexRowInFilters(Row* row) {
    for (auto& [fieldIndex, index] : filterIndexes_)
        if (index.built && !columns_.isNull(row->slot, fieldIndex))
            index.add(row, columns_.get(row->slot, fieldIndex).asInteger());
}

void Table::unindexRow(Row* row) {
    if (builtIndexes_ == 0)
        return;
    for (auto& [fieldIndex, index] : filterIndexes_)
        if (index.built && !columns_.isNull(row->slot, fieldIndex))
            index.remove(row, columns_.get(row->slot, fieldIndex).asInteger());
}

bool Table::applyFilterFromIndex() {
    // An equality on an indexed field names the candidates; when they and the
    // rows visible now are few, only those rows are touched.
    for (const auto& c : filter_.comparisons()) {
        if (c.op != FilterExpression::Op::Equal)
            continue;
        auto found = filterIndexes_.find(c.fieldIndex);
        if (found == filterIndexes_.end())
            continue;
        FilterIndex& index = found->second;
        if (!index.built) {
            index.placeInBucket.resize(rowsMade_);
            for (Row* row : order_)
                if (row && !columns_.isNull(row->slot, c.fieldIndex))
                    index.add(row, columns_.get(row->slot, c.fieldIndex).asInteger());
            index.built = true;
            ++builtIndexes_;
        }
        auto bucket = index.buckets.find(c.literal);
        const std::size_t candidates = bucket == index.buckets.end() ? 0 : bucket->second.size();
        if ((static_cast<std::size_t>(visible_.total()) + candidates) * 8 > order_.size())
            return false;
        while (visible_.total() > 0) {
            const std::size_t pos = visible_.findKth(0);
            order_[pos]->passes = false;
            visible_.set(pos, false);
        }
        if (bucket != index.buckets.end()) {
            for (Row* row : bucket->second) {
                row->passes = rowPasses(*row);
                visible_.set(row->pos, row->passes);
            }
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- loading

void Table::reserve(std::size_t rows) {
    reservedRows_ = std::max(reservedRows_, rows);
    order_.reserve(rows);
    live_.reserve(rows);
    visible_.reserve(rows);
    columns_.reserve(rows);
    idRows_.reserve(rows);
    codeIndex_.reserve(rows);
}

RowId Table::appendLoaded(const std::vector<Value>& values) {
    if (!isOpen())
        throw DatabaseError(name_ + " is not open");
    if (values.size() != fields_.size())
        throw DatabaseError(name_ + ": a loaded row needs a value for every field");
    // The columns bring each value to its field's type.
    const std::optional<std::int64_t> code = codeIn(values);
    checkCodeFree(code.has_value(), code.value_or(0));
    return addLoadedRow(newRow(values), code.has_value(), code.value_or(0));
}

RowId Table::appendLoaded(const ColumnStore::RowImage& row) {
    if (!isOpen())
        throw DatabaseError(name_ + " is not open");
    const bool hasCode = codeIndexField_ >= 0 && !row.isNull(codeIndexField_);
    std::int64_t code = 0;
    if (hasCode && !row.integerAt(codeIndexField_, code))
        code = row.get(codeIndexField_).asInteger();
    checkCodeFree(hasCode, code);
    return addLoadedRow(newRow(row), hasCode, code);
}

std::optional<std::int64_t> Table::codeIn(const std::vector<Value>& values) const {
    if (codeIndexField_ < 0 || values[static_cast<std::size_t>(codeIndexField_)].isNull())
        return std::nullopt;
    return values[static_cast<std::size_t>(codeIndexField_)].asInteger();
}

std::optional<std::int64_t> Table::storedCode(const Row* row) const {
    if (codeIndexField_ < 0 || columns_.isNull(row->slot, codeIndexField_))
        return std::nullopt;
    return columns_.get(row->slot, codeIndexField_).asInteger();
}

void Table::refuseTakenCode(std::int64_t code) const {
    throw DatabaseError(name_ + ": a record with Code " + std::to_string(code) + " already exists");
}

RowId Table::addLoadedRow(Row* raw, bool hasCode, std::int64_t code) {
    setId(raw, newRowId());
    registerRow(raw);
    raw->passes = rowPasses(*raw);
    const std::int64_t nextCodeBefore = nextCode_;
    insertRowAt(raw, order_.size(), nullptr);
    if (hasCode) {
        indexCode(raw, code);
    }
    indexRow(raw);
    if (recording()) {
        const std::vector<Value> stored = valuesOf(raw);
        record({Change::Inserted, idOf(raw), nullptr, &stored, live_.total(), -1, raw->seq,
                nextCodeBefore});
    }
    return idOf(raw);
}

void Table::removeAllRows() {
    cancel();
    std::vector<RowId> old;
    old.reserve(static_cast<std::size_t>(totalCount()));
    for (const RowId row : rows())
        old.push_back(row);
    // Last first, so that each removal is recorded at the place it had.
    for (auto row = old.rbegin(); row != old.rend(); ++row)
        dropRow(*row);
}

// ---------------------------------------------------------------- switching contents

void Table::swapContents(Table& other) {
    if (&other == this)
        return;
    if (other.fields_.size() != fields_.size())
        throw DatabaseError(name_ + " and " + other.name_ + " do not have the same fields");
    postIfEditing();
    other.postIfEditing();
    std::swap(state_, other.state_);
    columns_.swap(other.columns_);
    std::swap(columnsDefined_, other.columnsDefined_);
    rowChunks_.swap(other.rowChunks_);
    std::swap(rowsMade_, other.rowsMade_);
    std::swap(chunkRows_, other.chunkRows_);
    std::swap(rowsLeftInChunk_, other.rowsLeftInChunk_);
    std::swap(reservedRows_, other.reservedRows_);
    freeRows_.swap(other.freeRows_);
    order_.swap(other.order_);
    std::swap(live_, other.live_);
    std::swap(visible_, other.visible_);
    std::swap(holes_, other.holes_);
    codeIndex_.swap(other.codeIndex_);
    std::swap(nextCode_, other.nextCode_);
    std::swap(nextSeq_, other.nextSeq_);
    std::swap(current_, other.current_);
    std::swap(eof_, other.eof_);
    std::swap(bof_, other.bof_);
    std::swap(sorted_, other.sorted_);
    std::swap(generation_, other.generation_);
    idRows_.swap(other.idRows_);
    graveyard_.swap(other.graveyard_);
    filterIndexes_.swap(other.filterIndexes_);
    std::swap(builtIndexes_, other.builtIndexes_);
    for (Table* table : {this, &other}) {
        if (!table->isOpen())
            continue;
        // Each keeps its own filter, which now judges the other's rows.
        table->reapplyFilter();
        if (table->current_ && !table->current_->passes)
            table->placeCursorNear(table->current_->pos);
        table->eof_ = table->bof_ = table->current_ == nullptr;
        table->notifyViews({Kind::Reset});
    }
}

// ---------------------------------------------------------------- replaying changes

ReplayTarget* ChangeRecorder::replayTargetOf(Table& table) const {
    return table.recorder_ == this ? &table.replay_ : nullptr;
}

void Table::cancelForReplay() {
    if (isEditing())
        cancel();
}

bool Table::restoreRow(RowId id, std::vector<Value> values, int place, std::uint64_t seq) {
    if (!isOpen() || values.size() != fields_.size() || (id >> kIdSlotBits) != generation_)
        return false;
    const RowId slot = id & ((RowId(1) << kIdSlotBits) - 1);
    if (slot == 0 || slot > idRows_.size() || idRows_[slot - 1])
        return false;
    const std::optional<std::int64_t> code = codeIn(values);
    if (code && codeIndex_.count(*code))
        return false;
    cancelForReplay();
    Row* raw = reviveRow(id, values, seq);
    if (!raw) {
        compact();
        raw = newRow(values);
        setId(raw, id);
        registerRow(raw);
        raw->passes = rowPasses(*raw);
        const std::size_t at =
            static_cast<std::size_t>(std::clamp(place - 1, 0, static_cast<int>(order_.size())));
        insertRowAt(raw, at, &seq);
    }
    if (code) {
        indexCode(raw, *code);
    }
    indexRow(raw);
    if (recording())
        record({Change::Inserted, id, nullptr, &values, live_.countThrough(raw->pos), -1, raw->seq,
                nextCode_});
    if (raw->passes)
        notifyViews({Kind::RowInserted, visibleIndexOf(raw)});
    if (!current_ && raw->passes) {
        current_ = raw;
        eof_ = bof_ = false;
        scrolled();
    } else {
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    }
    return true;
}

void Table::restoreRows(std::vector<RestoredRow> rows) {
    if (rows.size() == 1) {
        restoreRow(rows[0].id, std::move(rows[0].values), rows[0].place, rows[0].seq);
        return;
    }
    if (!isOpen() || rows.empty())
        return;
    // Rows that cannot come back (their id or Code is taken) are left out.
    std::vector<RestoredRow> valid;
    valid.reserve(rows.size());
    std::unordered_set<std::int64_t> codesBack;
    for (RestoredRow& r : rows) {
        const RowId slot = r.id & ((RowId(1) << kIdSlotBits) - 1);
        if (r.values.size() != fields_.size() || (r.id >> kIdSlotBits) != generation_ ||
            slot == 0 || slot > idRows_.size() || idRows_[slot - 1])
            continue;
        if (codeIndexField_ >= 0) {
            const Value& code = r.values[static_cast<std::size_t>(codeIndexField_)];
            if (!code.isNull() &&
                (codeIndex_.count(code.asInteger()) || !codesBack.insert(code.asInteger()).second))
                continue;
        }
        valid.push_back(std::move(r));
    }
    cancelForReplay();
    const bool inTheirHoles = std::all_of(valid.begin(), valid.end(), [&](const RestoredRow& r) {
        auto grave = graveyard_.find(r.id);
        return grave != graveyard_.end() && grave->second < order_.size() && !order_[grave->second];
    });
    if (inTheirHoles) {
        std::vector<Row*> revived;
        revived.reserve(valid.size());
        for (RestoredRow& r : valid)
            revived.push_back(reviveRow(r.id, r.values, r.seq));
        finishRestoring(revived);
        return;
    }
    compact();
    // Where each row ends up: the last one restored stands at its place; an
    // earlier one at its place among the slots the later ones leave free.
    const std::size_t existing = order_.size();
    const std::size_t total = existing + valid.size();
    CountTree freeSlots;
    freeSlots.assign(std::vector<char>(total, 1));
    std::vector<std::size_t> slotOf(valid.size());
    for (std::size_t j = valid.size(); j-- > 0;) {
        const int limit = static_cast<int>(existing + j) + 1;
        const int place = std::clamp(valid[j].place, 1, limit);
        slotOf[j] = freeSlots.findKth(place - 1);
        freeSlots.set(slotOf[j], false);
    }
    std::vector<Row*> merged(total);
    std::vector<Row*> restored;
    restored.reserve(valid.size());
    for (std::size_t j = 0; j < valid.size(); ++j) {
        Row* row = newRow(valid[j].values);
        setId(row, valid[j].id);
        row->seq = valid[j].seq;
        registerRow(row);
        restored.push_back(row);
        merged[slotOf[j]] = row;
    }
    std::size_t next = 0;
    for (Row*& row : merged)
        if (!row)
            row = order_[next++];
    order_ = std::move(merged);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i]->pos = i;
        if (!sorted_)
            order_[i]->seq = i;
    }
    nextSeq_ =
        sorted_ ? std::max(nextSeq_, order_.empty() ? 0 : order_.back()->seq + 1) : order_.size();
    if (sorted_)
        for (const Row* row : restored)
            nextSeq_ = std::max(nextSeq_, row->seq + 1);
    for (Row* row : restored)
        row->passes = rowPasses(*row);
    rebuildTrees();
    finishRestoring(restored);
}

// The row comes back into the hole it left, when that is still there.
Table::Row* Table::reviveRow(RowId id, const std::vector<Value>& values, std::uint64_t seq) {
    auto grave = graveyard_.find(id);
    if (grave == graveyard_.end())
        return nullptr;
    const std::size_t pos = grave->second;
    graveyard_.erase(grave);
    if (pos >= order_.size() || order_[pos])
        return nullptr;
    Row* raw = newRow(values);
    setId(raw, id);
    raw->seq = seq;
    raw->pos = pos;
    order_[pos] = raw;
    registerRow(raw);
    raw->passes = rowPasses(*raw);
    live_.set(pos, true);
    visible_.set(pos, raw->passes);
    --holes_;
    return raw;
}

void Table::finishRestoring(const std::vector<Row*>& restored) {
    for (Row* row : restored) {
        if (const std::optional<std::int64_t> code = storedCode(row))
            indexCode(row, *code);
        indexRow(row);
    }
    if (recording())
        for (const Row* row : restored) {
            const std::vector<Value> values = valuesOf(row);
            record({Change::Inserted, idOf(row), nullptr, &values, live_.countThrough(row->pos), -1,
                    row->seq, nextCode_});
        }
    notifyViews({Kind::Reset});
    if (!current_)
        placeCursorNear(0);
    scrolled();
}

bool Table::dropRow(RowId id) {
    Row* row = rowById(id);
    if (!row)
        return false;
    cancelForReplay();
    const bool wasCurrent = row == current_;
    const std::size_t pos = row->pos;
    removeRow(row);
    if (wasCurrent) {
        placeCursorNear(pos);
        scrolled();
    } else {
        maybeCompact();
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    }
    return true;
}

bool Table::replaceFields(RowId id, const std::vector<std::pair<int, Value>>& fields) {
    Row* row = rowById(id);
    if (!row)
        return false;
    std::vector<FieldUpdate> updates;
    for (const auto& [field, value] : fields) {
        if (field < 0 || static_cast<std::size_t>(field) >= fields_.size() ||
            !fields_[static_cast<std::size_t>(field)]->isStored())
            continue;
        if (field == codeIndexField_ && !value.isNull()) {
            auto it = codeIndex_.find(value.asInteger());
            if (it != codeIndex_.end() && it->second != row)
                return false;
        }
        if (!columns_.equals(row->slot, field, value))
            updates.push_back({field, columns_.get(row->slot, field), value});
    }
    cancelForReplay();
    applyUpdates(row, std::move(updates));
    return true;
}

bool Table::moveRowToPlace(RowId id, int place) {
    Row* row = rowById(id);
    if (!row)
        return false;
    cancelForReplay();
    if (!sorted_) {
        const int from = live_.countThrough(row->pos);
        if (place == from)
            return true;
        return moveRecord(from, place < from ? place : place + 1);
    }
    // A sorted table shows the same order; only the row order underneath changes.
    std::vector<Row*> byRowOrder;
    byRowOrder.reserve(static_cast<std::size_t>(live_.total()));
    for (Row* r : order_)
        if (r)
            byRowOrder.push_back(r);
    std::stable_sort(byRowOrder.begin(), byRowOrder.end(),
                     [](const Row* a, const Row* b) { return a->seq < b->seq; });
    auto it = std::find(byRowOrder.begin(), byRowOrder.end(), row);
    const int from = static_cast<int>(it - byRowOrder.begin()) + 1;
    byRowOrder.erase(it);
    const std::size_t to =
        static_cast<std::size_t>(std::clamp(place - 1, 0, static_cast<int>(byRowOrder.size())));
    byRowOrder.insert(byRowOrder.begin() + static_cast<std::ptrdiff_t>(to), row);
    for (std::size_t i = 0; i < byRowOrder.size(); ++i)
        byRowOrder[i]->seq = i;
    nextSeq_ = byRowOrder.size();
    record(
        {Change::Moved, id, nullptr, nullptr, from, static_cast<int>(to) + 1, row->seq, nextCode_});
    return true;
}

}  // namespace mivora
