#pragma once

#include "editor/EditorGrid.h"

#include <optional>
#include <string>

namespace mivora {

class TDM_V2x;
class EditCommands;
class FavouriteCommands;

// The keys of the grids that add or delete rows (Ins, Down on the last row, Ctrl+Del).
class GridKeys {
public:
    GridKeys(TDM_V2x& dm, EditCommands& edits, FavouriteCommands& favourites)
        : dm_(dm), edits_(edits), favourites_(favourites) {}

    // The question to ask before gridKeyPressed acts, if there is one.
    std::optional<std::string> questionBeforeKey(Grid grid, GridKey key) const;
    // Runs the operation (after a confirmed question); false when the grid
    // has none for the key.
    bool gridKeyPressed(Grid grid, GridKey key);

private:
    TDM_V2x& dm_;
    EditCommands& edits_;
    FavouriteCommands& favourites_;
};

}  // namespace mivora
