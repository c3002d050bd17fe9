// Replaying recorded changes: what the journal reaches through a table's ReplayTarget.

#include "database/Table.h"

#include <algorithm>
#include <unordered_set>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

// The match is tested at each call, and the pointer leads into the table itself, so it lasts no
// longer than the table does.
ReplayTarget* ChangeRecorder::replayTargetOf(Table& table) const {
    return table.recorder_ == this ? &table.replay_ : nullptr;
}

// The replays below call this once their checks have passed, so a refused one leaves an open edit
// alone. It cancels because a post would store the half-made edit and record it as a new change in
// the middle of the replay.
void Table::cancelForReplay() {
    if (isEditing())
        cancel();
}

// Whatever can refuse the row is tested before anything changes: the upper bits of the id must
// carry the current generation, its slot must be empty and its Code free. The row then returns to
// its old hole or, failing that, is inserted at place.
bool Table::restoreRow(RowId id, std::vector<Value> values, int place, std::uint64_t seq) {
    if (!isOpen() || values.size() != fields_.size() || (id >> kIdSlotBits) != ids_.generation)
        return false;
    // The low bits of an id are a 1-based slot in ids_.rows: slot 5 is looked up at index 4, and
    // slot 0 names no row.
    const RowId slot = id & ((RowId(1) << kIdSlotBits) - 1);
    if (slot == 0 || slot > ids_.rows.size() || ids_.rows[slot - 1])
        return false;
    const std::optional<std::int64_t> code = codeIn(values);
    if (code && ids_.byCode.count(*code))
        return false;
    cancelForReplay();
    Row* raw = reviveRow(id, values, seq);
    if (!raw) {
        // Without a hole, place decides. Once compact() has closed the gaps, index and place
        // differ by one: place 3 is index 2, and place 9 among 5 rows is clamped to index 5, the
        // end.
        compact();
        raw = newRow(values);
        setId(raw, id);
        registerRow(raw);
        raw->passes = rowPasses(*raw);
        const std::size_t at = static_cast<std::size_t>(
            std::clamp(place - 1, 0, static_cast<int>(order_.rows.size())));
        insertRowAt(raw, at, &seq);
    }
    if (code) {
        indexCode(raw, *code);
    }
    indexRow(raw);
    if (recording())
        record({Change::Inserted, id, nullptr, &values, order_.live.countThrough(raw->pos), -1,
                raw->seq, ids_.nextCode});
    if (raw->passes)
        notifyViews({Kind::RowInserted, visibleIndexOf(raw)});
    // With no current record, a visible restored row takes the cursor. Otherwise the cursor keeps
    // its record, whose visible index may have shifted, so the views are told it again.
    if (!cursor_.current && raw->passes) {
        cursor_.current = raw;
        cursor_.eof = cursor_.bof = false;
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
    // Codes of the batch itself are not in byCode yet, so they are gathered here: of two rows with
    // Code 7, the first comes back and the second is left out.
    std::unordered_set<std::int64_t> codesBack;
    for (RestoredRow& r : rows) {
        const RowId slot = r.id & ((RowId(1) << kIdSlotBits) - 1);
        if (r.values.size() != fields_.size() || (r.id >> kIdSlotBits) != ids_.generation ||
            slot == 0 || slot > ids_.rows.size() || ids_.rows[slot - 1])
            continue;
        if (codeIndexField_ >= 0) {
            const Value& code = r.values[static_cast<std::size_t>(codeIndexField_)];
            if (!code.isNull() &&
                (ids_.byCode.count(code.asInteger()) || !codesBack.insert(code.asInteger()).second))
                continue;
        }
        valid.push_back(std::move(r));
    }
    cancelForReplay();
    // Rows are revived in place only if every one still has its empty hole; otherwise the whole
    // batch is merged. An empty batch counts as fitting too, and finishRestoring then just resets
    // the views.
    const bool inTheirHoles = std::all_of(valid.begin(), valid.end(), [&](const RestoredRow& r) {
        auto grave = order_.graveyard.find(r.id);
        return grave != order_.graveyard.end() && grave->second < order_.rows.size() &&
               !order_.rows[grave->second];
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
    const std::size_t existing = order_.rows.size();
    const std::size_t total = existing + valid.size();
    CountTree freeSlots;
    freeSlots.assign(std::vector<char>(total, 1));
    std::vector<std::size_t> slotOf(valid.size());
    // Places are meant as if the rows came back one by one, so the last one is settled first. With
    // A, B in the table, X for place 2 and then Y for place 1: Y takes slot 0, X the second free
    // slot, 2, which gives Y A X B.
    for (std::size_t j = valid.size(); j-- > 0;) {
        // When row j came back, the table would have held existing + j rows, so the place just
        // past them is the last it can have.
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
            row = order_.rows[next++];
    order_.rows = std::move(merged);
    // Unsorted, the place is the row order and seq is renumbered with it. Sorted, seq keeps the
    // row order hidden beneath the sort and must stay.
    for (std::size_t i = 0; i < order_.rows.size(); ++i) {
        order_.rows[i]->pos = i;
        if (!order_.sorted)
            order_.rows[i]->seq = i;
    }
    order_.nextSeq = order_.sorted ? std::max(order_.nextSeq,
                                              order_.rows.empty() ? 0 : order_.rows.back()->seq + 1)
                                   : order_.rows.size();
    // The last row of a sorted table need not have the largest seq, so each restored one is
    // compared: with nextSeq 10, a row with seq 12 raises it to 13.
    if (order_.sorted)
        for (const Row* row : restored)
            order_.nextSeq = std::max(order_.nextSeq, row->seq + 1);
    // rebuildTrees counts the visible rows from passes, so the filter has to judge the new rows
    // first.
    for (Row* row : restored)
        row->passes = rowPasses(*row);
    rebuildTrees();
    finishRestoring(restored);
}

// The row comes back into the hole it left, when that is still there.
Table::Row* Table::reviveRow(RowId id, const std::vector<Value>& values, std::uint64_t seq) {
    auto grave = order_.graveyard.find(id);
    if (grave == order_.graveyard.end())
        return nullptr;
    const std::size_t pos = grave->second;
    // The entry is spent even if the hole turns out to be filled; the null returned then sends
    // restoreRow to a plain insertion.
    order_.graveyard.erase(grave);
    if (pos >= order_.rows.size() || order_.rows[pos])
        return nullptr;
    Row* raw = newRow(values);
    setId(raw, id);
    raw->seq = seq;
    raw->pos = pos;
    order_.rows[pos] = raw;
    registerRow(raw);
    raw->passes = rowPasses(*raw);
    // No other row moves, so one position in each tree is enough and no rebuild is needed.
    order_.live.set(pos, true);
    order_.visible.set(pos, raw->passes);
    --order_.holes;
    return raw;
}

// Both ways of restoring a batch end here, with all rows already in the order, so the recorded
// places are those of the final order. One Reset stands for all the insertions.
void Table::finishRestoring(const std::vector<Row*>& restored) {
    for (Row* row : restored) {
        if (const std::optional<std::int64_t> code = storedCode(row))
            indexCode(row, *code);
        indexRow(row);
    }
    if (recording())
        for (const Row* row : restored) {
            const std::vector<Value> values = valuesOf(row);
            record({Change::Inserted, idOf(row), nullptr, &values,
                    order_.live.countThrough(row->pos), -1, row->seq, ids_.nextCode});
        }
    notifyViews({Kind::Reset});
    if (!cursor_.current)
        placeCursorNear(0);
    scrolled();
}

bool Table::dropRow(RowId id) {
    Row* row = rowById(id);
    if (!row)
        return false;
    cancelForReplay();
    // This and pos are read first, because removeRow clears the cursor and resets the Row.
    const bool wasCurrent = row == cursor_.current;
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

// A Code held by another row refuses the whole call before anything is written. Fields out of
// range or not stored are passed over, and equal values drop out, so true may also mean that
// nothing changed.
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
            auto it = ids_.byCode.find(value.asInteger());
            if (it != ids_.byCode.end() && it->second != row)
                return false;
        }
        if (!storage_.columns.equals(row->slot, field, value))
            updates.push_back({field, storage_.columns.get(row->slot, field), value});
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
    // moveRecord wants the place to insert before, counted while the row is still in the order, so
    // a move down needs one more: from 2 to place 4 passes 5, from 4 to place 2 passes 2.
    if (!order_.sorted) {
        const int from = order_.live.countThrough(row->pos);
        if (place == from)
            return true;
        return moveRecord(from, place < from ? place : place + 1);
    }
    // A sorted table shows the same order; only the row order underneath changes.
    std::vector<Row*> byRowOrder;
    byRowOrder.reserve(static_cast<std::size_t>(order_.live.total()));
    for (Row* r : order_.rows)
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
    order_.nextSeq = byRowOrder.size();
    // Both places count in the row order, not in the sorted order on show. Positions and trees are
    // untouched, so views have nothing to hear.
    record({Change::Moved, id, nullptr, nullptr, from, static_cast<int>(to) + 1, row->seq,
            ids_.nextCode});
    return true;
}

}  // namespace mivora
