#pragma once

#include "database/Value.h"

#include <cstdint>
#include <vector>

namespace mivora {

class Table;
class ReplayTarget;

// A row's identity: it never changes while the row lives, is never given to
// another row, and is neither the row's place nor its Code.
using RowId = std::uint64_t;
inline constexpr RowId kNoRow = 0;

// What a view of a table needs to follow it. Rows are counted among the
// visible rows (those the filter passes) in the table's current order.
struct ViewChange {
    enum class Kind {
        Reset,                // everything may have changed: filter, sort, reopen, re-attach
        Refreshed,            // same rows, values may differ (calculated fields)
        RowInserted,          // after the row was added at `row`
        RowUpdated,           // the values of `row` changed
        RowAboutToBeRemoved,  // `row` is still there
        RowRemoved,           // after `row` went
        RowMoved,             // a row went from `row` to `toRow` (index after the move)
        CurrentChanged,       // the cursor moved to `row` (-1: none)
    };
    Kind kind;
    int row = -1;
    int toRow = -1;
};

// The one place every row change of a table passes through: the database's
// unsaved-changes mark and the undo journal listen here.
class ChangeRecorder {
public:
    enum class Change { Inserted, Updated, Removed, Moved, Emptied };
    struct FieldUpdate {
        int field;
        Value before;
        Value after;
    };
    struct RowChange {
        Change change;
        RowId row = kNoRow;
        // The stored values of an inserted or removed row (null where they do not apply).
        const std::vector<Value>* before = nullptr;
        const std::vector<Value>* after = nullptr;
        // 1-based places in the current order; for a move, from and the place after it.
        int place = -1;
        int toPlace = -1;
        std::uint64_t seq = 0;            // the row's key in the row order
        std::int64_t nextCodeBefore = 0;  // the table's numbering before the change
        // An update: the fields it changed.
        const std::vector<FieldUpdate>* updates = nullptr;
    };
    virtual ~ChangeRecorder() = default;
    virtual void recordChange(Table& table, const RowChange& change) = 0;
    // False while changes would not be kept, so that tables need not gather them.
    virtual bool isRecording() const { return true; }
    // Around one operation of a table (a post, a delete with what its rules
    // do, a move), so that its changes stay together.
    virtual void beginOperation() {}
    virtual void endOperation() {}

protected:
    // The door to replaying changes into a table: open only to the recorder the table
    // reports to; null for any other table.
    ReplayTarget* replayTargetOf(Table& table) const;
};

}  // namespace mivora
