// Moving the selected rows of a list by the keyboard: one place up or down, or to the top
// or bottom of what the list shows.
#include "editor/RowSteps.h"

#include "editor/FavouriteCommands.h"
#include "editor/PositionCommands.h"
#include "editor/RowBlocks.h"
#include "editor/SelectionCommands.h"
#include "editor/StepNames.h"

#include <unordered_set>

namespace mivora {

namespace {

// The runs of selected rows in the shown list, as [first, last] indexes, top to bottom.
std::vector<std::pair<std::size_t, std::size_t>> selectedRuns(
    const std::vector<RowId>& shown, const std::unordered_set<RowId>& selected) {
    // With B, C and E selected in the shown list A B C D E, the result is [1, 2] and [4, 4]. Runs
    // are as long as they can be, so the shown row next to a run is not a selected one.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!selected.count(shown[i]))
            continue;
        if (!runs.empty() && runs.back().second + 1 == i)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

// Copies the visible order, so that indexes into it stay valid while the table itself is being
// reordered.
std::vector<RowId> shownRows(const Table& table) {
    std::vector<RowId> shown;
    shown.reserve(static_cast<std::size_t>(table.recordCount()));
    for (RowId id : table.visibleRows())
        shown.push_back(id);
    return shown;
}

const char* stepName(RowStep step) {
    switch (step) {
        case RowStep::Up:
            return "Move up";
        case RowStep::Down:
            return "Move down";
        case RowStep::Top:
            return "Move to top";
        case RowStep::Bottom:
            return "Move to bottom";
    }
    // Reached only by a value that is none of the four enumerators.
    return "Move";
}

}  // namespace

// Names the undo step after what it moves: a counted phrase for several rows when the table has a
// count key, a plain count text when it has none, and the row's own label for a single row. The
// list must not be empty, because its first row is read on every path; stepRows makes sure of
// that.
void RowSteps::describeRowsStep(CommandScope& command, Table& table, const std::vector<RowId>& rows,
                                UiText text) {
    const std::optional<UiText> counted = stepNames_.countKey(table);
    if (rows.size() > 1 && counted) {
        command.describe(
            StepNames::namedCount(text, *counted, static_cast<std::int64_t>(rows.size())), &table,
            rows.front());
        return;
    }
    std::string label;
    if (rows.size() == 1) {
        // A row without stored values leaves the label empty, and the step is still described.
        if (const auto values = table.storedValues(rows.front()))
            label = stepNames_.rowLabel(table, *values);
    } else {
        label = stepNames_.countText(table, rows.size());
    }
    command.describe(StepNames::named(text, std::move(label)), &table, rows.front());
}

bool RowSteps::canStepRows(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
        case Grid::TpDBGrid:
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
        case Grid::DBGridEh6:
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            return true;
        default:
            return false;
    }
}

// Narrows the ids to shown rows, opens and names the undo step, and leaves the move to
// stepFavourites or stepTableRows. Returns the number of rows moved, 0 when nothing changed.
int RowSteps::stepRows(Grid grid, const std::vector<RowId>& ids, RowStep step) {
    if (!canStepRows(grid))
        return 0;
    Table& table = gridTable(dm_, grid);
    // Posted before the command scope below opens, so the pending edit is not made inside the
    // move's scope.
    if (table.isEditing())
        table.post();
    std::vector<RowId> rows = ids.empty() ? std::vector<RowId>{table.currentRowId()} : ids;
    // Rows the list does not show cannot be stepped. This also drops the kNoRow that stands in
    // when there are no ids and no current row.
    std::erase_if(rows, [&](RowId id) { return id == kNoRow || table.visibleIndexOfRow(id) < 0; });
    if (rows.empty())
        return 0;
    CommandScope command(dm_.journal(), stepName(step));
    describeRowsStep(command, table, rows, UiText::StepMoveRecord);
    if (grid == Grid::DBGridEh9 || grid == Grid::DBGridEh7)
        return stepFavourites(rows, step);
    // Remembered by id, because the places change during the move; the row is made current again
    // before the listener hears of it.
    const RowId current = table.currentRowId();
    const int moved = stepTableRows(table, rows, step);
    if (moved == 0)
        return 0;
    if (current != kNoRow)
        table.makeCurrent(current);
    if (&table == &dm_.GroupFavTable) {
        favourites_.RebuildFavouriteBits();  // the moved group takes its members' bits along
    } else if (&table == &dm_.ServiceTable) {
        // Renumbers the channels first, then the position fields are refreshed from the finished
        // order.
        positions_.rowMoved(table);
        positions_.refreshServicePositionFields();
        return moved;
    }
    positions_.rowMoved(table);
    if (&table == &dm_.SatelliteTable || &table == &dm_.TrTable)
        positions_.showPlaceOf(table);
    return moved;
}

// Each run passes its shown neighbour: the neighbour goes to the other side of the run,
// so that rows the list hides keep their places relative to the rest.
int RowSteps::stepTableRows(Table& table, const std::vector<RowId>& rows, RowStep step) {
    if (table.isSorted())
        return 0;
    // The ids may come in any order and more than once, while moveBlock expects each row once and
    // in place order.
    const std::vector<RowId> block = inPlaceOrder(table, rows);
    const std::vector<RowId> shown = shownRows(table);
    if (block.empty() || shown.empty())
        return 0;
    DetachedViews detached(dm_);
    // The anchor may itself be selected: with A and C of A B C chosen, A stays and C lands right
    // after it. The count covers the whole block, including rows that already stood right.
    if (step == RowStep::Top)
        return moveBlock(table, block, shown.front(), false) ? static_cast<int>(block.size()) : 0;
    // The anchor may be selected here too: with A and C of A B C chosen, A goes behind C, then C
    // behind A, which gives B A C.
    if (step == RowStep::Bottom)
        return moveBlock(table, block, shown.back(), true) ? static_cast<int>(block.size()) : 0;
    const auto runs = selectedRuns(shown, {block.begin(), block.end()});
    int moved = 0;
    if (step == RowStep::Up) {
        // With B and C selected in A B C D, A goes behind C, giving B C A D and a count of 2. A
        // run that starts at the top has no neighbour to pass and stays.
        for (const auto& [first, last] : runs)
            if (first > 0 && moveBlock(table, {shown[first - 1]}, shown[last], true))
                moved += static_cast<int>(last - first + 1);
    } else {
        // The mirror of the step up: with A and B selected in A B C, C goes before A, giving C A
        // B. A run that ends the list stays.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            if (run->second + 1 < shown.size() &&
                moveBlock(table, {shown[run->second + 1]}, shown[run->first], false))
                moved += static_cast<int>(run->second - run->first + 1);
    }
    return moved;
}

// The favourites move as a drag moves them, their channels with them.
int RowSteps::stepFavourites(const std::vector<RowId>& rows, RowStep step) {
    Table& favourites = dm_.FavTable;
    // The channels move along with the favourites, so it is the order of the service table that
    // has to be free.
    if (dm_.ServiceTable.isSorted())
        return 0;
    const std::vector<RowId> shown = shownRows(favourites);
    const std::unordered_set<RowId> selected(rows.begin(), rows.end());
    const auto runs = selectedRuns(shown, selected);
    int moved = 0;
    // Both ends are included, hence the extra 1 on the end iterator.
    auto runRows = [&](std::size_t first, std::size_t last) {
        return std::vector<RowId>(shown.begin() + static_cast<std::ptrdiff_t>(first),
                                  shown.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    };
    switch (step) {
        case RowStep::Up:
            // The target is the unselected row just above the run; a run that starts the list has
            // none and is left alone.
            for (const auto& [first, last] : runs)
                if (first > 0)
                    moved += selection_.dropFavourites(runRows(first, last), shown[first - 1]);
            break;
        case RowStep::Down:
            for (auto run = runs.rbegin(); run != runs.rend(); ++run)
                if (run->second + 1 < shown.size())
                    moved += selection_.dropFavourites(runRows(run->first, run->second),
                                                       shown[run->second + 1]);
            break;
        case RowStep::Top:
        case RowStep::Bottom: {
            // The selected rows beyond the first (last) unselected one pass it.
            const bool top = step == RowStep::Top;
            // For Top with A and C selected in A B C D, A already stands above the first
            // unselected row B, so only C passes it. For Bottom the list is walked from its end,
            // so the rows are collected from the lowest upwards.
            std::vector<RowId> passing;
            RowId target = kNoRow;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const RowId id = shown[top ? k : shown.size() - 1 - k];
                if (!selected.count(id)) {
                    if (target == kNoRow)
                        target = id;
                } else if (target != kNoRow) {
                    passing.push_back(id);
                }
            }
            // There is no target when every shown row is selected, and nothing passes when the
            // selection already stands at that end; both leave the count at 0.
            if (target != kNoRow && !passing.empty())
                moved = selection_.dropFavourites(passing, target);
            break;
        }
    }
    return moved;
}

}  // namespace mivora
