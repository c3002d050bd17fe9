// The window's side of shaping a list: channels added to favourite groups from a picker
// or by dragging, keeping a sorted order, sorting once, and replacing in names.
#include "database/TDM_V2x.h"
#include "editor/ChannelSearch.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelSort.h"
#include "exchange/NameReplace.h"
#include "recovery/AutoRecovery.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/ChannelDrag.h"
#include "window/DBGrid.h"
#include "window/ReplaceNamesDialog.h"
#include "window/SortDialog.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace mivora {

// Wires the commands that reshape lists: it creates their actions, hangs them in the context menus
// and connects the grids and page tabs for dragged channels. Menu and drop handlers both end in
// the same pattern: check that an editor exists, collect row ids from the tables, then change them
// inside runBulkCommand, whose callback returns the text to report. The popup menus and tab
// widgets must exist before this runs, as they are used without a check, while a missing grid is
// skipped. A second call would add the actions and separators again.
void TfrmMain::buildShapingCommands() {
    addChannelsItem_ = boundAction(this, "AddChannelsItem", UiText::AddChannelsItem);
    connect(addChannelsItem_, &QAction::triggered, this, &TfrmMain::AddChannelsItemClick);
    // value(0) gives null for an empty menu, and inserting before null appends, so the item comes
    // first whether or not the menu already has entries.
    favPopupMenu_->insertAction(favPopupMenu_->actions().value(0), addChannelsItem_);
    // Ins of the favourites lists, as their menu shows it.
    addChannelsItem_->setShortcut(QKeySequence(Qt::Key_Insert));
    // With this context the key works while a widget that holds the action has the focus, so the
    // action is also added to both favourites grids below; being in the menu would not be enough.
    addChannelsItem_->setShortcutContext(Qt::WidgetShortcut);
    addChannelsItem_->setShortcutVisibleInContextMenu(true);
    for (Grid id : {Grid::DBGridEh9, Grid::DBGridEh7})
        if (DBGrid* g = grid(id))
            g->addAction(addChannelsItem_);
    editCommands_.push_back(addChannelsItem_);

    // Keep this order, while a list is sorted by its column titles.
    const struct {
        const char* name;
        QMenu* menu;
        Grid grid;
    } keepItems[] = {{"KeepOrderItem", svcPopupMenu_, Grid::SVC_TVGridEh},
                     {"KeepSatOrderItem", satPopupMenu_, Grid::SatDBGrid},
                     {"KeepTpOrderItem", tpPopupMenu_, Grid::TpDBGrid}};
    for (const auto& item : keepItems) {
        QAction* keep = boundAction(this, item.name, UiText::KeepOrderItem);
        item.menu->addSeparator();
        item.menu->addAction(keep);
        // The handlers run long after this local table is gone, so they capture a copy of the grid
        // id and not the loop's reference.
        const Grid id = item.grid;
        // The TV and radio lists share one menu, so the entry for SVC_TVGridEh asks at the click
        // which of the two is shown.
        connect(keep, &QAction::triggered, this, [this, id] {
            keepSortedOrder(id == Grid::SVC_TVGridEh ? shownChannelGrid() : id);
        });
        // Whether a table is sorted changes while the window is open, so the item is enabled or
        // disabled anew when its menu is about to show.
        connect(item.menu, &QMenu::aboutToShow, this, [this, keep, id] {
            keep->setEnabled(fileOpen_ && editor_ && editor_->tableOf(id).isSorted());
        });
        keepOrderItems_.emplace_back(keep, id);
    }
    QAction* sortChannels = boundAction(this, "SortChannelsItem", UiText::SortChannelsItem);
    connect(sortChannels, &QAction::triggered, this, &TfrmMain::SortChannelsItemClick);
    QAction* replaceNames = boundAction(this, "ReplaceNamesItem", UiText::ReplaceNamesItem);
    connect(replaceNames, &QAction::triggered, this, [this] { ReplaceNamesItemClick(false); });
    // The last action of this menu is the keep-order item added by the loop above. Inserting twice
    // before it gives separator, sort, replace, keep; the lines must therefore stay after the loop
    // and before anything else is appended to the menu.
    svcPopupMenu_->insertAction(keepItems[0].menu->actions().back(), sortChannels);
    svcPopupMenu_->insertAction(keepItems[0].menu->actions().back(), replaceNames);
    QAction* replaceSatellites = boundAction(this, "ReplaceSatNamesItem", UiText::ReplaceNamesItem);
    connect(replaceSatellites, &QAction::triggered, this, [this] { ReplaceNamesItemClick(true); });
    satPopupMenu_->insertAction(satPopupMenu_->actions().back(), replaceSatellites);
    QAction* sortFavourites = boundAction(this, "SortFavouritesItem", UiText::SortFavouritesItem);
    connect(sortFavourites, &QAction::triggered, this, &TfrmMain::SortFavouritesItemClick);
    favPopupMenu_->addSeparator();
    favPopupMenu_->addAction(sortFavourites);
    for (QAction* action : {sortChannels, replaceNames, replaceSatellites, sortFavourites})
        editCommands_.push_back(action);

    // Channels leave their list over the page tabs, which open the page under them.
    for (Grid id : {Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid})
        if (DBGrid* g = grid(id))
            g->dragsOutAt = [this](const QPoint& global) {
                // The point arrives in screen coordinates while rect() is in the bar's own, hence
                // the mapping. With no file open or a hidden tab bar the answer is false.
                QTabBar* bar = pageControl1_->tabBar();
                return fileOpen_ && bar->isVisible() &&
                       bar->rect().contains(bar->mapFromGlobal(global));
            };
    for (QTabWidget* pages : {pageControl1_, glPageControl2_}) {
        // Qt sends drag events to widgets that accept drops; the filter then hands them to
        // eventFilter before the tab bar sees them.
        pages->tabBar()->setAcceptDrops(true);
        pages->tabBar()->installEventFilter(this);
    }
    if (DBGrid* groups = grid(Grid::DBGridEh6)) {
        groups->setChannelDrops(true, true);
        connect(groups, &DBGrid::channelsDropped, this, &TfrmMain::dropChannelsOnGroup);
    }
    for (Grid id : {Grid::DBGridEh9, Grid::DBGridEh7})
        if (DBGrid* g = grid(id)) {
            g->setChannelDrops(true, false);
            connect(g, &DBGrid::channelsDropped, this,
                    [this, id](const std::vector<RowId>& services, int row) {
                        dropChannelsIntoFavourites(id, services, row);
                    });
        }
}

// Returning true ends the event here, so the tab bar does not handle a channel drag itself; other
// events go on to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (followDraggedChannels(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Turns the page while channels are dragged over a tab, so that the user can reach a list on a
// page that was not shown. Returns true when the event was dealt with, and false for other events,
// other widgets, a closed file or a drag that carries no channels.
bool TfrmMain::followDraggedChannels(QObject* watched, QEvent* event) {
    // This test must come before the cast below: the filter receives every kind of event of the
    // tab bars, and just these three are QDropEvent or derived from it.
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
        event->type() != QEvent::Drop)
        return false;
    QTabWidget* pages = watched == pageControl1_->tabBar()     ? pageControl1_
                        : watched == glPageControl2_->tabBar() ? glPageControl2_
                                                               : nullptr;
    auto* drag = static_cast<QDropEvent*>(event);
    if (!pages || !fileOpen_ || !draggedChannels(drag->mimeData()))
        return false;
    if (event->type() == QEvent::Drop) {
        drag->ignore();  // a tab is no place to leave channels
        return true;
    }
    // tabAt gives -1 beside the tabs, which leaves the current page as it is.
    const int tab = pages->tabBar()->tabAt(drag->position().toPoint());
    if (tab >= 0 && tab != pages->currentIndex())
        pages->setCurrentIndex(tab);
    // Accepted even where no tab lies under the pointer, because a refused enter event would stop
    // Qt from sending the moves that follow.
    drag->acceptProposedAction();
    return true;
}

// Adds the dropped channels to the group under the pointer, which need not be the current group. A
// drop outside the rows changes nothing.
void TfrmMain::dropChannelsOnGroup(const std::vector<RowId>& services, int row) {
    DBGrid* groups = grid(Grid::DBGridEh6);
    if (!editor_ || !groups || row < 0)
        return;
    // The grid's row is first turned into a position among the table's visible rows and then into
    // a row id; a negative position means that no record lies there.
    const int visible = groups->tableModel()->visibleRowOf(row);
    const RowId group = visible < 0 ? kNoRow : dm_->GroupFavTable.rowIdAt(visible);
    if (group == kNoRow)
        return;
    const std::int64_t groupCode =
        dm_->GroupFavTable.valueOf(group, *dm_->GroupFavTableCode).asInteger();
    // The callback captures locals by reference, so it has to run before this method returns. The
    // count is put into the text first and the group's name after it.
    runBulkCommand([&] {
        return countedText(UiText::AddedToGroup,
                           editor_->selection().addServicesToGroup(services, groupCode))
            .arg(fromCp1251(editor_->favourites().groupName(groupCode)));
    });
}

// Adds dropped channels to the current group at the row they were dropped on. Unlike a drop on the
// group list, a negative row is accepted here and passed on as kNoRow.
void TfrmMain::dropChannelsIntoFavourites(Grid id, const std::vector<RowId>& services, int row) {
    DBGrid* g = grid(id);
    if (!editor_ || !g || !dm_->GroupFavTable.hasCurrent())
        return;
    // A list shows one type: channels of the other stay out of it.
    const Value type(id == Grid::DBGridEh7 ? 0 : 1);
    // Keeps the dragged order. Of three TV channels (type 1) and two radio channels (type 0)
    // dropped on DBGridEh7, the two radio channels remain; if none fits, no command is run.
    std::vector<RowId> ofType;
    for (RowId service : services)
        if (dm_->ServiceTable.valueOf(service, *dm_->ServiceTableTypCh) == type)
            ofType.push_back(service);
    if (ofType.empty())
        return;
    const int visible = row < 0 ? -1 : g->tableModel()->visibleRowOf(row);
    const RowId before = visible < 0 ? kNoRow : dm_->FavTable.rowIdAt(visible);
    const std::int64_t groupCode = TDM_V2x::currentCode(dm_->GroupFavTable);
    runBulkCommand([&] {
        return countedText(UiText::AddedToGroup,
                           editor_->selection().addServicesToGroupAt(ofType, groupCode, before))
            .arg(fromCp1251(editor_->favourites().groupName(groupCode)));
    });
}

void TfrmMain::AddChannelsItemClick() {
    if (!editor_ || !fileOpen_ || !dm_->GroupFavTable.hasCurrent())
        return;
    // Comes before the reads below, so that group name and channel lines are taken after open
    // editors are committed.
    commitOpenEditors();
    const std::int64_t groupCode = TDM_V2x::currentCode(dm_->GroupFavTable);
    const int typCh = shownFavouritesGrid() == Grid::DBGridEh7 ? 0 : 1;
    const QString group = fromCp1251(editor_->favourites().groupName(groupCode));
    const std::vector<RowId> offered = editor_->selection().servicesOutsideGroup(groupCode, typCh);
    // Without channels left to offer, the user gets a message instead of an empty picker.
    if (offered.empty()) {
        dialogs_->showInformation(this, uiText(UiText::PickChannelsNone).arg(group));
        return;
    }
    Table& services = dm_->ServiceTable;
    UserDialogs::ChannelChoice choice;
    choice.title = uiText(UiText::PickChannelsTitle).arg(group);
    // Line i of the picker stands for offered[i]. The choice comes back as indexes, so skipping or
    // reordering lines here would add the wrong channels.
    for (RowId id : offered) {
        const QString satellite =
            fromCp1251(services.valueOf(id, *dm_->ServiceTableSatName).asText());
        // Channel 12 named News on satellite East reads "12  News  (East)", and without a
        // satellite "12  News". Name and satellite go in with one arg call, so a percent sign with
        // a digit inside a name is not taken for a placeholder.
        choice.lines << QStringLiteral("%1  %2%3")
                            .arg(services.valueOf(id, *dm_->ServiceTableN).asInteger())
                            .arg(fromCp1251(services.valueOf(id, *dm_->ServiceTableName).asText()),
                                 satellite.isEmpty() ? QString()
                                                     : QStringLiteral("  (%1)").arg(satellite));
    }
    // Answers a search text with the indexes of the matching lines, for example 0 and 2 of three.
    // It refers to the local list of offered rows, so it must not be called after this method has
    // ended.
    choice.shownFor = [this, &offered](const QString& text) {
        const ChannelSearch search(toCp1251(text));
        const Table::RowPredicate matches = serviceSearchPredicate(*dm_, search);
        std::vector<int> shown;
        for (std::size_t i = 0; i < offered.size(); ++i)
            if (matches(dm_->ServiceTable, offered[i]))
                shown.push_back(static_cast<int>(i));
        return shown;
    };
    const std::vector<int> chosen = dialogs_->chooseChannels(this, choice);
    std::vector<RowId> picked;
    // Indexes outside the offered rows are dropped; when nothing remains, the method ends without
    // a command.
    for (int index : chosen)
        if (index >= 0 && static_cast<std::size_t>(index) < offered.size())
            picked.push_back(offered[static_cast<std::size_t>(index)]);
    if (picked.empty())
        return;
    runBulkCommand([&] {
        return countedText(UiText::AddedToGroup,
                           editor_->selection().addServicesToGroupAt(picked, groupCode, kNoRow))
            .arg(group);
    });
    bulkChange();
}

// ---------------------------------------------------------------- keep, sort, replace

void TfrmMain::keepSortedOrder(Grid id) {
    if (!editor_ || !fileOpen_)
        return;
    runBulkCommand([&] {
        // The qualified name is needed: inside the class, the plain name would find this method
        // and not the function that works on the editor. When it reports no change, the text stays
        // empty.
        return mivora::keepSortedOrder(*editor_, id) > 0 ? uiText(UiText::KeptOrder) : QString();
    });
    for (Grid shown : {Grid::SatDBGrid, Grid::TpDBGrid, Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid})
        showSortMarkers(shown);
    bulkChange();
}

namespace {

// Pairs the code of a group with the name to show. A name of nothing but blanks is replaced by the
// group's number, so number 7 appears as "7" and can still be picked.
std::vector<std::pair<std::int64_t, QString>> groupChoices(const TDM_V2x& dm) {
    std::vector<std::pair<std::int64_t, QString>> groups;
    const Table& table = dm.GroupFavTable;
    for (RowId id : table.rows()) {
        QString name = fromCp1251(table.valueOf(id, *dm.GroupFavTableName).asText());
        if (name.trimmed().isEmpty())
            name = QString::number(table.valueOf(id, *dm.GroupFavTableN).asInteger());
        groups.emplace_back(table.valueOf(id, *dm.GroupFavTableCode).asInteger(), name);
    }
    return groups;
}

// Copies the ids into a list of their own, which stays the same while a command changes the table.
std::vector<RowId> visibleRowsOf(const Table& table) {
    std::vector<RowId> rows;
    for (RowId id : table.visibleRows())
        rows.push_back(id);
    return rows;
}

}  // namespace

// Sorts channels of the shown type by the keys chosen in a dialog. While the list is sorted by
// column titles it shows a hint and stops; cancelling the dialog also leaves the order alone.
void TfrmMain::SortChannelsItemClick() {
    if (!editor_ || !fileOpen_)
        return;
    commitOpenEditors();
    const Grid id = shownChannelGrid();
    DBGrid* g = grid(id);
    Table& services = dm_->ServiceTable;
    if (!g || services.isSorted())
        return showInputHint(uiText(UiText::DropRefusedSorted));
    const int typCh = id == Grid::SVC_Rd_Grid ? 0 : 1;
    const std::vector<RowId> whole = channelsOfType(*dm_, typCh);
    SortDialog::Options options;
    options.title = uiText(UiText::SortTitle);
    options.groups = groupChoices(*dm_);
    options.selection = !multiSelection(id).empty();
    // True when the table shows fewer records than there are channels of this type: 40 shown out
    // of 100 gives true, 100 out of 100 false.
    options.hidden = services.recordCount() < static_cast<int>(whole.size());
    SortDialog dialog(options, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's scope decides which rows take part; anything but the selection or the shown
    // rows means the whole type, hidden channels included.
    const std::vector<RowId> rows =
        dialog.scope() == SortDialog::Scope::Selection ? g->selectedRowIds()
        : dialog.scope() == SortDialog::Scope::Shown   ? visibleRowsOf(services)
                                                       : whole;
    const std::vector<ChannelSortKey> keys = dialog.keys();
    runBulkCommand([&] {
        const int changed = sortChannels(*editor_, rows, keys);
        return changed > 0 ? countedText(UiText::SortedReport, changed)
                           : uiText(UiText::SortUnchanged);
    });
    bulkChange();
}

void TfrmMain::SortFavouritesItemClick() {
    if (!editor_ || !fileOpen_ || !dm_->GroupFavTable.hasCurrent())
        return;
    commitOpenEditors();
    const Grid id = shownFavouritesGrid();
    DBGrid* g = grid(id);
    if (!g || dm_->ServiceTable.isSorted())
        return showInputHint(uiText(UiText::DropRefusedSorted));
    const std::int64_t groupCode = TDM_V2x::currentCode(dm_->GroupFavTable);
    const Value typCh(id == Grid::DBGridEh7 ? 0 : 1);
    // Gathers the favourites of the current group and shown type from the full table, so those
    // hidden in the view are included too.
    std::vector<RowId> whole;
    for (RowId favourite : dm_->FavTable.rows())
        if (dm_->FavTable.valueOf(favourite, *dm_->FavTableGroupFav_Code) == Value(groupCode) &&
            dm_->FavTable.valueOf(favourite, dm_->FavTable.field("TypCh")) == typCh)
            whole.push_back(favourite);
    SortDialog::Options options;
    options.title = uiText(UiText::SortFavouritesTitle)
                        .arg(fromCp1251(editor_->favourites().groupName(groupCode)));
    options.groups = groupChoices(*dm_);
    options.selection = !multiSelection(id).empty();
    options.hidden = dm_->FavTable.recordCount() < static_cast<int>(whole.size());
    SortDialog dialog(options, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<RowId> rows =
        dialog.scope() == SortDialog::Scope::Selection ? g->selectedRowIds()
        : dialog.scope() == SortDialog::Scope::Shown   ? visibleRowsOf(dm_->FavTable)
                                                       : whole;
    const std::vector<ChannelSortKey> keys = dialog.keys();
    runBulkCommand([&] {
        const int changed = sortFavourites(*editor_, rows, keys);
        return changed > 0 ? countedText(UiText::SortedReport, changed)
                           : uiText(UiText::SortUnchanged);
    });
}

// Offers sets of rows whose names can be rewritten, lets the dialog preview a rule on them, and
// applies the preview once it is accepted. The flag does not limit the choice; it puts the
// satellites first.
void TfrmMain::ReplaceNamesItemClick(bool satellites) {
    if (!editor_ || !fileOpen_)
        return;
    commitOpenEditors();
    std::vector<ReplaceNamesDialog::Scope> scopes;
    const bool channelPage = editor_->views().activePage() == PageViews::kTvPage ||
                             editor_->views().activePage() == PageViews::kRadioPage;
    if (channelPage) {
        // A scope holds a function and not a row list, so its rows are read when the dialog asks
        // for them. Selection and shown rows are offered on the TV and radio pages, where such a
        // list is open.
        if (DBGrid* g = grid(shownChannelGrid()); g && !multiSelection(shownChannelGrid()).empty())
            scopes.push_back({uiText(UiText::ReplaceScopeSelection), NameTarget::Channels, [g] {
                                  return g->selectedRowIds();
                              }});
        scopes.push_back({uiText(UiText::ReplaceScopeShown), NameTarget::Channels, [this] {
                              return visibleRowsOf(dm_->ServiceTable);
                          }});
    }
    scopes.push_back({uiText(UiText::ReplaceScopeTv), NameTarget::Channels, [this] {
                          return channelsOfType(*dm_, 1);
                      }});
    scopes.push_back({uiText(UiText::ReplaceScopeRadio), NameTarget::Channels, [this] {
                          return channelsOfType(*dm_, 0);
                      }});
    scopes.push_back({uiText(UiText::ReplaceScopeAll), NameTarget::Channels, [this] {
                          std::vector<RowId> rows = channelsOfType(*dm_, 1);
                          const std::vector<RowId> radio = channelsOfType(*dm_, 0);
                          rows.insert(rows.end(), radio.begin(), radio.end());
                          return rows;
                      }});
    // The position varies with the scopes added before: 3 away from the channel pages, 4 on them,
    // and 5 when channels are also selected. It must be taken before the table scopes are
    // appended.
    const std::size_t satelliteScope = scopes.size();
    const std::pair<UiText, NameTarget> tables[] = {
        {UiText::ReplaceScopeSatellites, NameTarget::Satellites},
        {UiText::ReplaceScopeNetworks, NameTarget::Networks},
        {UiText::ReplaceScopeGroups, NameTarget::Groups}};
    for (const auto& [caption, target] : tables)
        scopes.push_back({uiText(caption), target, [this, target = target] {
                              std::vector<RowId> rows;
                              for (RowId id : nameTable(*dm_, target).rows())
                                  rows.push_back(id);
                              return rows;
                          }});
    // Moves the satellite scope to the front and keeps the order of the rest. With position 3, TV,
    // radio, all, satellites becomes satellites, TV, radio, all; networks and groups stay behind
    // them.
    if (satellites)
        std::rotate(scopes.begin(), scopes.begin() + static_cast<std::ptrdiff_t>(satelliteScope),
                    scopes.begin() + static_cast<std::ptrdiff_t>(satelliteScope) + 1);
    ReplaceNamesDialog dialog(
        std::move(scopes),
        [this](NameTarget target, const std::vector<RowId>& rows, const NameRule& rule) {
            // The preview works on the data module, while the change after acceptance goes through
            // the editor inside the bulk command.
            return previewNames(*dm_, target, rows, rule);
        },
        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    runBulkCommand([&] {
        // Applies the names held by the dialog's preview and does not work the rule out again
        // here; the dialog object must therefore still exist at this point.
        return countedText(UiText::ReplacedReport, applyNames(*editor_, dialog.preview()));
    });
    bulkChange();
}

}  // namespace mivora
