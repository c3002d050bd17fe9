/*
 * Commits open cell editors before any guarded work, so that typed values reach the tables first;
 * without a data module or main editor, no such work starts.
 */
#include "window/MainWindowContext.h"

#include "fdu/FduDocument.h"

namespace mivora {

bool MainWindowContext::postOpenEdits() {
    commitOpenEditors();
    TDM_V2x* dm = dataModule();
    return dm && runGuarded([dm] { postPendingEdits(*dm); });
}

void MainWindowContext::runBulkCommand(const std::function<QString()>& command) {
    if (!mainEditor())
        return;
    commitOpenEditors();
    QString report;
    if (runGuarded([&] { report = command(); }) && !report.isEmpty())
        showInputHint(report);
}

}  // namespace mivora
