// Undo and redo of whole steps, and showing the row a step acted on.
#include "editor/UndoCommands.h"

#include "editor/PageViews.h"

#include <optional>

namespace mivora {

namespace {

// Beyond this many changes the views are filled once afterwards instead of row by row.
constexpr std::size_t kDetachedReplay = 64;

}  // namespace

const ChangeJournal::Command* UndoCommands::replayStep(bool forward) {
    const ChangeJournal& journal = dm_.journal();
    // A pending row edit is the newest step: posted, it is the one undone.
    if (!forward && dm_.tableWithPendingChange() && !dm_.settlePendingEdits())
        return nullptr;  // it could not be posted and was cancelled instead
    if (forward ? !journal.canRedo() : !journal.canUndo())
        return nullptr;
    const std::size_t changes =
        journal.commands()[forward ? journal.position() : journal.position() - 1].entries.size();
    const ChangeJournal::Command* command = nullptr;
    {
        std::optional<DetachedViews> detached;
        if (changes > kDetachedReplay)
            detached.emplace(dm_);
        command = forward ? dm_.redo() : dm_.undo();
    }
    if (command)
        showStep(*command);
    return command;
}

const ChangeJournal::Command* UndoCommands::undoStep() {
    return replayStep(false);
}

const ChangeJournal::Command* UndoCommands::redoStep() {
    return replayStep(true);
}

const ChangeJournal::Command* UndoCommands::goToStep(std::size_t position) {
    ChangeJournal& journal = dm_.journal();
    // The history lists a pending edit as the step after the current one.
    if (dm_.tableWithPendingChange() && !dm_.settlePendingEdits())
        return nullptr;
    if (position > journal.commands().size())
        return nullptr;
    const ChangeJournal::Command* last = nullptr;
    {
        // Several steps at once: the views are filled once at the end.
        std::optional<DetachedViews> detached;
        const std::size_t from = journal.position();
        const std::size_t steps = from > position ? from - position : position - from;
        if (steps > 1)
            detached.emplace(dm_);
        while (journal.position() > position) {
            const ChangeJournal::Command* command = dm_.undo();
            if (!command)
                break;
            last = command;
        }
        while (journal.position() < position) {
            const ChangeJournal::Command* command = dm_.redo();
            if (!command)
                break;
            last = command;
        }
    }
    if (last)
        showStep(*last);
    return last;
}

void UndoCommands::showStep(const ChangeJournal::Command& command) {
    Table* table = command.table;
    const RowId row = command.row;
    if (!table || row == kNoRow || !table->containsRow(row))
        return;
    const auto owner = [&](Table& owners, const Field& key) {
        const Value code = table->valueOf(row, key);
        if (!code.isNull())
            owners.makeCurrent(owners.rowIdByCode(code.asInteger()));
    };
    if (table == &dm_.ServiceTable) {
        const Value type = table->valueOf(row, *dm_.ServiceTableTypCh);
        if (!type.isNull())
            views_.setActivePage(type.asInteger() == 0 ? PageViews::kRadioPage
                                                       : PageViews::kTvPage);
        else if (views_.activePage() != PageViews::kTvPage &&
                 views_.activePage() != PageViews::kRadioPage)
            views_.setActivePage(PageViews::kTvPage);
        if (views_.filterChecked())
            owner(dm_.SatelliteTable, *dm_.ServiceTableSatIdx);
        views_.PageControl1Change();
        views_.ApplySatelliteFilter();
    } else if (table == &dm_.FavTable || table == &dm_.GroupFavTable) {
        if (table == &dm_.FavTable) {
            owner(dm_.GroupFavTable, *dm_.FavTableGroupFav_Code);
            const Value type = table->valueOf(row, *dm_.FavTableTypCh);
            if (!type.isNull())
                views_.setFavouritesPage(type.asInteger() == 0 ? 1 : 0);
        }
        views_.setActivePage(PageViews::kFavouritesPage);
        views_.PageControl1Change();
    } else if (table == &dm_.AlarmTable) {
        views_.setActivePage(PageViews::kTimersPage);
        views_.PageControl1Change();
    } else if (table == &dm_.TrTable && views_.filterChecked()) {
        owner(dm_.SatelliteTable, *dm_.TrTableSatIdx);
        views_.ApplySatelliteFilter();
    }
    table->makeCurrent(row);
    if (table == &dm_.SatelliteTable)
        views_.ApplySatelliteFilter();
}

}  // namespace mivora
