/*
 * Swaps what an open database holds for the contents of another: one function takes the table rows
 * and caches, the other the remaining file state.
 */
#include "recovery/ContentsReplacement.h"

#include "database/TDM_V2x.h"
#include "fdu/FduFileState.h"

#include <string>
#include <utility>

namespace mivora {

void replaceTableContents(TDM_V2x& dm, const TDM_V2x& source) {
    TDM_V2x& from = const_cast<TDM_V2x&>(source);  // tables() is not const; nothing changes
    // Paired by position, so both databases must list their tables in the same order.
    const auto targets = dm.tables();
    const auto sources = from.tables();
    DetachedViews detached(dm);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        Table& table = *targets[t];
        table.removeAllRows();
        const Table& rows = *sources[t];
        table.reserve(static_cast<std::size_t>(rows.totalCount()));
        for (const RowId row : rows.rows())
            table.appendLoaded(*rows.storedValues(row));
    }
    dm.caches() = from.caches();
}

void replaceFileState(FduFileState& open, const FduFileState& source) {
    // Kept aside, since the assignment overwrites it.
    std::string name = std::move(open.FileName);
    open = source;
    open.FileName = std::move(name);
}

}  // namespace mivora
