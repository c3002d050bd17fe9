#include "recovery/ContentsReplacement.h"

#include "database/TDM_V2x.h"
#include "fdu/FduFileState.h"

#include <string>
#include <utility>
#include <vector>

namespace mivora {

void replaceTableContents(TDM_V2x& dm, const TDM_V2x& source) {
    TDM_V2x& from = const_cast<TDM_V2x&>(source);  // tables() is not const; nothing changes
    const auto targets = dm.tables();
    const auto sources = from.tables();
    DetachedViews detached(dm);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        Table& table = *targets[t];
        table.cancel();
        std::vector<RowId> old;
        old.reserve(static_cast<std::size_t>(table.totalCount()));
        for (const RowId row : table.rows())
            old.push_back(row);
        // Last first, so that each removal is recorded at the place it had.
        for (auto row = old.rbegin(); row != old.rend(); ++row)
            table.dropRow(*row);
        const Table& rows = *sources[t];
        table.reserve(static_cast<std::size_t>(rows.totalCount()));
        for (const RowId row : rows.rows())
            table.appendLoaded(*rows.storedValues(row));
    }
    dm.SatNameCache = from.SatNameCache;
    dm.TpFreqCache = from.TpFreqCache;
}

void replaceFileState(FduFileState& open, const FduFileState& source) {
    std::string name = std::move(open.FileName);
    open = source;
    open.FileName = std::move(name);
}

}  // namespace mivora
