#pragma once

#include "editor/EditorGrid.h"

namespace mivora {

class TDM_V2x;
class Table;
class FavouriteCommands;
class PageViews;
class PositionCommands;

// Press, key release and release in the grids, run after the table's cursor followed
// the pointer: a press remembers the pressed rows and sets the list filters, a release
// over another row of the same grid is a drag move.
class GridEvents {
public:
    GridEvents(TDM_V2x& dm, PageViews& views, PositionCommands& positions,
               FavouriteCommands& favourites)
        : dm_(dm), views_(views), positions_(positions), favourites_(favourites) {}

    int PressedRecNo() const { return pressedRecNo_; }
    int PressedServiceRecNo() const { return pressedServiceRecNo_; }
    int PressedFavRecNo() const { return pressedFavRecNo_; }

    void SatDBGridMouseDown();
    void SatDBGridKeyUp();
    void SatDBGridMouseUp();
    void TpDBGridMouseDown();
    void TpDBGridKeyUp();
    void TpDBGridMouseUp();
    void SVC_TVGridEhMouseDown();  // both channel grids
    void SVC_TVGridEhMouseUp();
    void DBGridEh6MouseDown();
    void DBGridEh6KeyUp();
    void DBGridEh6MouseUp();    // drag of a group, then RebuildFavouriteBits
    void DBGridEh9MouseDown();  // both favourites grids
    void DBGridEh9MouseUp();
    // The same, by grid; grids without such a handler do nothing.
    void gridMouseDown(Grid grid);
    void gridKeyUp(Grid grid);
    void gridMouseUp(Grid grid);

private:
    TDM_V2x& dm_;
    PageViews& views_;
    PositionCommands& positions_;
    FavouriteCommands& favourites_;
    int pressedRecNo_ = -1;
    int pressedServiceRecNo_ = -1;
    int pressedFavRecNo_ = -1;
    const Table* pressedTable_ = nullptr;  // the table of the last press, until its release
};

}  // namespace mivora
