// What a press, a key release and a release in a grid set off.
#include "editor/GridEvents.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteCommands.h"
#include "editor/PageViews.h"
#include "editor/PositionCommands.h"

namespace mivora {

void GridEvents::SatDBGridMouseDown() {
    pressedRecNo_ = dm_.SatelliteTable.recNo();
    pressedTable_ = &dm_.SatelliteTable;
    views_.ApplySatelliteFilter();
}

// A key may have moved the cursor to another satellite, so the filter is applied again just as
// after a press.
void GridEvents::SatDBGridKeyUp() {
    views_.ApplySatelliteFilter();
}

void GridEvents::SatDBGridMouseUp() {
    // A release counts only if the press was in the same table, because the remembered place means
    // nothing in another one.
    if (pressedTable_ != &dm_.SatelliteTable)
        return;
    // Forgotten before the move, so a second release without a new press does nothing.
    pressedTable_ = nullptr;
    positions_.MoveDraggedRecord(dm_.SatelliteTable, pressedRecNo_);
}

void GridEvents::TpDBGridMouseDown() {
    pressedRecNo_ = dm_.TrTable.recNo();
    pressedTable_ = &dm_.TrTable;
    views_.ApplyTransponderFilter();
}

void GridEvents::TpDBGridKeyUp() {
    views_.ApplyTransponderFilter();
}

void GridEvents::TpDBGridMouseUp() {
    if (pressedTable_ != &dm_.TrTable)
        return;
    pressedTable_ = nullptr;
    positions_.MoveDraggedRecord(dm_.TrTable, pressedRecNo_);
}

// The place goes into the service field, which the favourites press also writes; pressedTable_
// tells the release handlers which of the two presses it came from.
void GridEvents::SVC_TVGridEhMouseDown() {
    pressedServiceRecNo_ = dm_.ServiceTable.recNo();
    pressedTable_ = &dm_.ServiceTable;
}

void GridEvents::SVC_TVGridEhMouseUp() {
    if (pressedTable_ != &dm_.ServiceTable)
        return;
    pressedTable_ = nullptr;
    positions_.MoveDraggedRecord(dm_.ServiceTable, pressedServiceRecNo_);
}

void GridEvents::DBGridEh6MouseDown() {
    pressedRecNo_ = dm_.GroupFavTable.recNo();
    pressedTable_ = &dm_.GroupFavTable;
    views_.ApplyFavouriteFilter();
}

void GridEvents::DBGridEh6KeyUp() {
    views_.ApplyFavouriteFilter();
}

void GridEvents::DBGridEh6MouseUp() {
    if (pressedTable_ != &dm_.GroupFavTable)
        return;
    pressedTable_ = nullptr;
    // A group's place decides its bit, so the move and the rebuilt bits belong in one step.
    // Undoing only one of them would leave services marked for the wrong groups.
    CommandScope command(dm_.journal(), "Move favourite group");
    positions_.MoveDraggedRecord(dm_.GroupFavTable, pressedRecNo_);
    favourites_.RebuildFavouriteBits();
}

// Dragging a favourite moves two rows, so the press remembers two places. The locate also makes
// the favourite's service the current one.
void GridEvents::DBGridEh9MouseDown() {
    Table& favourites = dm_.FavTable;
    pressedFavRecNo_ = favourites.recNo();
    pressedTable_ = &favourites;
    // Stays -1 when there is no favourite or its service is not found, and dragFavourite then
    // refuses the move.
    pressedServiceRecNo_ = -1;
    if (favourites.hasCurrent() &&
        dm_.ServiceTable.locate(*dm_.ServiceTableCode, dm_.FavTableService_Code->value()))
        pressedServiceRecNo_ = dm_.ServiceTable.recNo();
}

void GridEvents::DBGridEh9MouseUp() {
    if (pressedTable_ != &dm_.FavTable)
        return;
    pressedTable_ = nullptr;
    // The cursor already stands on the row of the release, which dragFavourite takes as the
    // target.
    favourites_.dragFavourite(pressedFavRecNo_, pressedServiceRecNo_);
}

void GridEvents::gridMouseDown(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return SatDBGridMouseDown();
        case Grid::TpDBGrid:
            return TpDBGridMouseDown();
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return SVC_TVGridEhMouseDown();
        case Grid::DBGridEh6:
            return DBGridEh6MouseDown();
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            return DBGridEh9MouseDown();
        default:
            return;
    }
}

void GridEvents::gridKeyUp(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return SatDBGridKeyUp();
        case Grid::TpDBGrid:
            return TpDBGridKeyUp();
        case Grid::DBGridEh6:
            return DBGridEh6KeyUp();
        // The channel and favourites grids have no key release handler, as their presses set no
        // filter either.
        default:
            return;
    }
}

void GridEvents::gridMouseUp(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return SatDBGridMouseUp();
        case Grid::TpDBGrid:
            return TpDBGridMouseUp();
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return SVC_TVGridEhMouseUp();
        case Grid::DBGridEh6:
            return DBGridEh6MouseUp();
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            return DBGridEh9MouseUp();
        default:
            return;
    }
}

}  // namespace mivora
