#pragma once

#include "database/TDM_V2x.h"

#include <cstddef>

namespace mivora {

class PageViews;

// Undo and redo of whole steps. Each puts the rows back, then makes the row the step
// acted on current on the page that shows it (the views' activePage and favouritesPage
// tell the window which). Null when there was nothing to undo or redo.
class UndoCommands {
public:
    UndoCommands(TDM_V2x& dm, PageViews& views) : dm_(dm), views_(views) {}

    const ChangeJournal::Command* undoStep();
    const ChangeJournal::Command* redoStep();
    // Undoes or redoes steps until `position` of them are done; the last step replayed.
    const ChangeJournal::Command* goToStep(std::size_t position);

private:
    const ChangeJournal::Command* replayTo(std::size_t position);
    void showStep(const ChangeJournal::Command& command);

    TDM_V2x& dm_;
    PageViews& views_;
};

}  // namespace mivora
