#pragma once

#include "database/TDM_V2x.h"
#include "editor/EditorGrid.h"
#include "settings/UiTexts.h"

#include <vector>

namespace mivora {

class FavouriteCommands;
class PositionCommands;
class SelectionCommands;
class StepNames;

enum class RowStep { Up, Down, Top, Bottom };

// Keyboard moves (Ctrl+Up, Ctrl+Down, Ctrl+Home, Ctrl+End) of the rows of a grid whose
// rows can move: each run of selected rows passes the shown row next to it, or the rows
// go to the top or bottom of the shown list. The favourites take their channels along, a
// moved group takes its bit. The current row stays current.
class RowSteps {
public:
    RowSteps(TDM_V2x& dm, const StepNames& stepNames, PositionCommands& positions,
             FavouriteCommands& favourites, SelectionCommands& selection)
        : dm_(dm)
        , stepNames_(stepNames)
        , positions_(positions)
        , favourites_(favourites)
        , selection_(selection) {}

    static bool canStepRows(Grid grid);
    // One undo step; the rows moved (0: nothing moved, also while the table is sorted).
    int stepRows(Grid grid, const std::vector<RowId>& rows, RowStep step);

private:
    int stepTableRows(Table& table, const std::vector<RowId>& rows, RowStep step);
    // Names the step in the current language: the text with %1 the row, or a count of rows.
    void describeRowsStep(CommandScope& command, Table& table, const std::vector<RowId>& rows,
                          UiText text);
    int stepFavourites(const std::vector<RowId>& rows, RowStep step);

    TDM_V2x& dm_;
    const StepNames& stepNames_;
    PositionCommands& positions_;
    FavouriteCommands& favourites_;
    SelectionCommands& selection_;
};

}  // namespace mivora
