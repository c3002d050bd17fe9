// Undo and redo of whole steps, and showing the row a step acted on.
#include "editor/UndoCommands.h"

#include "editor/PageViews.h"

namespace mivora {

// A pending row edit is the newest step: posted, it is the one undone, and it leaves
// nothing to redo. One that cannot be posted is cancelled, which was the step.
const ChangeJournal::Command* UndoCommands::replayTo(std::size_t position) {
    ChangeJournal& journal = dm_.journal();
    if (dm_.tableWithPendingChange() && !dm_.settlePendingEdits())
        return nullptr;
    journal.goTo(position);
    // A replay that stopped at a step that could not be replayed shows where it stopped.
    const ChangeJournal::Command* last = journal.lastReplayed();
    if (last)
        showStep(*last);
    return last;
}

const ChangeJournal::Command* UndoCommands::undoStep() {
    if (dm_.tableWithPendingChange() && !dm_.settlePendingEdits())
        return nullptr;
    const ChangeJournal& journal = dm_.journal();
    return journal.canUndo() ? replayTo(journal.position() - 1) : nullptr;
}

const ChangeJournal::Command* UndoCommands::redoStep() {
    const ChangeJournal& journal = dm_.journal();
    return journal.canRedo() ? replayTo(journal.position() + 1) : nullptr;
}

const ChangeJournal::Command* UndoCommands::goToStep(std::size_t position) {
    return replayTo(position);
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
