#pragma once

#include "database/TableObserver.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mivora {

// What a recorder needs of a table to put recorded changes back (undo) and do them
// again (redo). A table hands it only to the recorder it reports to
// (ChangeRecorder::replayTargetOf), so that nothing else can drop, restore or change
// rows past the record rules.
//
// Replay runs no record rules (after-insert, before-post, after-post, before-delete,
// on-change): their effects were recorded with the change. It is not recorded again by
// a journal that is replaying. The views are told as for the original change, and when
// the cursor has to move (its row goes, or a row comes back to a table without a
// current one) the after-scroll event runs, as after every move of the cursor, so
// that what follows the current row follows it. A pending edit of the table is
// cancelled first.
class ReplayTarget {
public:
    struct RestoredRow {
        RowId id;
        std::vector<Value> values;
        int place;
        std::uint64_t seq;
    };
    // Puts a removed row back with its id, at its 1-based place and row order key.
    // False when the id or its Code is taken.
    virtual bool restoreRow(RowId id, std::vector<Value> values, int place, std::uint64_t seq) = 0;
    // Restores rows as one restoreRow after the other would, in one pass over the
    // table; the views get a Reset when more than one row comes back.
    virtual void restoreRows(std::vector<RestoredRow> rows) = 0;
    virtual bool dropRow(RowId id) = 0;
    // Sets the given stored fields of the row, the others staying as they are.
    virtual bool replaceFields(RowId id, const std::vector<std::pair<int, Value>>& fields) = 0;
    // Moves the row so that it stands at the 1-based place (in the row order).
    virtual bool moveRowToPlace(RowId id, int place) = 0;
    // Moves in the row order of an unsorted table, as Table::moveRecords makes them.
    virtual int moveRecords(const std::vector<std::pair<int, int>>& moves) = 0;
    // Undo puts back the numbering that a change raised.
    virtual void restoreNextCode(std::int64_t next) = 0;

    // What the recorder reads of the table to batch and name the changes, to tell a
    // change that did not take, and to put the numbering back after one.
    virtual bool isSorted() const = 0;
    virtual std::string fieldName(int fieldIndex) const = 0;
    virtual bool holdsRow(RowId id) const = 0;
    virtual std::int64_t nextCode() const = 0;
    virtual std::string tableName() const = 0;

protected:
    ~ReplayTarget() = default;
};

}  // namespace mivora
