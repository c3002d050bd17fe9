// Find duplicates and clean up by rule.
#include "window/CleanUpCommands.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/StoredRows.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "settings/Language.h"
#include "textcoding/NameKey.h"
#include "window/CleanUpDialog.h"
#include "window/DuplicatesDialog.h"
#include "window/MainWindowContext.h"
#include "window/UiTextBinding.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QMenu>

#include <unordered_set>

namespace mivora {

namespace {

// Looked up anew at each use, so that the question and the report take the words of the language
// then set.
ResolveTexts resolveTexts() {
    ResolveTexts texts;
    texts.satellites = uiText(UiText::ResolvedSatellites).toStdString();
    texts.transponders = uiText(UiText::ResolvedTransponders).toStdString();
    texts.channels = uiText(UiText::ResolvedChannels).toStdString();
    texts.memberships = uiText(UiText::ResolvedMemberships).toStdString();
    texts.timers = uiText(UiText::ResolvedTimers).toStdString();
    texts.nothing = uiText(UiText::NothingToResolve).toStdString();
    return texts;
}

}  // namespace

CleanUpCommands::CleanUpCommands(MainWindowContext& window) : window_(window) {
    QWidget* parent = window_.dialogParent();
    findDuplicatesItem_ = new QAction(parent);
    findDuplicatesItem_->setObjectName(QStringLiteral("FindDuplicatesItem"));
    bindUiText(findDuplicatesItem_, UiText::FindDuplicatesItem);
    cleanUpItem_ = new QAction(parent);
    cleanUpItem_->setObjectName(QStringLiteral("CleanUpItem"));
    bindUiText(cleanUpItem_, UiText::CleanUpItem);
    connect(findDuplicatesItem_, &QAction::triggered, this, &CleanUpCommands::findDuplicates);
    connect(cleanUpItem_, &QAction::triggered, this, &CleanUpCommands::cleanUp);
}

void CleanUpCommands::addToMenu(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(findDuplicatesItem_);
    menu.addAction(cleanUpItem_);
}

void CleanUpCommands::findDuplicates() {
    if (!window_.dataModule() || !window_.isFileOpen() || !window_.mainEditor())
        return;
    // Edits still in open editors are committed first, and then pending ones are posted ahead of
    // the scan, so that the scan works on what the user sees as entered. If either step in the
    // guarded block fails, no window opens.
    window_.commitOpenEditors();
    TDM_V2x& dm = *window_.dataModule();
    DuplicateScan scan;
    if (!window_.runGuarded([&] {
            postPendingEdits(dm);
            scan = mivora::findDuplicates(dm);
        }))
        return;
    QWidget* window = window_.dialogParent();
    // Only one results window is kept. deleteLater() removes the old one when control is back in
    // the event loop, not at this line.
    if (auto* previous = window->findChild<DuplicatesDialog*>(QStringLiteral("DuplicatesDialog")))
        previous->deleteLater();
    // The function runs later, each time the user asks to resolve groups, long after this method
    // has returned. It therefore captures only the object and the parent window, and fetches the
    // dialog, editor and data module again. An empty result means there is no new scan to show:
    // nothing to resolve, a question not answered with Yes, or a failed rescan.
    auto* dialog = new DuplicatesDialog(
        std::move(scan), QString::fromStdString(window_.fileData().FileName),
        [this, window](const std::vector<DuplicateGroup>& groups) -> std::optional<DuplicateScan> {
            // Counted before anything changes, both to skip an empty run and to tell the user in
            // the question what will happen. The report afterwards uses the counts
            // resolveDuplicates() returns.
            const ResolveCounts preview = previewResolve(groups);
            const ResolveTexts texts = resolveTexts();
            auto* parent = window->findChild<DuplicatesDialog*>(QStringLiteral("DuplicatesDialog"));
            if (preview.empty()) {
                window_.dialogs().showInformation(parent, uiText(UiText::NothingToResolve));
                return std::nullopt;
            }
            const QString question =
                uiText(UiText::ResolveQuestion)
                    .arg(QString::fromStdString(resolveCountsText(preview, texts)));
            if (window_.dialogs().confirm(parent, question) != UserDialogs::Answer::Yes)
                return std::nullopt;
            // The window is shown without blocking the editor, so new edits may have been opened
            // since the first scan.
            window_.commitOpenEditors();
            window_.runBulkCommand([&] {
                const ResolveCounts done = resolveDuplicates(*window_.mainEditor(), groups);
                return uiText(UiText::ResolvedReport)
                    .arg(QString::fromStdString(resolveCountsText(done, texts)));
            });
            window_.bulkChange();
            // The groups passed in describe the tables before the change, so a new scan has to
            // replace them.
            DuplicateScan rescanned;
            if (!window_.runGuarded(
                    [&] { rescanned = mivora::findDuplicates(*window_.dataModule()); }))
                return std::nullopt;
            return rescanned;
        },
        window);
    // Shown with show() and not owned by a local variable, the dialog frees itself when it is
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DuplicatesDialog::serviceChosen, this, [this](qint64 code) {
        window_.showService(window_.dataModule()->ServiceTable.rowIdByCode(code));
    });
    dialog->show();
}

void CleanUpCommands::cleanUp() {
    if (!window_.dataModule() || !window_.isFileOpen() || !window_.mainEditor())
        return;
    // The plan is made from the stored rows, so the command ends here if open edits could not be
    // posted.
    if (!window_.postOpenEdits())
        return;
    TDM_V2x& dm = *window_.dataModule();
    // Satellites offered once per name, as the rule compares them.
    std::vector<std::string> satellites;
    std::unordered_set<std::string> seen;
    forEachStoredRow(dm.SatelliteTable, [&](int, const std::vector<Value>& row) {
        const std::string name = storedValue(row, *dm.SatelliteTableName).asText();
        // Of several names with the same nameKey(), the first one met is offered, in its own
        // spelling.
        if (seen.insert(nameKey(name)).second)
            satellites.push_back(name);
    });
    // Planning only reads the rules against dm, while applying goes through the main editor as one
    // bulk command. The report is built from the plan applyCleanUp() returns, not from the one
    // shown before. Because exec() returns only when the dialog is closed, the local dialog and
    // the captured reference last as long as the functions are needed.
    CleanUpDialog dialog(
        satellites, [&dm](const CleanUpRules& rules) { return planCleanUp(dm, rules); },
        [this](const CleanUpPlan& plan) {
            window_.runBulkCommand([&] {
                const CleanUpPlan done = applyCleanUp(*window_.mainEditor(), plan);
                return uiText(UiText::CleanUpReport)
                    .arg(QString::fromStdString(cleanUpPlanText(done, cleanUpTexts())));
            });
            window_.bulkChange();
        },
        window_.dialogParent());
    dialog.exec();
}

}  // namespace mivora
