#pragma once

#include "editor/EditorGrid.h"

#include <vector>

namespace mivora {

class DBGrid;
class TableModel;

// One grid of the main window with the model it shows.
struct GridEntry {
    Grid id;
    DBGrid* grid = nullptr;
    TableModel* model = nullptr;
};

// The main window's grids in the order they were built.
using WindowGrids = std::vector<GridEntry>;

// The grid with that id, or nullptr.
inline DBGrid* findGrid(const WindowGrids& grids, Grid id) {
    for (const GridEntry& entry : grids)
        if (entry.id == id)
            return entry.grid;
    return nullptr;
}

}  // namespace mivora
