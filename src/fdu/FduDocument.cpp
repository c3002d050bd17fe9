#include "fdu/FduDocument.h"

#include "database/DatabaseError.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"

#include <functional>
#include <new>
#include <utility>

namespace mivora {

namespace {

// Table errors cannot come from a file's contents, but a load or save must
// still end with a message rather than escape the caller.
template <typename Result>
Result guarded(TDM_V2x& dm, const std::function<Result()>& run) {
    Result result;
    try {
        return run();
    } catch (const DatabaseError& e) {
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        result.status = FduStatus::InsufficientMemory;
        result.error = fduStatusText(result.status);
    }
    for (Table* table : dm.tables())
        table->cancel();
    return result;
}

FduLoadResult runLoad(TDM_V2x& dm, CFdu& fdu, const std::function<FduLoadResult()>& load) {
    dm.ClearFilters();
    DetachedViews detached(dm);
    dm.ReopenTables();
    fdu.Reset();
    dm.journal().suspend();
    FduLoadResult result = guarded<FduLoadResult>(dm, load);
    dm.journal().resume();
    // Commands recorded for the previous file name rows that are gone.
    dm.journal().clear();
    return result;
}

FduSaveResult runSave(TDM_V2x& dm, CFdu& fdu, const std::function<FduSaveResult()>& save) {
    try {
        postPendingEdits(dm);
    } catch (const DatabaseError& e) {
        FduSaveResult refused;
        refused.error = e.what();
        return refused;
    }
    dm.ClearFilters();
    DetachedViews detached(dm);
    // Reset zeroes the favourite counters too: the first favourite added to a
    // group after a save is numbered 1 again until a move renumbers the list.
    fdu.Reset();
    // Renumbering on save is no change of the user's.
    dm.journal().suspend();
    FduSaveResult result = guarded<FduSaveResult>(dm, save);
    dm.journal().resume();
    // The history stays; the state saved becomes the clean one.
    if (result.saved())
        dm.journal().markClean();
    return result;
}

}  // namespace

void postPendingEdits(TDM_V2x& dm) {
    // LNBs and groups are only posted from edit state: a record being inserted there is
    // not the receiver's.
    for (Table* table : {&dm.SatelliteTable, &dm.LnbTable, &dm.TrTable, &dm.ServiceTable,
                         &dm.GroupFavTable, &dm.FavTable, &dm.AlarmTable}) {
        const bool editOnly = table == &dm.LnbTable || table == &dm.GroupFavTable;
        if (table->state() == TableState::Edit ||
            (!editOnly && table->state() == TableState::Insert))
            table->post();
    }
}

FduLoadResult loadFduFile(TDM_V2x& dm, CFdu& fdu, const std::string& path) {
    return runLoad(dm, fdu, [&] { return fdu.Load(dm, path); });
}

FduLoadResult loadFduBytes(TDM_V2x& dm, CFdu& fdu, std::span<const std::uint8_t> bytes,
                           const std::string& name) {
    return runLoad(dm, fdu, [&] { return fdu.LoadFromMemory(dm, bytes, name); });
}

FduLoadResult openFduFileSwitchingOnSuccess(TDM_V2x& dm, CFdu& fdu, const std::string& path,
                                            WindowFields* fieldsWhileLoading) {
    TDM_V2x fresh;
    fresh.DataModuleCreate();
    fresh.setWindowFields(fieldsWhileLoading);
    CFdu freshFdu;
    freshFdu.packing = fdu.packing;
    FduLoadResult result = loadFduFile(fresh, freshFdu, path);
    fresh.setWindowFields(nullptr);
    if (!result.loaded())
        return result;
    dm.ClearFilters();
    {
        DetachedViews detached(dm);
        dm.swapContents(fresh);
        // The settings (packing) stay with fdu; freshFdu was given them.
        std::swap(fdu.fileState(), freshFdu.fileState());
        dm.setModified(false);
    }
    return result;
}

FduSaveResult saveFduFile(TDM_V2x& dm, CFdu& fdu, const std::string& path) {
    return runSave(dm, fdu, [&] { return fdu.Save(dm, path); });
}

FduSaveResult saveFduBytes(TDM_V2x& dm, CFdu& fdu, std::vector<std::uint8_t>& bytes) {
    return runSave(dm, fdu, [&] { return fdu.SaveToMemory(dm, bytes); });
}

}  // namespace mivora
