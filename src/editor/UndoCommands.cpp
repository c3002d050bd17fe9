// Undo and redo of whole steps, and showing the row a step acted on.
#include "editor/MainEditor.h"

namespace mivora {

// A pending row edit is the newest step: posted, it is the one undone, and it leaves
// nothing to redo. One that cannot be posted is cancelled, which was the step.
const ChangeJournal::Command* MainEditor::replayTo(std::size_t position) {
    ChangeJournal& journal = dm_.journal();
    if (dm_.tableWithPendingChange() && !dm_.settlePendingEdits())
        return nullptr;
    if (!journal.goTo(position))
        return nullptr;
    const ChangeJournal::Command* last = journal.lastReplayed();
    if (last)
        showStep(*last);
    return last;
}

const ChangeJournal::Command* MainEditor::undoStep() {
    if (dm_.tableWithPendingChange() && !dm_.settlePendingEdits())
        return nullptr;
    const ChangeJournal& journal = dm_.journal();
    return journal.canUndo() ? replayTo(journal.position() - 1) : nullptr;
}

const ChangeJournal::Command* MainEditor::redoStep() {
    const ChangeJournal& journal = dm_.journal();
    return journal.canRedo() ? replayTo(journal.position() + 1) : nullptr;
}

const ChangeJournal::Command* MainEditor::goToStep(std::size_t position) {
    return replayTo(position);
}

void MainEditor::showStep(const ChangeJournal::Command& command) {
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
            setActivePage(type.asInteger() == 0 ? kRadioPage : kTvPage);
        else if (activePage_ != kTvPage && activePage_ != kRadioPage)
            setActivePage(kTvPage);
        if (filterChecked_)
            owner(dm_.SatelliteTable, *dm_.ServiceTableSatIdx);
        PageControl1Change();
        ApplySatelliteFilter();
    } else if (table == &dm_.FavTable || table == &dm_.GroupFavTable) {
        if (table == &dm_.FavTable) {
            owner(dm_.GroupFavTable, *dm_.FavTableGroupFav_Code);
            const Value type = table->valueOf(row, *dm_.FavTableTypCh);
            if (!type.isNull())
                setFavouritesPage(type.asInteger() == 0 ? 1 : 0);
        }
        setActivePage(kFavouritesPage);
        PageControl1Change();
    } else if (table == &dm_.AlarmTable) {
        setActivePage(kTimersPage);
        PageControl1Change();
    } else if (table == &dm_.TrTable && filterChecked_) {
        owner(dm_.SatelliteTable, *dm_.TrTableSatIdx);
        ApplySatelliteFilter();
    }
    table->makeCurrent(row);
    if (table == &dm_.SatelliteTable)
        ApplySatelliteFilter();
}

}  // namespace mivora
