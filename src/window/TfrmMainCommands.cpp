// The window's editing commands: the context menus of the satellite, transponder, channel
// and favourites grids, the favourite-group submenu, Up and Down, and the drags of the
// favourites and groups. Each handler hands over to MainEditor.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "recovery/AutoRecovery.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QMenu>

namespace mivora {

namespace {

// Builds the grids' context menus and carries out what is chosen in them. A handler first asks
// multiSelection for the rows of the shown grid: if there are some, they go to deleteSelected or
// to the editor's selection part, otherwise the editor's own command runs without a row list. Most
// handlers pass through runEditCommand, which commits open editors, runs the command guarded and
// then calls bulkChange. The actions gathered in editCommands_ are enabled and disabled together,
// depending on whether a file is open.
QAction* commandItem(QObject* parent, const char* objectName, UiText caption) {
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(objectName));
    bindUiText(action, caption);
    return action;
}

QMenu* popupMenu(QWidget* parent, const char* objectName) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(objectName));
    return menu;
}

}  // namespace

// Does nothing without an editor. The command is run before the method returns, so callers may
// capture their locals by reference. The result of runGuarded is not consulted: bulkChange follows
// a failed command too, which may have changed some rows before it stopped.
template <typename Command>
void TfrmMain::runEditCommand(Command&& command, bool commitEditors) {
    if (!editor_)
        return;
    // A cell still being typed in belongs to the record before the command sees it.
    if (commitEditors)
        commitOpenEditors();
    runGuarded(command);
    // A command may change thousands of rows: they are kept at once, not in five seconds.
    bulkChange();
}

// The grids must exist by now, because attachContextMenu passes over a missing grid without a word
// and its menu and delete keys would then be absent.
void TfrmMain::buildContextMenus() {
    satPopupMenu_ = popupMenu(this, "SatPopupMenu");
    QAction* addSatellite = commandItem(this, "TBXItem16", UiText::AddSatelliteItem);
    QAction* addTransponderOfSatellite = commandItem(this, "TBXItem11", UiText::AddTransponderItem);
    QAction* deleteSatellite = commandItem(this, "TBXItem17", UiText::DeleteSatelliteItem);
    QAction* deleteSatelliteChannels = commandItem(this, "TBXItem4", UiText::DeleteChannelsItem);
    connect(addSatellite, &QAction::triggered, this, &TfrmMain::TBXItem16Click);
    // Shares its handler with the add item of the transponder menu below; likewise both items that
    // add a channel lead to TBXItem12Click.
    connect(addTransponderOfSatellite, &QAction::triggered, this, &TfrmMain::TBXItem7Click);
    connect(deleteSatellite, &QAction::triggered, this, &TfrmMain::TBXItem17Click);
    connect(deleteSatelliteChannels, &QAction::triggered, this, &TfrmMain::TBXItem4Click);
    satPopupMenu_->addAction(addSatellite);
    satPopupMenu_->addAction(addTransponderOfSatellite);
    satPopupMenu_->addSeparator();
    satPopupMenu_->addAction(deleteSatellite);
    satPopupMenu_->addAction(deleteSatelliteChannels);
    attachContextMenu(Grid::SatDBGrid, satPopupMenu_, deleteSatellite);

    tpPopupMenu_ = popupMenu(this, "TpPopupMenu");
    QAction* addTransponder = commandItem(this, "TBXItem7", UiText::AddTransponderItem);
    QAction* addChannelOfTransponder = commandItem(this, "TBXItem12", UiText::AddChannelItem);
    QAction* deleteTransponder = commandItem(this, "TBXItem5", UiText::DeleteTransponderItem);
    QAction* deleteTransponderChannels = commandItem(this, "TBXItem19", UiText::DeleteChannelsItem);
    connect(addTransponder, &QAction::triggered, this, &TfrmMain::TBXItem7Click);
    connect(addChannelOfTransponder, &QAction::triggered, this, &TfrmMain::TBXItem12Click);
    connect(deleteTransponder, &QAction::triggered, this, &TfrmMain::TBXItem5Click);
    connect(deleteTransponderChannels, &QAction::triggered, this, &TfrmMain::TBXItem19Click);
    tpPopupMenu_->addAction(addTransponder);
    tpPopupMenu_->addAction(addChannelOfTransponder);
    tpPopupMenu_->addSeparator();
    tpPopupMenu_->addAction(deleteTransponder);
    tpPopupMenu_->addAction(deleteTransponderChannels);
    attachContextMenu(Grid::TpDBGrid, tpPopupMenu_, deleteTransponder);

    svcPopupMenu_ = popupMenu(this, "SVCPopupMenu");
    groupSubmenu_ = popupMenu(this, "TBXSubmenuItem2Menu");
    QAction* addToGroup = commandItem(this, "TBXSubmenuItem2", UiText::AddToGroupItem);
    addToGroup->setMenu(groupSubmenu_);
    // The submenu is filled each time it is about to open, so its groups and their enabled state
    // match the rows selected at that moment.
    connect(groupSubmenu_, &QMenu::aboutToShow, this, &TfrmMain::TBXSubmenuItem2Popup);
    QAction* addChannel = commandItem(this, "TBXItem15", UiText::AddChannelItem);
    QAction* deleteChannel = commandItem(this, "TBXItem2", UiText::DeleteChannelItem);
    connect(addChannel, &QAction::triggered, this, &TfrmMain::TBXItem12Click);
    connect(deleteChannel, &QAction::triggered, this, &TfrmMain::TBXItem2Click);
    svcPopupMenu_->addAction(addToGroup);
    svcPopupMenu_->addSeparator();
    svcPopupMenu_->addAction(addChannel);
    svcPopupMenu_->addAction(deleteChannel);
    // One menu and one delete action serve both channel grids. The second call sets the same
    // shortcuts again and adds the action to the other grid; the favourites grids below work the
    // same way.
    attachContextMenu(Grid::SVC_TVGridEh, svcPopupMenu_, deleteChannel);
    attachContextMenu(Grid::SVC_Rd_Grid, svcPopupMenu_, deleteChannel);

    favPopupMenu_ = popupMenu(this, "FavPopupMenu");
    QAction* deleteFavourite = commandItem(this, "TBXItem6", UiText::DeleteFavouriteItem);
    connect(deleteFavourite, &QAction::triggered, this, &TfrmMain::TBXItem6Click);
    favPopupMenu_->addAction(deleteFavourite);
    attachContextMenu(Grid::DBGridEh9, favPopupMenu_, deleteFavourite);
    attachContextMenu(Grid::DBGridEh7, favPopupMenu_, deleteFavourite);

    // setEditCommandsEnabled reaches only the actions in this list. A new editing command left out
    // of it would stay enabled with no file open.
    editCommands_ = {addSatellite,      addTransponderOfSatellite,
                     deleteSatellite,   deleteSatelliteChannels,
                     addTransponder,    addChannelOfTransponder,
                     deleteTransponder, deleteTransponderChannels,
                     addToGroup,        addChannel,
                     deleteChannel,     deleteFavourite};
    buildSelectionCommands();
    buildShapingCommands();
    // Comes last, so that it covers whatever editCommands_ holds once the builders above have run.
    setEditCommandsEnabled(fileOpen_);
}

void TfrmMain::attachContextMenu(Grid id, QMenu* menu, QAction* deleteItem) {
    DBGrid* g = grid(id);
    if (!g)
        return;
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates. Mapping it through the grid
    // itself would shift the menu by the size of the headers and frame.
    connect(g, &QWidget::customContextMenuRequested, this,
            [g, menu](const QPoint& at) { menu->popup(g->viewport()->mapToGlobal(at)); });
    // Del and Ctrl+Del belong to the grid that has focus, so that one key serves four menus
    // and an open cell editor keeps the key for itself.
    deleteItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::Key_Delete)});
    deleteItem->setShortcutContext(Qt::WidgetShortcut);
    deleteItem->setShortcutVisibleInContextMenu(true);
    // A widget shortcut fires only for a widget the action has been added to, so without this line
    // the keys would do nothing in the grid. The custom menu policy set above keeps the action
    // from forming a menu of its own there.
    g->addAction(deleteItem);
}

void TfrmMain::setEditCommandsEnabled(bool enabled) {
    // Without a file nothing could be saved: rows added then would be lost at the next Open.
    for (QAction* command : editCommands_)
        command->setEnabled(enabled);
}

// ---------------------------------------------------------------- adding and deleting

void TfrmMain::TBXItem16Click() {
    runEditCommand([this] { editor_->edits().TBXItem16Click(); });
}

void TfrmMain::TBXItem7Click() {
    runEditCommand([this] { editor_->edits().TBXItem7Click(); });
}

void TfrmMain::TBXItem12Click() {
    runEditCommand([this] { editor_->edits().TBXItem12Click(); });
}

void TfrmMain::TBXItem18Click() {
    runEditCommand([this] { editor_->edits().TBXItem18Click(); });
}

// The action is shared by two grids, so the grid is asked for at the moment of the click. An empty
// selection list means that the editor's own command decides what to delete.
void TfrmMain::TBXItem2Click() {
    if (!multiSelection(shownChannelGrid()).empty())
        return deleteSelected(shownChannelGrid());
    runEditCommand([this] { editor_->edits().TBXItem2Click(); });
}

void TfrmMain::TBXItem5Click() {
    if (!multiSelection(Grid::TpDBGrid).empty())
        return deleteSelected(Grid::TpDBGrid);
    runEditCommand([this] { editor_->edits().TBXItem5Click(); });
}

void TfrmMain::TBXItem17Click() {
    runEditCommand([this] { editor_->edits().TBXItem17Click(); });
}

void TfrmMain::TBXItem4Click() {
    runEditCommand([this] { editor_->edits().TBXItem4Click(); });
}

void TfrmMain::TBXItem19Click() {
    runEditCommand([this] { editor_->edits().TBXItem19Click(); });
}

// ---------------------------------------------------------------- favourite groups

void TfrmMain::TBXSubmenuItem2Popup() {
    if (!groupSubmenu_)
        return;
    // The items are created by the menu and belong to it, so clear() deletes them along with their
    // connections.
    groupSubmenu_->clear();
    const std::vector<RowId> selected = multiSelection(shownChannelGrid());
    // The false at the end leaves open cell editors alone: merely opening a submenu must not end
    // the user's typing.
    runEditCommand(
        [this, &selected] {
            // Several channels: a group is offered while one of them is not a member.
            const std::vector<GroupMenuItem> groups =
                selected.empty() ? editor_->favourites().TBXSubmenuItem2Popup()
                                 : editor_->selection().groupMenuForServices(selected);
            for (const GroupMenuItem& group : groups) {
                QString caption = fromCp1251(group.caption);
                // A menu takes a single & as the mark of a shortcut letter. A group named "R&B" is
                // therefore passed as "R&&B" and shown as "R&B".
                caption.replace(QLatin1Char('&'), QLatin1String("&&"));
                QAction* item = groupSubmenu_->addAction(caption);
                // The group travels as its code, not its caption, and GrFavItemClick reads it back
                // as the same integer type.
                item->setData(QVariant::fromValue<qlonglong>(group.groupCode));
                item->setEnabled(group.enabled);
                // The captured item is also the sender, so the connection ends with it and the
                // pointer is valid whenever the lambda runs.
                connect(item, &QAction::triggered, this, [this, item] { GrFavItemClick(item); });
            }
        },
        false);
}

// With several channels selected, the rows go through runBulkCommand, which is given a report
// text. Otherwise the editor's own command gets just the group code, and no report is composed
// here.
void TfrmMain::GrFavItemClick(QAction* item) {
    if (!item)
        return;
    const qlonglong groupCode = item->data().toLongLong();
    if (const auto rows = multiSelection(shownChannelGrid()); !rows.empty())
        return runBulkCommand([&] {
            // countedText puts in the number returned by addServicesToGroup; the arg call then
            // fills the remaining placeholder with the group's name.
            return countedText(UiText::AddedToGroup,
                               editor_->selection().addServicesToGroup(rows, groupCode))
                .arg(fromCp1251(editor_->favourites().groupName(groupCode)));
        });
    runEditCommand([this, groupCode] { editor_->favourites().GrFavItemClick(groupCode); });
}

// For several rows the direction is the flag of moveFavourites: true moves up, and DownItemClick
// passes false. The whole list goes over in one call, so the rows are moved by one command.
void TfrmMain::UPItemClick() {
    if (const auto rows = multiSelection(shownFavouritesGrid()); !rows.empty())
        return runEditCommand([this, &rows] { editor_->selection().moveFavourites(rows, true); });
    runEditCommand([this] { editor_->favourites().UPItemClick(); });
}

void TfrmMain::DownItemClick() {
    if (const auto rows = multiSelection(shownFavouritesGrid()); !rows.empty())
        return runEditCommand([this, &rows] { editor_->selection().moveFavourites(rows, false); });
    runEditCommand([this] { editor_->favourites().DownItemClick(); });
}

// Both favourites grids share this action, hence the question which of them is shown. Selected
// rows go to deleteSelected and never reach the single command below.
void TfrmMain::TBXItem6Click() {
    if (!multiSelection(shownFavouritesGrid()).empty())
        return deleteSelected(shownFavouritesGrid());
    runEditCommand([this] { editor_->favourites().TBXItem6Click(); });
}

void TfrmMain::RenumberFavourites() {
    runEditCommand([this] { editor_->favourites().RenumberFavourites(); });
}

void TfrmMain::RebuildFavouriteBits() {
    runEditCommand([this] { editor_->favourites().RebuildFavouriteBits(); });
}

}  // namespace mivora
