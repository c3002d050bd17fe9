#include "recovery/DatabaseCopy.h"

#include "database/DatabaseError.h"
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
// values already. A row being edited or inserted comes with its values as typed.
void copyRows(const Table& from, Table& to) {
    to.reserve(static_cast<std::size_t>(from.totalCount()) + 1);
    const std::vector<Value>* pending = from.pendingValues();
    const RowId edited = pending && from.state() == TableState::Edit ? from.currentRowId() : kNoRow;
    for (const RowId id : from.rows()) {
        if (id == edited) {
            try {
                to.appendLoaded(*pending);
                continue;
            } catch (const DatabaseError&) {
                // A Code typed over another row's: the row as it is stored.
            }
        }
        to.appendLoaded(*from.storedValues(id));
    }
    if (pending && from.state() == TableState::Insert) {
        try {
            to.appendLoaded(*pending);
            to.moveRecord(to.totalCount(), from.pendingInsertPlace());
        } catch (const DatabaseError&) {
        }
    }
}

}  // namespace

DatabaseCopy copyDatabase(TDM_V2x& dm, const CFdu& fdu) {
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
        DetachedViews detached(to);
        to.journal().suspend();
        for (const auto& [from, into] : tables)
            copyRows(*from, *into);
        to.journal().resume();
    }
    // What the rules would have filled as the rows were posted.
    to.caches() = dm.caches();
    copy.fdu->fileState() = fdu.fileState();
    copy.fdu->packing = fdu.packing;  // to save the same bytes
    return copy;
}

}  // namespace mivora
