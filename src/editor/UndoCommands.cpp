// Undo and redo of whole steps, and showing the row a step acted on.
#include "editor/MainEditor.h"

#include <optional>

namespace mivora {

namespace {

// Beyond this many changes the views are filled once afterwards instead of row by row.
constexpr std::size_t kDetachedReplay = 64;

}  // namespace

const ChangeJournal::Command* MainEditor::replayStep(bool forward) {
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

const ChangeJournal::Command* MainEditor::undoStep() {
    return replayStep(false);
}

const ChangeJournal::Command* MainEditor::redoStep() {
    return replayStep(true);
}

const ChangeJournal::Command* MainEditor::goToStep(std::size_t position) {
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
