// Importing a transponder list and channels of another file.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelMerge.h"
#include "exchange/TransponderImport.h"
#include "settings/Language.h"
#include "window/MergePanel.h"
#include "window/OtherFile.h"
#include "window/TfrmMain.h"
#include "window/TransponderImportDialog.h"
#include "window/UiTextBinding.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

namespace mivora {

// Places the two commands in menus and a toolbar that are already there, so it must run after the
// satellite panel and both popup menus are built. Both commands also join editCommands_.
void TfrmMain::buildImportItems() {
    importTranspondersItem_ = new QAction(this);
    importTranspondersItem_->setObjectName(QStringLiteral("ImportTranspondersItem"));
    bindUiText(importTranspondersItem_, UiText::ImportTranspondersItem);
    bindUiText(importTranspondersItem_, UiText::ImportTranspondersHint, UiTextRole::Hint);
    connect(importTranspondersItem_, &QAction::triggered, this,
            &TfrmMain::ImportTranspondersItemClick);
    mergeItem_ = new QAction(this);
    mergeItem_->setObjectName(QStringLiteral("MergeItem"));
    bindUiText(mergeItem_, UiText::MergeItem);
    bindUiText(mergeItem_, UiText::MergeHint, UiTextRole::Hint);
    connect(mergeItem_, &QAction::triggered, this, &TfrmMain::MergeItemClick);

    // On the satellite panel: its menu and its toolbar; the other file beside the
    // compare commands and in the channel menu.
    satPopupMenu_->addSeparator();
    satPopupMenu_->addAction(importTranspondersItem_);
    // Found by object name, here the one buildSatellitePanel gives its toolbar; if the name is not
    // found, the command is left out of that bar without an error.
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("TBXToolbar5")))
        bar->addAction(importTranspondersItem_);
    if (auto* compare = findChild<QMenu*>(QStringLiteral("CompareSubmenuItemMenu")))
        compare->addAction(mergeItem_);
    svcPopupMenu_->addSeparator();
    svcPopupMenu_->addAction(mergeItem_);
    editCommands_.push_back(importTranspondersItem_);
    editCommands_.push_back(mergeItem_);
}

// Reads the chosen list and opens a dialog on it; the tables change only when the dialog calls
// back with a plan and its options.
void TfrmMain::ImportTranspondersItemClick() {
    if (!dm_ || !fileOpen_ || !editor_)
        return;
    const QString fileName =
        dialogs_->importFileName(this, dialogFolder(), UserDialogs::ImportFile::TransponderList);
    if (fileName.isEmpty())
        return;
    commitOpenEditors();
    // Pending edits are posted first, so the dialog works on tables that already contain them. If
    // posting fails, the import ends here.
    if (!runGuarded([this] { postPendingEdits(*dm_); }))
        return;
    const TransponderList list = readTransponderList(fileName);
    if (!list.ok()) {
        reportError(uiText(UiText::ListUnreadable).arg(QString::fromStdString(list.error)));
        return;
    }
    auto* dialog = new TransponderImportDialog(
        fileName, mapTransponderList(list), *dm_,
        [this](const TransponderImportPlan& plan, const TransponderImportOptions& options) {
            // Declared outside the guarded call, so after an exception it still holds its initial
            // value and goes through the same check as a refused import.
            TransponderImportResult result;
            runGuarded([&] { result = applyTransponderImport(*editor_, plan, options); });
            if (!result.applied()) {
                reportError(QString::fromStdString(result.error));
                return result;
            }
            // Runs the handler of a page change, so the window catches up with the changed tables
            // although the page stays the same.
            PageControl1Change();
            showInputHint(TransponderImportDialog::resultText(result));
            return result;
        },
        this);
    // open() returns at once while the dialog stays up, so the dialog lives on the heap and
    // deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TfrmMain::MergeItemClick() {
    if (!dm_ || !fileOpen_ || !editor_)
        return;
    const QString fileName = dialogs_->openFileName(this, dialogFolder());
    if (fileName.isEmpty())
        return;
    commitOpenEditors();
    if (!runGuarded([this] { postPendingEdits(*dm_); }))
        return;
    // Shared, because the callback given to the merge panel holds the file too and may outlive the
    // value in mergeOther_.
    auto other = std::make_shared<OtherFile>(fileName);
    // A file that cannot be read leaves mergeOther_ and a panel already open as they were.
    if (const QString failure = other->failure(); !failure.isEmpty()) {
        reportError(failure);
        return;
    }
    mergeOther_ = std::move(other);
    // The panel is made on first use and kept; a later merge changes only its title and its tree.
    if (!mergeDock_) {
        mergeDock_ = new QDockWidget(this);
        mergeDock_->setObjectName(QStringLiteral("MergePanel"));
        mergeDock_->setAllowedAreas(Qt::AllDockWidgetAreas);
        mergeView_ = new MergePanel(mergeDock_);
        mergeDock_->setWidget(mergeView_);
        addDockWidget(Qt::RightDockWidgetArea, mergeDock_);
    }
    mergeDock_->setWindowTitle(uiText(UiText::MergePanel).arg(QFileInfo(fileName).fileName()));
    refreshMergePanel();
    mergeDock_->show();
    mergeDock_->raise();
}

// Compares the open file with the other one and hands the resulting tree to the panel. If the
// comparison throws, the panel keeps its former tree.
void TfrmMain::refreshMergePanel() {
    if (!mergeView_ || !mergeOther_ || !dm_)
        return;
    MergeTree tree;
    if (!runGuarded([&] { tree = mergeTree(*dm_, mergeOther_->dm); }))
        return;
    // The callback takes its own copy of the pointer, so it merges from the file whose tree is
    // shown, and that file's tables stay alive as long as the callback.
    mergeView_->setTree(tree, [this, other = mergeOther_](const MergeOptions& options) {
        MergeResult result;
        // The panel can stay on screen after the file it was opened for is closed, so this is
        // checked again at the time of the merge.
        if (!dm_ || !fileOpen_)
            return result;
        commitOpenEditors();
        runGuarded([&] { result = mergeChannels(*editor_, other->dm, options); });
        if (!result.applied()) {
            reportError(QString::fromStdString(result.error));
            return result;
        }
        PageControl1Change();
        showInputHint(MergePanel::resultText(result));
        refreshMergePanel();
        return result;
    });
}

}  // namespace mivora
