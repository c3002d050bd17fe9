#pragma once

#include "database/Value.h"

#include <vector>

namespace mivora {

class Table;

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
// unsaved-changes mark and the grouping of a command's changes listen here.
class ChangeRecorder {
public:
    enum class Change { Inserted, Updated, Removed, Moved, Emptied };
    virtual ~ChangeRecorder() = default;
    // before/after are the stored values (empty where they do not apply);
    // place is the row's 1-based place in the current order.
    virtual void recordChange(const Table& table, Change change, const std::vector<Value>& before,
                              const std::vector<Value>& after, int place, int toPlace) = 0;
};

}  // namespace mivora
