// Where a table's rows live and how they change: new, edited, posted and deleted
// records, the row order's upkeep, loading, writes by Code and switching contents.

#include "database/DatabaseError.h"
#include "database/Table.h"

#include <algorithm>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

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

template Table::Row* Table::newRow(const std::vector<Value>& values);
template Table::Row* Table::newRow(const ColumnStore::RowImage& values);

}  // namespace mivora
