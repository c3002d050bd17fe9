// Importing a transponder list and channels of another file.
#include "window/ImportCommands.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelMerge.h"
#include "exchange/TransponderImport.h"
#include "fdu/FduDocument.h"
#include "settings/Language.h"
#include "window/MainWindowContext.h"
#include "window/MergePanel.h"
#include "window/OtherFile.h"
#include "window/TransponderImportDialog.h"
#include "window/UiTextBinding.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace mivora {

// Offers two imports into the open file, one through a dialog and one through a dock that stays
// for further merges. Both ask for a file, post open edits and read the file before anything is
// shown, then pass a callback to the dialog or panel; the imported data goes in when that callback
// runs. On success it refreshes the page through PageControl1Change and shows a hint. mergeOther_
// holds the file on show, and refreshMergePanel compares it with the database again after each
// merge.
ImportCommands::ImportCommands(MainWindowContext& window) : window_(window) {
    QWidget* parent = window_.dialogParent();
    importTranspondersItem_ = new QAction(parent);
    importTranspondersItem_->setObjectName(QStringLiteral("ImportTranspondersItem"));
    bindUiText(importTranspondersItem_, UiText::ImportTranspondersItem);
    bindUiText(importTranspondersItem_, UiText::ImportTranspondersHint, UiTextRole::Hint);
    connect(importTranspondersItem_, &QAction::triggered, this,
            &ImportCommands::importTransponders);
    mergeItem_ = new QAction(parent);
    mergeItem_->setObjectName(QStringLiteral("MergeItem"));
    bindUiText(mergeItem_, UiText::MergeItem);
    bindUiText(mergeItem_, UiText::MergeHint, UiTextRole::Hint);
    connect(mergeItem_, &QAction::triggered, this, &ImportCommands::mergeChannels);
}

// The toolbar and the compare menu may be null and are then passed over. The same action objects
// go to every place, so enabling or disabling one shows everywhere.
void ImportCommands::addToMenus(QMenu& satelliteMenu, QToolBar* satelliteToolbar,
                                QMenu* compareMenu, QMenu& channelMenu) {
    satelliteMenu.addSeparator();
    satelliteMenu.addAction(importTranspondersItem_);
    if (satelliteToolbar)
        satelliteToolbar->addAction(importTranspondersItem_);
    if (compareMenu)
        compareMenu->addAction(mergeItem_);
    channelMenu.addSeparator();
    channelMenu.addAction(mergeItem_);
}

std::vector<QAction*> ImportCommands::editCommands() const {
    return {importTranspondersItem_, mergeItem_};
}

void ImportCommands::importTransponders() {
    if (!window_.dataModule() || !window_.isFileOpen() || !window_.mainEditor())
        return;
    const QString fileName = window_.dialogs().importFileName(
        window_.dialogParent(), window_.dialogFolder(), UserDialogs::ImportFile::TransponderList);
    if (fileName.isEmpty())
        return;
    // Edits that cannot be posted stop the import before the list is read.
    if (!window_.postOpenEdits())
        return;
    const TransponderList list = readTransponderList(fileName);
    if (!list.ok()) {
        window_.reportError(uiText(UiText::ListUnreadable).arg(QString::fromStdString(list.error)));
        return;
    }
    // open() returns at once, so the dialog outlives this method: it lives on the heap, deletes
    // itself when closed, and its callback captures this but none of the locals.
    auto* dialog = new TransponderImportDialog(
        fileName, mapTransponderList(list), *window_.dataModule(),
        [this](const TransponderImportPlan& plan, const TransponderImportOptions& options) {
            TransponderImportResult result;
            window_.runGuarded(
                [&] { result = applyTransponderImport(*window_.mainEditor(), plan, options); });
            // The result is returned on failure too, so the dialog learns the outcome either way.
            if (!result.applied()) {
                window_.reportError(QString::fromStdString(result.error));
                return result;
            }
            window_.PageControl1Change();
            window_.showInputHint(TransponderImportDialog::resultText(result));
            return result;
        },
        window_.dialogParent());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ImportCommands::mergeChannels() {
    if (!window_.dataModule() || !window_.isFileOpen() || !window_.mainEditor())
        return;
    const QString fileName =
        window_.dialogs().openFileName(window_.dialogParent(), window_.dialogFolder());
    if (fileName.isEmpty())
        return;
    if (!window_.postOpenEdits())
        return;
    // Shared, because the panel's callback keeps its own hold on the file.
    auto other = std::make_shared<OtherFile>(fileName);
    // Tested before mergeOther_ is replaced, so an unreadable file leaves the panel with the one
    // it had.
    if (const QString failure = other->failure(); !failure.isEmpty()) {
        window_.reportError(failure);
        return;
    }
    mergeOther_ = std::move(other);
    // The dock is made once and reused for later files, which change just its title and tree.
    // dialogParent must be a QMainWindow here, as the dock is added to it.
    if (!mergeDock_) {
        auto* window = qobject_cast<QMainWindow*>(window_.dialogParent());
        mergeDock_ = new QDockWidget(window);
        mergeDock_->setObjectName(QStringLiteral("MergePanel"));
        mergeDock_->setAllowedAreas(Qt::AllDockWidgetAreas);
        mergeView_ = new MergePanel(mergeDock_);
        mergeDock_->setWidget(mergeView_);
        window->addDockWidget(Qt::RightDockWidgetArea, mergeDock_);
    }
    mergeDock_->setWindowTitle(uiText(UiText::MergePanel).arg(QFileInfo(fileName).fileName()));
    // Filled before it is shown, so the dock does not appear with the previous file's tree.
    refreshMergePanel();
    mergeDock_->show();
    mergeDock_->raise();
}

void ImportCommands::refreshMergePanel() {
    TDM_V2x* dm = window_.dataModule();
    if (!mergeView_ || !mergeOther_ || !dm)
        return;
    MergeTree tree;
    // When the comparison fails the panel keeps its earlier tree and callback.
    if (!window_.runGuarded([&] { tree = mergeTree(*dm, mergeOther_->dm); }))
        return;
    // The callback holds the file its tree was made from, so that file stays alive and is the one
    // merged even after mergeOther_ moves on to another.
    mergeView_->setTree(tree, [this, other = mergeOther_](const MergeOptions& options) {
        MergeResult result;
        // The panel can stay open after the file is closed, so this is tested at each merge.
        if (!window_.dataModule() || !window_.isFileOpen())
            return result;
        window_.commitOpenEditors();
        // The namespace is needed: inside the class the plain name would find the member
        // mergeChannels, which takes no arguments.
        window_.runGuarded(
            [&] { result = mivora::mergeChannels(*window_.mainEditor(), other->dm, options); });
        if (!result.applied()) {
            window_.reportError(QString::fromStdString(result.error));
            return result;
        }
        window_.PageControl1Change();
        window_.showInputHint(MergePanel::resultText(result));
        // Merged channels change how the two files compare, so the tree is built again.
        refreshMergePanel();
        return result;
    });
}

}  // namespace mivora
