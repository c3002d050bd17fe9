/*
 * Builds a second database with the rows and file data of the first, so that writing it needs
 * nothing from the original. copyDatabase() refuses while a table is being edited, then fills the
 * seven tables, and after them the caches and the CFdu fields, which the row copy does not cover.
 * A new CFdu field that a save needs must be added here too.
 */
#include "recovery/DatabaseCopy.h"

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"

#include <vector>

namespace mivora {

// Defaulted here, where TDM_V2x and CFdu are complete types; in the header unique_ptr could not
// delete them.
DatabaseCopy::DatabaseCopy() = default;
DatabaseCopy::~DatabaseCopy() = default;
DatabaseCopy::DatabaseCopy(DatabaseCopy&&) noexcept = default;
DatabaseCopy& DatabaseCopy::operator=(DatabaseCopy&&) noexcept = default;

namespace {

// The stored values row by row, without the insert rules: their effects are in the
// values already.
void copyRows(const Table& from, Table& to) {
    to.reserve(static_cast<std::size_t>(from.totalCount()));
    for (const RowId id : from.rows())
        to.appendLoaded(*from.storedValues(id));
}

}  // namespace

std::optional<DatabaseCopy> copyDatabase(TDM_V2x& dm, const CFdu& fdu) {
    for (const Table* table : dm.tables())
        if (table->isEditing())
            return std::nullopt;
    DatabaseCopy copy;
    copy.dm = std::make_unique<TDM_V2x>();
    copy.dm->DataModuleCreate();
    copy.fdu = std::make_unique<CFdu>();
    TDM_V2x& to = *copy.dm;
    // In the order a load fills them.
    const std::pair<Table*, Table*> tables[] = {
        {&dm.LnbTable, &to.LnbTable},
        {&dm.SatelliteTable, &to.SatelliteTable},
        {&dm.TrTable, &to.TrTable},
        {&dm.ServiceTable, &to.ServiceTable},
        {&dm.GroupFavTable, &to.GroupFavTable},
        {&dm.FavTable, &to.FavTable},
        {&dm.AlarmTable, &to.AlarmTable},
    };
    {
        // Declared first in the block, so it is destroyed last, after the journal has resumed and
        // before the caches are set.
        DetachedViews detached(to);
        to.journal().suspend();
        for (const auto& [from, into] : tables)
            copyRows(*from, *into);
        to.journal().resume();
    }
    // What the rules would have filled as the rows were posted.
    to.SatNameCache = dm.SatNameCache;
    to.TpFreqCache = dm.TpFreqCache;
    CFdu& kept = *copy.fdu;
    kept.FileLength = fdu.FileLength;
    kept.FileName = fdu.FileName;
    kept.VersionText = fdu.VersionText;
    kept.GroupNameBlock = fdu.GroupNameBlock;
    kept.OpaqueBlock = fdu.OpaqueBlock;
    kept.OpaqueRecords = fdu.OpaqueRecords;
    kept.SatelliteMap = fdu.SatelliteMap;
    kept.TransponderMap = fdu.TransponderMap;
    kept.FavCount = fdu.FavCount;
    kept.TvCount = fdu.TvCount;
    kept.RadioCount = fdu.RadioCount;
    kept.packing = fdu.packing;
    return copy;
}

}  // namespace mivora
