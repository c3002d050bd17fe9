// The window's editing commands: the context menus of the satellite, transponder, channel
// and favourites grids, the favourite-group submenu, Up and Down, and the drags of the
// favourites and groups. Each handler hands over to MainEditor.
#include "window/EditCommandController.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/MainWindowContext.h"
#include "window/SelectionController.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QMenu>

namespace mivora {

namespace {

// The parent owns the menu and deletes it with itself, so the controller's menu members are plain
// pointers that it never frees.
QMenu* popupMenu(QWidget* parent, const char* objectName) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(objectName));
    return menu;
}

}  // namespace

EditCommandController::EditCommandController(MainWindowContext& context,
                                             SelectionController& selection)
    : context_(context), selection_(selection) {}

// Dereferences mainEditor() without a test. runEditCommand makes that test before it runs a
// command, so a call from anywhere else has to be sure of the editor first.
MainEditor& EditCommandController::editor() const {
    return *context_.mainEditor();
}

// The common path of the single-row commands. Without an editor it does nothing at all, not even
// the commit. Several callers capture local rows by reference, so the command has to be finished
// by the time this returns.
void EditCommandController::runEditCommand(const std::function<void()>& command,
                                           bool commitEditors) {
    if (!context_.mainEditor())
        return;
    // A cell still being typed in belongs to the record before the command sees it.
    if (commitEditors)
        context_.commitOpenEditors();
    // The result of runGuarded is not looked at, so bulkChange below follows a command that failed
    // as well as one that succeeded.
    context_.runGuarded(command);
    // A command may change thousands of rows: they are kept at once, not in five seconds.
    context_.bulkChange();
}

// Has to run before the menu accessors are used, since they dereference pointers that are null
// until then. It is meant for a single call: each run makes new menus and actions and connects the
// grids again.
void EditCommandController::buildMenus() {
    QWidget* window = context_.dialogParent();
    satPopupMenu_ = popupMenu(window, "SatPopupMenu");
    QAction* addSatellite = boundAction(window, "TBXItem16", UiText::AddSatelliteItem);
    QAction* addTransponderOfSatellite =
        boundAction(window, "TBXItem11", UiText::AddTransponderItem);
    QAction* deleteSatellite = boundAction(window, "TBXItem17", UiText::DeleteSatelliteItem);
    QAction* deleteSatelliteChannels = boundAction(window, "TBXItem4", UiText::DeleteChannelsItem);
    QObject::connect(addSatellite, &QAction::triggered, window, [this] { TBXItem16Click(); });
    // TBXItem11 of this menu and TBXItem7 of the transponder menu are separate actions with one
    // handler, so a change to TBXItem7Click is felt in both menus.
    QObject::connect(addTransponderOfSatellite, &QAction::triggered, window,
                     [this] { TBXItem7Click(); });
    QObject::connect(deleteSatellite, &QAction::triggered, window, [this] { TBXItem17Click(); });
    QObject::connect(deleteSatelliteChannels, &QAction::triggered, window,
                     [this] { TBXItem4Click(); });
    satPopupMenu_->addAction(addSatellite);
    satPopupMenu_->addAction(addTransponderOfSatellite);
    satPopupMenu_->addSeparator();
    satPopupMenu_->addAction(deleteSatellite);
    satPopupMenu_->addAction(deleteSatelliteChannels);
    // The last argument is the item that gets the delete keys on this grid. Deleting only the
    // satellite's channels stays a menu choice without a key.
    attachContextMenu(Grid::SatDBGrid, satPopupMenu_, deleteSatellite);

    tpPopupMenu_ = popupMenu(window, "TpPopupMenu");
    QAction* addTransponder = boundAction(window, "TBXItem7", UiText::AddTransponderItem);
    QAction* addChannelOfTransponder = boundAction(window, "TBXItem12", UiText::AddChannelItem);
    QAction* deleteTransponder = boundAction(window, "TBXItem5", UiText::DeleteTransponderItem);
    QAction* deleteTransponderChannels =
        boundAction(window, "TBXItem19", UiText::DeleteChannelsItem);
    QObject::connect(addTransponder, &QAction::triggered, window, [this] { TBXItem7Click(); });
    // TBXItem12 here and TBXItem15 of the channel menu both end in TBXItem12Click.
    QObject::connect(addChannelOfTransponder, &QAction::triggered, window,
                     [this] { TBXItem12Click(); });
    QObject::connect(deleteTransponder, &QAction::triggered, window, [this] { TBXItem5Click(); });
    QObject::connect(deleteTransponderChannels, &QAction::triggered, window,
                     [this] { TBXItem19Click(); });
    tpPopupMenu_->addAction(addTransponder);
    tpPopupMenu_->addAction(addChannelOfTransponder);
    tpPopupMenu_->addSeparator();
    tpPopupMenu_->addAction(deleteTransponder);
    tpPopupMenu_->addAction(deleteTransponderChannels);
    attachContextMenu(Grid::TpDBGrid, tpPopupMenu_, deleteTransponder);

    svcPopupMenu_ = popupMenu(window, "SVCPopupMenu");
    groupSubmenu_ = popupMenu(window, "TBXSubmenuItem2Menu");
    QAction* addToGroup = boundAction(window, "TBXSubmenuItem2", UiText::AddToGroupItem);
    // setMenu does not take ownership; the submenu remains a child of the window. It is empty
    // until aboutToShow fills it, which happens anew at each opening.
    addToGroup->setMenu(groupSubmenu_);
    QObject::connect(groupSubmenu_, &QMenu::aboutToShow, window,
                     [this] { TBXSubmenuItem2Popup(); });
    QAction* addChannel = boundAction(window, "TBXItem15", UiText::AddChannelItem);
    QAction* deleteChannel = boundAction(window, "TBXItem2", UiText::DeleteChannelItem);
    QObject::connect(addChannel, &QAction::triggered, window, [this] { TBXItem12Click(); });
    QObject::connect(deleteChannel, &QAction::triggered, window, [this] { TBXItem2Click(); });
    svcPopupMenu_->addAction(addToGroup);
    svcPopupMenu_->addSeparator();
    svcPopupMenu_->addAction(addChannel);
    svcPopupMenu_->addAction(deleteChannel);
    // One menu and one delete action serve both channel grids. The handlers are not told which
    // grid was clicked; they ask selection_.shownChannelGrid() instead.
    attachContextMenu(Grid::SVC_TVGridEh, svcPopupMenu_, deleteChannel);
    attachContextMenu(Grid::SVC_Rd_Grid, svcPopupMenu_, deleteChannel);

    favPopupMenu_ = popupMenu(window, "FavPopupMenu");
    QAction* deleteFavourite = boundAction(window, "TBXItem6", UiText::DeleteFavouriteItem);
    QObject::connect(deleteFavourite, &QAction::triggered, window, [this] { TBXItem6Click(); });
    favPopupMenu_->addAction(deleteFavourite);
    // The two favourites grids share their menu in the same way, with shownFavouritesGrid()
    // deciding which one a command means.
    attachContextMenu(Grid::DBGridEh9, favPopupMenu_, deleteFavourite);
    attachContextMenu(Grid::DBGridEh7, favPopupMenu_, deleteFavourite);

    // This assignment replaces the whole list. Commands that other controllers add through
    // editCommands() must therefore come after buildMenus, or they are dropped and no longer
    // follow the enabled state. An action added to the menus above needs an entry here too.
    editCommands_ = {addSatellite,      addTransponderOfSatellite,
                     deleteSatellite,   deleteSatelliteChannels,
                     addTransponder,    addChannelOfTransponder,
                     deleteTransponder, deleteTransponderChannels,
                     addToGroup,        addChannel,
                     deleteChannel,     deleteFavourite};
}

// A grid that does not exist is skipped: its menu is still built, but nothing opens it from there
// and the delete keys are not bound to it.
void EditCommandController::attachContextMenu(Grid id, QMenu* menu, QAction* deleteItem) {
    DBGrid* g = context_.grid(id);
    if (!g)
        return;
    // With this policy Qt emits customContextMenuRequested instead of calling the widget's own
    // context menu handler; without it the connection below would never fire.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the signal gives the point in viewport coordinates. Mapping it from the
    // grid itself would shift the menu by the size of the headers.
    QObject::connect(g, &QWidget::customContextMenuRequested, context_.dialogParent(),
                     [g, menu](const QPoint& at) { menu->popup(g->viewport()->mapToGlobal(at)); });
    // Del and Ctrl+Del belong to the grid that has focus, so that one key serves four menus
    // and an open cell editor keeps the key for itself.
    deleteItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::Key_Delete)});
    deleteItem->setShortcutContext(Qt::WidgetShortcut);
    // The menu shows the first sequence of the list, Ctrl+Del, although plain Del works too.
    deleteItem->setShortcutVisibleInContextMenu(true);
    // A widget shortcut fires only for a focused widget that the action was added to, so the grid
    // needs the action itself besides the menu. For a shared action such as deleteChannel this
    // runs once for each of its grids.
    g->addAction(deleteItem);
}

void EditCommandController::setEditCommandsEnabled(bool enabled) {
    // Without a file nothing could be saved: rows added then would be lost at the next Open.
    for (QAction* command : editCommands_)
        command->setEnabled(enabled);
}

// ---------------------------------------------------------------- adding and deleting

void EditCommandController::TBXItem16Click() {
    // Acts through the editor alone; the grid selection plays no part in adding a row.
    runEditCommand([this] { editor().edits().TBXItem16Click(); });
}

void EditCommandController::TBXItem7Click() {
    runEditCommand([this] { editor().edits().TBXItem7Click(); });
}

void EditCommandController::TBXItem12Click() {
    runEditCommand([this] { editor().edits().TBXItem12Click(); });
}

void EditCommandController::TBXItem18Click() {
    // buildMenus makes no action for this command, so its caller has to connect and enable its
    // own.
    runEditCommand([this] { editor().edits().TBXItem18Click(); });
}

void EditCommandController::TBXItem2Click() {
    // A non-empty multi-selection goes to deleteSelected and leaves here, bypassing
    // runEditCommand. Only an empty one reaches the editor's single-channel delete, so the two
    // paths never both run.
    if (!selection_.multiSelection(selection_.shownChannelGrid()).empty())
        return selection_.deleteSelected(selection_.shownChannelGrid());
    runEditCommand([this] { editor().edits().TBXItem2Click(); });
}

void EditCommandController::TBXItem5Click() {
    // The same choice as for channels, but there is one transponder grid, so it is named directly.
    if (!selection_.multiSelection(Grid::TpDBGrid).empty())
        return selection_.deleteSelected(Grid::TpDBGrid);
    runEditCommand([this] { editor().edits().TBXItem5Click(); });
}

void EditCommandController::TBXItem17Click() {
    // Satellites have no multi-selection branch: this goes to the editor's command whatever is
    // selected in the grid.
    runEditCommand([this] { editor().edits().TBXItem17Click(); });
}

void EditCommandController::TBXItem4Click() {
    runEditCommand([this] { editor().edits().TBXItem4Click(); });
}

void EditCommandController::TBXItem19Click() {
    runEditCommand([this] { editor().edits().TBXItem19Click(); });
}

// ---------------------------------------------------------------- favourite groups

void EditCommandController::TBXSubmenuItem2Popup() {
    if (!groupSubmenu_)
        return;
    // Deletes the items of the previous opening and their connections with them. If there is no
    // editor, the submenu then stays empty.
    groupSubmenu_->clear();
    const std::vector<RowId> selected = selection_.multiSelection(selection_.shownChannelGrid());
    // The false at the end leaves a cell editor open while the submenu merely opens. Choosing a
    // group for a single channel commits it, since GrFavItemClick uses the default.
    runEditCommand(
        [this, &selected] {
            // Several channels: a group is offered while one of them is not a member.
            const std::vector<GroupMenuItem> groups =
                selected.empty() ? editor().favourites().TBXSubmenuItem2Popup()
                                 : editor().selection().groupMenuForServices(selected);
            for (const GroupMenuItem& group : groups) {
                // Captions are held as CP1251 bytes and must become Unicode before Qt shows them.
                QString caption = fromCp1251(group.caption);
                // Qt takes a single ampersand as the mark of a shortcut letter and hides it. "News
                // & Sport" becomes "News && Sport" here and is shown as "News & Sport".
                caption.replace(QLatin1Char('&'), QLatin1String("&&"));
                QAction* item = groupSubmenu_->addAction(caption);
                // The item carries the group's code, so the click depends neither on the caption
                // nor on the item's place in the menu.
                item->setData(QVariant::fromValue<qlonglong>(group.groupCode));
                item->setEnabled(group.enabled);
                QObject::connect(item, &QAction::triggered, context_.dialogParent(),
                                 [this, item] { GrFavItemClick(item); });
            }
        },
        false);
}

void EditCommandController::GrFavItemClick(QAction* item) {
    if (!item)
        return;
    // Read into a local first, because the item belongs to the submenu and is deleted when that is
    // next cleared. The commands below use only the code.
    const qlonglong groupCode = item->data().toLongLong();
    // Several channels go to the bulk command, whose returned text reports the outcome. The lambda
    // holds rows and groupCode by reference, so it must not be kept beyond this call.
    if (const auto rows = selection_.multiSelection(selection_.shownChannelGrid()); !rows.empty())
        return context_.runBulkCommand([&] {
            // The number from addServicesToGroup goes to countedText; arg then puts the group's
            // name in the lowest-numbered place marker left in that text.
            return countedText(UiText::AddedToGroup,
                               editor().selection().addServicesToGroup(rows, groupCode))
                .arg(fromCp1251(editor().favourites().groupName(groupCode)));
        });
    runEditCommand([this, groupCode] { editor().favourites().GrFavItemClick(groupCode); });
}

void EditCommandController::UPItemClick() {
    // Selected rows move together through moveFavourites, where true means up. With no
    // multi-selection the editor's own single-row command runs.
    if (const auto rows = selection_.multiSelection(selection_.shownFavouritesGrid());
        !rows.empty())
        return runEditCommand([this, &rows] { editor().selection().moveFavourites(rows, true); });
    runEditCommand([this] { editor().favourites().UPItemClick(); });
}

void EditCommandController::DownItemClick() {
    // Mirrors UPItemClick with false for down; a change to one handler usually belongs in the
    // other.
    if (const auto rows = selection_.multiSelection(selection_.shownFavouritesGrid());
        !rows.empty())
        return runEditCommand([this, &rows] { editor().selection().moveFavourites(rows, false); });
    runEditCommand([this] { editor().favourites().DownItemClick(); });
}

void EditCommandController::TBXItem6Click() {
    // Asks for the shown grid both times, so the rows tested and the rows deleted come from the
    // same favourites page.
    if (!selection_.multiSelection(selection_.shownFavouritesGrid()).empty())
        return selection_.deleteSelected(selection_.shownFavouritesGrid());
    runEditCommand([this] { editor().favourites().TBXItem6Click(); });
}

void EditCommandController::RenumberFavourites() {
    // No menu item made here leads to this; a direct caller still gets the commit, the guard and
    // bulkChange.
    runEditCommand([this] { editor().favourites().RenumberFavourites(); });
}

void EditCommandController::RebuildFavouriteBits() {
    runEditCommand([this] { editor().favourites().RebuildFavouriteBits(); });
}

}  // namespace mivora
