// Find duplicates and clean up by rule.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/StoredRows.h"
#include "fdu/FduDocument.h"
#include "recovery/AutoRecovery.h"
#include "settings/Language.h"
#include "textcoding/NameKey.h"
#include "window/CleanUpDialog.h"
#include "window/DuplicatesDialog.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QMenu>

#include <unordered_set>

namespace mivora {

namespace {

// Finds duplicates and offers to resolve them, and cleans the list up by rules chosen in a dialog.
// Both handlers first commit open cell editors and post pending edits, so that the scan or plan
// reads what the user has typed. The data is read through dm_ and changed through editor_ inside
// runBulkCommand, after which autoRecovery_ is told of the bulk change. The duplicates dialog
// outlives its handler and calls back with the groups to resolve, while the clean-up dialog lives
// only as long as its handler runs.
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

void TfrmMain::buildCleanUpItems(QMenu* menu) {
    // The window is the parent of both actions; the menu shows them without owning them.
    findDuplicatesItem_ = new QAction(this);
    findDuplicatesItem_->setObjectName(QStringLiteral("FindDuplicatesItem"));
    bindUiText(findDuplicatesItem_, UiText::FindDuplicatesItem);
    cleanUpItem_ = new QAction(this);
    cleanUpItem_->setObjectName(QStringLiteral("CleanUpItem"));
    bindUiText(cleanUpItem_, UiText::CleanUpItem);
    connect(findDuplicatesItem_, &QAction::triggered, this, &TfrmMain::FindDuplicatesItemClick);
    connect(cleanUpItem_, &QAction::triggered, this, &TfrmMain::CleanUpItemClick);
    menu->addSeparator();
    menu->addAction(findDuplicatesItem_);
    menu->addAction(cleanUpItem_);
}

void TfrmMain::FindDuplicatesItemClick() {
    if (!dm_ || !fileOpen_ || !editor_)
        return;
    commitOpenEditors();
    DuplicateScan scan;
    if (!runGuarded([&] {
            postPendingEdits(*dm_);
            scan = findDuplicates(*dm_);
        }))
        return;
    // One duplicates dialog at a time, found by its object name. deleteLater acts only once
    // control is back in the event loop.
    if (auto* previous = findChild<DuplicatesDialog*>(QStringLiteral("DuplicatesDialog")))
        previous->deleteLater();
    // The callback returns a fresh scan after resolving. It returns nullopt when there is nothing
    // to resolve, when the user declines, or when the new scan fails; in that last case the groups
    // have already been worked on.
    auto* dialog = new DuplicatesDialog(
        std::move(scan), QString::fromStdString(fdu_.FileName),
        [this](const std::vector<DuplicateGroup>& groups) -> std::optional<DuplicateScan> {
            const ResolveCounts preview = previewResolve(groups);
            const ResolveTexts texts = resolveTexts();
            auto* parent = findChild<DuplicatesDialog*>(QStringLiteral("DuplicatesDialog"));
            if (preview.empty()) {
                dialogs_->showInformation(parent, uiText(UiText::NothingToResolve));
                return std::nullopt;
            }
            const QString question =
                uiText(UiText::ResolveQuestion)
                    .arg(QString::fromStdString(resolveCountsText(preview, texts)));
            if (dialogs_->confirm(parent, question) != UserDialogs::Answer::Yes)
                return std::nullopt;
            // show() returns at once, so a cell may have been opened for typing since the scan was
            // made.
            commitOpenEditors();
            runBulkCommand([&] {
                // The report counts what was really done; the preview served only the question.
                const ResolveCounts done = resolveDuplicates(*editor_, groups);
                return uiText(UiText::ResolvedReport)
                    .arg(QString::fromStdString(resolveCountsText(done, texts)));
            });
            if (autoRecovery_)
                autoRecovery_->bulkChange();
            DuplicateScan rescanned;
            if (!runGuarded([&] { rescanned = findDuplicates(*dm_); }))
                return std::nullopt;
            return rescanned;
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DuplicatesDialog::serviceChosen, this,
            [this](qint64 code) { showService(dm_->ServiceTable.rowIdByCode(code)); });
    dialog->show();
}

void TfrmMain::CleanUpItemClick() {
    if (!dm_ || !fileOpen_ || !editor_)
        return;
    commitOpenEditors();
    if (!runGuarded([this] { postPendingEdits(*dm_); }))
        return;
    // Satellites offered once per name, as the rule compares them.
    std::vector<std::string> satellites;
    // The set holds the compared key and the list the name as stored, so of several names with one
    // key the spelling met first is offered.
    std::unordered_set<std::string> seen;
    forEachStoredRow(dm_->SatelliteTable, [&](int, const std::vector<Value>& row) {
        const std::string name = storedValue(row, *dm_->SatelliteTableName).asText();
        if (seen.insert(nameKey(name)).second)
            satellites.push_back(name);
    });
    // exec() blocks until the dialog closes, so it can live on the stack. The first callback only
    // plans; the second applies a plan and reports from the one applyCleanUp returns.
    CleanUpDialog dialog(
        satellites, [this](const CleanUpRules& rules) { return planCleanUp(*dm_, rules); },
        [this](const CleanUpPlan& plan) {
            runBulkCommand([&] {
                const CleanUpPlan done = applyCleanUp(*editor_, plan);
                return uiText(UiText::CleanUpReport)
                    .arg(QString::fromStdString(cleanUpPlanText(done, cleanUpTexts())));
            });
            if (autoRecovery_)
                autoRecovery_->bulkChange();
        },
        this);
    dialog.exec();
}

}  // namespace mivora
