// Where a table's rows live and how they change: new, edited, posted and deleted
// records, the row order's upkeep, loading, writes by Code and switching contents.

#include "database/DatabaseError.h"
#include "database/Table.h"

#include <algorithm>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

// A released Row is reused together with its column slot before a new one is made. Chunks are
// arrays that never grow, so a Row keeps its address and the pointers in the order, the indexes
// and the cursor stay good.
template <typename Values>
Table::Row* Table::newRow(const Values& values) {
    if (!storage_.freeRows.empty()) {
        Row* row = storage_.freeRows.back();
        storage_.freeRows.pop_back();
        storage_.columns.setRow(row->slot, values);
        return row;
    }
    if (storage_.rowsLeftInChunk == 0) {
        // A reservation not yet used up becomes one chunk. Without one, a chunk is as large as the
        // number of rows made so far, within limits: 16, 16, 32, 64 and so on up to 4096.
        const std::size_t rows = storage_.reservedRows > storage_.rowsMade
                                     ? storage_.reservedRows - storage_.rowsMade
                                     : std::clamp<std::size_t>(storage_.rowsMade, 16, 4096);
        storage_.chunks.push_back(std::make_unique<Row[]>(rows));
        storage_.chunkRows = storage_.rowsLeftInChunk = rows;
    }
    // The next unused Row of the last chunk: with 10 left of 16 it is the one at index 6.
    Row* row = &storage_.chunks.back()[0] + (storage_.chunkRows - storage_.rowsLeftInChunk);
    row->slot = storage_.columns.appendRow(values);
    ++storage_.rowsMade;
    --storage_.rowsLeftInChunk;
    return row;
}

// The Row goes to the free list and its memory stays. Resetting it would lose the slot too, so the
// slot is carried over for newRow to fill again.
void Table::releaseRow(Row* row) {
    storage_.columns.clearSlot(row->slot);
    const ColumnStore::Slot slot = row->slot;
    *row = Row();
    row->slot = slot;
    storage_.freeRows.push_back(row);
}

void Table::beginNew(bool appendAtEnd) {
    if (!isOpen())
        throw DatabaseError(name_ + " is not open");
    postIfEditing();
    // Read after postIfEditing, which can move the cursor. Null means the end, so insert() without
    // a current record appends.
    insertBefore_ = appendAtEnd ? nullptr : cursor_.current;
    buffer_.assign(fields_.size(), Value());
    // The next Code is only proposed here; nextCode itself does not move, so a cancelled record
    // uses up no number.
    if (codeIndexField_ >= 0)
        buffer_[static_cast<std::size_t>(codeIndexField_)] = Value(ids_.nextCode);
    cursor_.state = TableState::Insert;
    ++editRevision_;
    cursor_.eof = cursor_.bof = false;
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

// Also true when a new record is being entered. The values are copied to the buffer, and the
// stored row stays as it is until the post.
bool Table::edit() {
    if (isEditing())
        return true;
    if (!cursor_.current)
        return false;
    buffer_ = valuesOf(cursor_.current);
    cursor_.state = TableState::Edit;
    return true;
}

void Table::cancel() {
    if (!isEditing())
        return;
    const bool wasInsert = cursor_.state == TableState::Insert;
    buffer_.clear();
    insertBefore_ = nullptr;
    cursor_.state = TableState::Browse;
    ++editRevision_;
    if (wasInsert) {
        // The cursor kept its record while the new one was being entered, so that record is
        // current again; both ends are flagged only when there is none.
        cursor_.eof = cursor_.bof = cursor_.current == nullptr;
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    } else if (cursor_.current) {
        // The row itself did not change, but views may be showing the buffered values and have to
        // read the stored ones again.
        notifyViews({Kind::RowUpdated, visibleIndexOf(cursor_.current)});
    }
}

void Table::post() {
    if (!isEditing())
        return;
    // Opened before the handler runs, so that what beforePost changes belongs to the same
    // operation.
    OperationScope operation(recorder_);
    if (beforePost)
        beforePost(*this);
    if (!isEditing())
        return;  // the handler posted or cancelled itself
    const bool inserted = cursor_.state == TableState::Insert;
    // Asked before storePending, which empties the buffer the answer is worked out from, and only
    // when a handler will receive it.
    const std::vector<int> changed = afterPost ? pendingFields() : std::vector<int>();
    storePending();
    // Inside the same operation, so that what it changes is part of the same step.
    if (afterPost)
        afterPost(*this, inserted, changed);
}

// Turns the buffer into a new row or into updates of the current one. A taken Code throws before
// the state or the buffer is touched, so the record stays open for editing.
void Table::storePending() {
    ++editRevision_;
    // An edited record may keep its own Code; for a new record this is null, and any holder of the
    // Code is a clash.
    Row* editedRow = cursor_.state == TableState::Edit ? cursor_.current : nullptr;
    const std::int64_t nextCodeBefore = ids_.nextCode;
    const std::optional<std::int64_t> code = codeIn(buffer_);
    if (code) {
        auto it = ids_.byCode.find(*code);
        if (it != ids_.byCode.end() && it->second != editedRow)
            refuseTakenCode(*code);
    }

    if (cursor_.state == TableState::Insert) {
        Row* raw = newRow(buffer_);
        setId(raw, newRowId());
        registerRow(raw);
        raw->passes = rowPasses(*raw);
        std::size_t at = order_.rows.size();
        if (insertBefore_) {
            // insertRowInside reads each row from the insertion point on and cannot meet a hole.
            // Compacting moves positions, so the place is taken afterwards.
            compact();
            at = insertBefore_->pos;
        }
        insertRowAt(raw, at, nullptr);
        if (code)
            indexCode(raw, *code);
        indexRow(raw);
        insertBefore_ = nullptr;
        cursor_.state = TableState::Browse;
        cursor_.current = raw;
        // The record points at the buffer, so the buffer is emptied only afterwards. The cursor
        // already stands on the new row, whose place recNo() gives.
        if (recording())
            record({Change::Inserted, idOf(raw), nullptr, &buffer_, recNo(), -1, raw->seq,
                    nextCodeBefore});
        buffer_.clear();
        if (raw->passes) {
            notifyViews({Kind::RowInserted, visibleIndexOf(raw)});
            notifyViews({Kind::CurrentChanged, visibleIndexOf(raw)});
        } else {
            // A record the filter hides is stored all the same, but views hear of no insertion and
            // the cursor goes to a neighbour.
            placeCursorNear(raw->pos);
            scrolled();
        }
        return;
    }

    // Edit state
    Row* row = cursor_.current;
    // The buffer is taken away and the state is back to Browse before the update, so whoever is
    // told of it finds a stored record, not an open edit.
    std::vector<Value> values = std::move(buffer_);
    buffer_.clear();
    cursor_.state = TableState::Browse;
    applyUpdates(row, differences(row, values));
}

// For a new record every stored field counts as changed, whatever its value; for an edit, only
// those that differ from the stored row.
std::vector<int> Table::pendingFields() const {
    std::vector<int> changed;
    if (!isEditing())
        return changed;
    const bool inserting = cursor_.state == TableState::Insert;
    for (std::size_t i = 0; i < fields_.size() && i < buffer_.size(); ++i) {
        const int field = static_cast<int>(i);
        if (fields_[i]->isStored() &&
            (inserting || !cursor_.current ||
             !storage_.columns.equals(cursor_.current->slot, field, buffer_[i])))
            changed.push_back(field);
    }
    return changed;
}

// The place the new record would get: 3 when it goes before the third row, 6 when appended to
// five. The remembered row counts only while the order still holds it at its position.
int Table::pendingInsertPlace() const {
    if (insertBefore_ && insertBefore_->pos < order_.rows.size() &&
        order_.rows[insertBefore_->pos] == insertBefore_)
        return order_.live.countThrough(insertBefore_->pos);
    return totalCount() + 1;
}

void Table::deleteRecord() {
    if (cursor_.state == TableState::Insert) {
        cancel();
        return;
    }
    if (!isOpen() || !cursor_.current)
        return;
    if (cursor_.state == TableState::Edit)
        cancel();
    OperationScope operation(recorder_);
    Row* target = cursor_.current;
    // Read before the handler runs, since afterwards the row may be gone and its Row in use for
    // another record.
    const std::int64_t targetCode = storedCode(target).value_or(0);
    if (beforeDelete)
        beforeDelete(*this);
    if (isEditing())
        cancel();
    // The handler may have moved the cursor (it locates the very record); the
    // record that was current when the delete began is the one that goes.
    if (codeIndexField_ >= 0) {
        // If the handler deleted the record itself, its Code no longer leads to the same Row, and
        // there is nothing left to remove.
        auto it = ids_.byCode.find(targetCode);
        if (it == ids_.byCode.end() || it->second != target)
            return;
    }
    const std::size_t pos = target->pos;
    removeRow(target);
    placeCursorNear(pos);
    scrolled();
}

// The row leaves an empty entry behind, so no other row changes position. Whatever needs its
// values or its place is read before releaseRow wipes them. If it was current, the cursor is left
// on nothing and the caller has to place it.
void Table::removeRow(Row* row) {
    const bool wasVisible = row->passes;
    const int index = wasVisible ? visibleIndexOf(row) : -1;
    const int place = order_.live.countThrough(row->pos);
    if (wasVisible)
        notifyViews({Kind::RowAboutToBeRemoved, index});
    // The Code and the indexes are looked up by the stored values, so they go while the columns
    // still hold them.
    if (const std::optional<std::int64_t> code = storedCode(row))
        ids_.byCode.erase(*code);
    unindexRow(row);
    std::vector<Value> before;
    if (recording())
        before = valuesOf(row);
    const std::size_t pos = row->pos;
    const RowId id = idOf(row);
    const std::uint64_t seq = row->seq;
    if (cursor_.current == row)
        cursor_.current = nullptr;
    // Emptying the id's slot is what later lets restoreRow accept the same id again.
    ids_.rows[(id & ((RowId(1) << kIdSlotBits) - 1)) - 1] = nullptr;
    order_.live.set(pos, false);
    order_.visible.set(pos, false);
    order_.rows[pos] = nullptr;
    releaseRow(row);
    ++order_.holes;
    // Until the holes are compacted away, an undo puts the row back here.
    order_.graveyard[id] = pos;
    if (recording())
        record({Change::Removed, id, &before, nullptr, place, -1, seq, ids_.nextCode});
    if (wasVisible)
        notifyViews({Kind::RowRemoved, index});
}

// In row order the row comes before the one it displaces.
void Table::insertRowInside(Row* raw, std::size_t at, const std::uint64_t* sortedSeq) {
    // The new row takes the key of the one it displaces, and the rows after it count on from
    // there: inserting at index 1 of keys 3, 5, 9 gives 3, 5, 6, 7. In a sorted table the others
    // keep theirs, and giveSortedSeq settles the new row's.
    raw->seq = order_.rows[at]->seq;
    order_.rows.insert(order_.rows.begin() + static_cast<std::ptrdiff_t>(at), raw);
    // Keep the row order keys increasing from the new row on.
    for (std::size_t i = at; i < order_.rows.size(); ++i) {
        order_.rows[i]->pos = i;
        if (i > at && !order_.sorted)
            order_.rows[i]->seq = order_.rows[i - 1]->seq + 1;
    }
    if (order_.sorted)
        giveSortedSeq(raw, sortedSeq);
    else
        order_.nextSeq = order_.rows.back()->seq + 1;
    rebuildTrees();
}

// Both trees have one entry for each position in the order, holes included. Visibility is taken
// from passes, so that must be up to date before the call.
void Table::rebuildTrees() {
    std::vector<char> live(order_.rows.size()), visible(order_.rows.size());
    for (std::size_t i = 0; i < order_.rows.size(); ++i) {
        live[i] = order_.rows[i] ? 1 : 0;
        visible[i] = order_.rows[i] && order_.rows[i]->passes ? 1 : 0;
    }
    order_.live.assign(live);
    order_.visible.assign(visible);
}

void Table::compact() {
    // Dropped even when there are no holes: callers go on to insert or reorder, and an old
    // position would then lead a revived row to the wrong place.
    order_.graveyard.clear();
    if (order_.holes == 0)
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < order_.rows.size(); ++i) {
        if (!order_.rows[i])
            continue;
        // Rows slide down over the holes in their order: A, hole, B becomes A, B, with B now at
        // position 1.
        if (out != i)
            order_.rows[out] = order_.rows[i];
        order_.rows[out]->pos = out;
        ++out;
    }
    order_.rows.resize(out);
    order_.holes = 0;
    rebuildTrees();
}

// Waiting until holes outnumber rows spreads the cost over many deletions and keeps undo's holes
// longer: with 150 rows, 150 holes stay and 151 are closed.
void Table::maybeCompact() {
    if (order_.holes > 64 && order_.holes > static_cast<std::size_t>(order_.live.total()))
        compact();
}

bool Table::setValueOf(RowId id, const Field& f, const Value& value) {
    Row* row = rowById(id);
    if (!row || !f.isStored() || f.index() == codeIndexField_)
        return false;
    if (row == cursor_.current && isEditing()) {
        setCurrentValue(f, value);
        return true;
    }
    // Coerced first, so that the comparison is with what would really be stored.
    Value coerced = f.coerce(value);
    if (storage_.columns.equals(row->slot, f.index(), coerced))
        return true;  // nothing changes, so nothing is told
    OperationScope operation(recorder_);
    std::vector<FieldUpdate> updates;
    updates.push_back({f.index(), storage_.columns.get(row->slot, f.index()), std::move(coerced)});
    applyUpdates(row, std::move(updates));
    return true;
}

// Changed values are moved out of values, so the caller cannot use that list afterwards.
std::vector<Table::FieldUpdate> Table::differences(const Row* row,
                                                   std::vector<Value>& values) const {
    std::vector<FieldUpdate> updates;
    for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
        if (!fields_[i]->isStored())
            continue;
        const int field = static_cast<int>(i);
        if (!storage_.columns.equals(row->slot, field, values[i]))
            updates.push_back(
                {field, storage_.columns.get(row->slot, field), std::move(values[i])});
    }
    return updates;
}

// Edits, single values and replayed fields all end here. The before value of each update must be
// what is stored now, since the old Code and index entries are found by it. Then the change is
// recorded, and last the views hear of it.
void Table::applyUpdates(Row* row, std::vector<FieldUpdate> updates) {
    if (updates.empty())
        return;
    const std::int64_t nextCodeBefore = ids_.nextCode;
    for (const FieldUpdate& u : updates) {
        if (u.field == codeIndexField_) {
            if (!u.before.isNull())
                ids_.byCode.erase(u.before.asInteger());
            if (!u.after.isNull()) {
                indexCode(row, u.after.asInteger());
            }
        }
        auto index = indexes_.byField.find(u.field);
        // An index not built yet has no entries to correct, so it is passed over.
        if (index != indexes_.byField.end() && index->second.built) {
            if (!u.before.isNull())
                index->second.remove(row, u.before.asInteger());
            if (!u.after.isNull())
                index->second.add(row, u.after.asInteger());
        }
        storage_.columns.set(row->slot, u.field, u.after);
    }
    if (recording()) {
        ChangeRecorder::RowChange change{Change::Updated,
                                         idOf(row),
                                         nullptr,
                                         nullptr,
                                         order_.live.countThrough(row->pos),
                                         -1,
                                         row->seq,
                                         nextCodeBefore};
        change.updates = &updates;
        record(change);
    }
    const bool passedBefore = row->passes;
    row->passes = rowPasses(*row);
    if (passedBefore && row->passes) {
        if (viewsListening())
            notifyViews({Kind::RowUpdated, visibleIndexOf(row)});
    } else if (passedBefore) {
        // The row only leaves the filter: it stays in the order and in the live tree. Its visible
        // index is taken while the visible tree still counts it, for both notices.
        const int index = visibleIndexOf(row);
        notifyViews({Kind::RowAboutToBeRemoved, index});
        order_.visible.set(row->pos, false);
        notifyViews({Kind::RowRemoved, index});
        // The cursor never stands on a record the filter hides.
        if (row == cursor_.current) {
            placeCursorNear(row->pos);
            scrolled();
        }
    } else if (row->passes) {
        // Here the tree comes first, since the row has a visible index only once it is counted.
        order_.visible.set(row->pos, true);
        notifyViews({Kind::RowInserted, visibleIndexOf(row)});
    }
}

void Table::reserve(std::size_t rows) {
    storage_.reservedRows = std::max(storage_.reservedRows, rows);
    order_.rows.reserve(rows);
    order_.live.reserve(rows);
    order_.visible.reserve(rows);
    storage_.columns.reserve(rows);
    ids_.rows.reserve(rows);
    ids_.byCode.reserve(rows);
}

RowId Table::appendLoaded(const std::vector<Value>& values) {
    if (!isOpen())
        throw DatabaseError(name_ + " is not open");
    if (values.size() != fields_.size())
        throw DatabaseError(name_ + ": a loaded row needs a value for every field");
    // The columns bring each value to its field's type.
    const std::optional<std::int64_t> code = codeIn(values);
    // Checked before newRow, so a refused Code leaves no half-made row behind.
    checkCodeFree(code.has_value(), code.value_or(0));
    return addLoadedRow(newRow(values), code.has_value(), code.value_or(0));
}

RowId Table::appendLoaded(const ColumnStore::RowImage& row) {
    if (!isOpen())
        throw DatabaseError(name_ + " is not open");
    const bool hasCode = codeIndexField_ >= 0 && !row.isNull(codeIndexField_);
    std::int64_t code = 0;
    // When integerAt cannot deliver the number directly, the whole value is fetched and converted.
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
    if (codeIndexField_ < 0 || storage_.columns.isNull(row->slot, codeIndexField_))
        return std::nullopt;
    return storage_.columns.get(row->slot, codeIndexField_).asInteger();
}

void Table::refuseTakenCode(std::int64_t code) const {
    throw DatabaseError(name_ + ": a record with Code " + std::to_string(code) + " already exists");
}

// Loading tells no views and leaves the cursor alone. The row goes to the end, so its recorded
// place is simply the number of live rows.
RowId Table::addLoadedRow(Row* raw, bool hasCode, std::int64_t code) {
    setId(raw, newRowId());
    registerRow(raw);
    raw->passes = rowPasses(*raw);
    const std::int64_t nextCodeBefore = ids_.nextCode;
    insertRowAt(raw, order_.rows.size(), nullptr);
    if (hasCode) {
        indexCode(raw, code);
    }
    indexRow(raw);
    if (recording()) {
        // Read back from the columns, because they may have converted the values that were given.
        const std::vector<Value> stored = valuesOf(raw);
        record({Change::Inserted, idOf(raw), nullptr, &stored, order_.live.total(), -1, raw->seq,
                nextCodeBefore});
    }
    return idOf(raw);
}

void Table::removeAllRows() {
    cancel();
    // The ids are copied first because dropRow changes the order being walked and may compact it;
    // an id still finds its row after that.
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
    // The edit buffer and insertBefore_ are not exchanged, so open edits on both sides have to be
    // finished first.
    postIfEditing();
    other.postIfEditing();
    // The order, ids, cursor and indexes hold pointers to the Rows in storage_, so all five must
    // change sides together. Fields, filter and recorder stay with their table.
    std::swap(storage_, other.storage_);
    std::swap(order_, other.order_);
    std::swap(ids_, other.ids_);
    std::swap(cursor_, other.cursor_);
    std::swap(indexes_, other.indexes_);
    for (Table* table : {this, &other}) {
        if (!table->isOpen())
            continue;
        // Each keeps its own filter, which now judges the other's rows.
        table->reapplyFilter();
        if (table->cursor_.current && !table->cursor_.current->passes)
            table->placeCursorNear(table->cursor_.current->pos);
        table->cursor_.eof = table->cursor_.bof = table->cursor_.current == nullptr;
        table->notifyViews({Kind::Reset});
    }
}

// The template's body is in this file, so the two forms in use are made here for callers
// elsewhere, such as the replay code, to link to.
template Table::Row* Table::newRow(const std::vector<Value>& values);
template Table::Row* Table::newRow(const ColumnStore::RowImage& values);

}  // namespace mivora
