// Adding and deleting satellites, transponders and channels.
#include "editor/EditCommands.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteCommands.h"
#include "editor/PageViews.h"
#include "editor/PositionCommands.h"
#include "editor/TableGuards.h"
#include "editor/TimerChannels.h"

namespace mivora {

namespace {

std::string codeText(const Table& table) {
    return std::to_string(TDM_V2x::currentCode(table));
}

// A delete needs a stored row; a row still being inserted is simply dropped.
bool hasStoredCurrent(Table& table) {
    if (table.state() == TableState::Insert) {
        table.cancel();
        return false;
    }
    return table.hasCurrent();
}

}  // namespace

void EditCommands::TBXItem16Click() {
    CommandScope command(dm_.journal(), "Add satellite");
    dm_.SatelliteTable.append();
    dm_.SatelliteTable.post();
}

void EditCommands::TBXItem7Click() {
    CommandScope command(dm_.journal(), "Add transponder");
    dm_.TrTable.append();
    dm_.TrTable.post();
}

void EditCommands::TBXItem12Click() {
    CommandScope command(dm_.journal(), "Add channel");
    dm_.ServiceTable.append();
    // Of the page's type, so that it shows in the list it was added to.
    dm_.ServiceTableTypCh->setValue(views_.typeOfShownPage());
    dm_.ServiceTable.post();
    positions_.renumberChannels();
}

void EditCommands::TBXItem18Click() {
    Table& satellites = dm_.SatelliteTable;
    if (!satellites.hasCurrent())
        return;
    CommandScope command(dm_.journal(), "Clear LNB");
    satellites.edit();
    dm_.SatelliteTableLnb_Index->setValue(255);
    satellites.post();
}

void EditCommands::TBXItem2Click() {
    if (!hasStoredCurrent(dm_.ServiceTable))
        return;
    CommandScope command(dm_.journal(), "Delete channel");
    const std::vector<RowId> timers = timers_.timersWithChannel();
    // The delete rules find rows by filter texts: the search must not hide any.
    LiftedRowPredicates lifted{&dm_.FavTable};
    dm_.ServiceTable.deleteRecord();
    positions_.renumberChannels();
    favourites_.renumberFavouriteNumbers();
    timers_.switchOffTimersWithoutChannel(timers);
}

void EditCommands::TBXItem5Click() {
    if (!hasStoredCurrent(dm_.TrTable))
        return;
    CommandScope command(dm_.journal(), "Delete transponder");
    const std::vector<RowId> timers = timers_.timersWithChannel();
    // The delete rules find rows by filter texts: the search must not hide any.
    LiftedRowPredicates lifted{&dm_.ServiceTable, &dm_.FavTable};
    DetachedViews detached(dm_);
    deleteServicesWhere("TpIdx=" + codeText(dm_.TrTable));
    dm_.TrTable.deleteRecord();
    timers_.switchOffTimersWithoutChannel(timers);
    if (views_.filterChecked())
        views_.ApplyTransponderFilter();
    else
        views_.PageControl1Change();
}

void EditCommands::TBXItem17Click() {
    if (!hasStoredCurrent(dm_.SatelliteTable))
        return;
    CommandScope command(dm_.journal(), "Delete satellite");
    const std::vector<RowId> timers = timers_.timersWithChannel();
    // The delete rules find rows by filter texts: the search must not hide any.
    LiftedRowPredicates lifted{&dm_.ServiceTable, &dm_.FavTable};
    DetachedViews detached(dm_);
    // Services go by their own SatIdx, not through the deleted transponders.
    const std::string code = codeText(dm_.SatelliteTable);
    dm_.DeleteTranspondersWhere("SatIdx=" + code);
    deleteServicesWhere("SatIdx=" + code);
    dm_.SatelliteTable.deleteRecord();
    timers_.switchOffTimersWithoutChannel(timers);
    if (views_.filterChecked()) {
        views_.ApplySatelliteFilter();
    } else {
        dm_.TrTable.setFilter("");
        views_.PageControl1Change();
    }
}

void EditCommands::TBXItem4Click() {
    if (!dm_.SatelliteTable.hasCurrent())
        return;
    CommandScope command(dm_.journal(), "Delete channels of satellite");
    const std::vector<RowId> timers = timers_.timersWithChannel();
    // The delete rules find rows by filter texts: the search must not hide any.
    LiftedRowPredicates lifted{&dm_.ServiceTable, &dm_.FavTable};
    DetachedViews detached(dm_);
    deleteServicesWhere("SatIdx=" + codeText(dm_.SatelliteTable));
    timers_.switchOffTimersWithoutChannel(timers);
    if (!views_.filterChecked())
        views_.PageControl1Change();
}

void EditCommands::TBXItem19Click() {
    if (!dm_.TrTable.hasCurrent())
        return;
    CommandScope command(dm_.journal(), "Delete channels of transponder");
    const std::vector<RowId> timers = timers_.timersWithChannel();
    // The delete rules find rows by filter texts: the search must not hide any.
    LiftedRowPredicates lifted{&dm_.ServiceTable, &dm_.FavTable};
    DetachedViews detached(dm_);
    deleteServicesWhere("TpIdx=" + codeText(dm_.TrTable));
    timers_.switchOffTimersWithoutChannel(timers);
    if (!views_.filterChecked())
        views_.PageControl1Change();
}

// The data module's delete, which leaves the favourites filtered by the last
// service deleted; the favourites grid keeps showing its group instead.
void EditCommands::deleteServicesWhere(const std::string& filterText) {
    const std::string favouriteFilter = dm_.FavTable.filter();
    dm_.DeleteServicesWhere(filterText);
    dm_.FavTable.setFilter(favouriteFilter);
    positions_.renumberChannels();
    favourites_.renumberFavouriteNumbers();
}

}  // namespace mivora
