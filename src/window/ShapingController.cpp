// The window's side of shaping a list: channels added to favourite groups from a picker
// or by dragging, keeping a sorted order, sorting once, and replacing in names.
#include "window/ShapingController.h"

#include "database/TDM_V2x.h"
#include "editor/ChannelSearch.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelSort.h"
#include "exchange/NameReplace.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/ChannelDrag.h"
#include "window/DBGrid.h"
#include "window/EditCommandController.h"
#include "window/GridViewController.h"
#include "window/MainWindowContext.h"
#include "window/ReplaceNamesDialog.h"
#include "window/SelectionController.h"
#include "window/SortDialog.h"
#include "window/TableModel.h"
#include "window/UiTextBinding.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace mivora {

ShapingController::ShapingController(Parts parts)
    : context_(parts.context)
    , selection_(parts.selection)
    , views_(parts.views)
    , pages_(parts.pages)
    , favouritePages_(parts.favouritePages) {}

// Like dm(), this dereferences unchecked. The commands test context_.mainEditor() before they use
// it.
MainEditor& ShapingController::editor() const {
    return *context_.mainEditor();
}

TDM_V2x& ShapingController::dm() const {
    return *context_.dataModule();
}

// Adds the shaping commands to menus that EditCommandController has already made, then sets up the
// drags. Both tab widgets must exist by now, because their tab bars are used below.
void ShapingController::buildCommands(EditCommandController& commands) {
    QWidget* window = context_.dialogParent();
    QMenu* svcPopupMenu_ = &commands.channelMenu();
    QMenu* satPopupMenu_ = &commands.satelliteMenu();
    QMenu* tpPopupMenu_ = &commands.transponderMenu();
    QMenu* favPopupMenu_ = &commands.favouritesMenu();
    std::vector<QAction*>& editCommands = commands.editCommands();
    addChannelsItem_ = boundAction(window, "AddChannelsItem", UiText::AddChannelsItem);
    QObject::connect(addChannelsItem_, &QAction::triggered, window,
                     [this] { AddChannelsItemClick(); });
    // Placed before the first item. In an empty menu value(0) is null and the action is appended.
    favPopupMenu_->insertAction(favPopupMenu_->actions().value(0), addChannelsItem_);
    // Ins of the favourites lists, as their menu shows it.
    addChannelsItem_->setShortcut(QKeySequence(Qt::Key_Insert));
    // With this context the key works only while a widget that holds the action has the focus.
    // That is why the action is also added to both favourites grids below; in the menu alone it
    // would not answer to Ins there.
    addChannelsItem_->setShortcutContext(Qt::WidgetShortcut);
    addChannelsItem_->setShortcutVisibleInContextMenu(true);
    for (Grid id : {Grid::DBGridEh9, Grid::DBGridEh7})
        if (DBGrid* g = context_.grid(id))
            g->addAction(addChannelsItem_);
    editCommands.push_back(addChannelsItem_);

    // Keep this order, while a list is sorted by its column titles.
    const struct {
        const char* name;
        QMenu* menu;
        // The TV grid stands for both channel lists, which share this menu; the handler below asks
        // which of the two is shown.
        Grid grid;
    } keepItems[] = {{"KeepOrderItem", svcPopupMenu_, Grid::SVC_TVGridEh},
                     {"KeepSatOrderItem", satPopupMenu_, Grid::SatDBGrid},
                     {"KeepTpOrderItem", tpPopupMenu_, Grid::TpDBGrid}};
    // Each menu ends with a separator and its keep item after this loop. The insertions further
    // down count on the keep item being last.
    for (const auto& item : keepItems) {
        QAction* keep = boundAction(window, item.name, UiText::KeepOrderItem);
        item.menu->addSeparator();
        item.menu->addAction(keep);
        const Grid id = item.grid;
        // The handlers take copies of id and keep, since keepItems ends with this function.
        QObject::connect(keep, &QAction::triggered, window, [this, id] {
            keepSortedOrder(id == Grid::SVC_TVGridEh ? selection_.shownChannelGrid() : id);
        });
        QObject::connect(item.menu, &QMenu::aboutToShow, window, [this, keep, id] {
            // Worked out each time the menu opens, because sorting by a title may have changed
            // since. The file and editor checks come first so that editor() is not reached without
            // an editor.
            keep->setEnabled(context_.isFileOpen() && context_.mainEditor() &&
                             editor().tableOf(id).isSorted());
        });
        keepOrderItems_.emplace_back(keep, id);
    }
    QAction* sortChannels = boundAction(window, "SortChannelsItem", UiText::SortChannelsItem);
    QObject::connect(sortChannels, &QAction::triggered, window,
                     [this] { SortChannelsItemClick(); });
    QAction* replaceNames = boundAction(window, "ReplaceNamesItem", UiText::ReplaceNamesItem);
    QObject::connect(replaceNames, &QAction::triggered, window,
                     [this] { ReplaceNamesItemClick(false); });
    // Both go in before the last item, which is the keep item. The menu then ends with the
    // separator, sort, replace and keep, in that order. Anything appended to the menu before these
    // two lines would shift them.
    svcPopupMenu_->insertAction(keepItems[0].menu->actions().back(), sortChannels);
    svcPopupMenu_->insertAction(keepItems[0].menu->actions().back(), replaceNames);
    QAction* replaceSatellites =
        boundAction(window, "ReplaceSatNamesItem", UiText::ReplaceNamesItem);
    QObject::connect(replaceSatellites, &QAction::triggered, window,
                     [this] { ReplaceNamesItemClick(true); });
    satPopupMenu_->insertAction(satPopupMenu_->actions().back(), replaceSatellites);
    QAction* sortFavourites = boundAction(window, "SortFavouritesItem", UiText::SortFavouritesItem);
    QObject::connect(sortFavourites, &QAction::triggered, window,
                     [this] { SortFavouritesItemClick(); });
    favPopupMenu_->addSeparator();
    favPopupMenu_->addAction(sortFavourites);
    // The keep items are not added to this list; they set their own state when their menu opens.
    for (QAction* action : {sortChannels, replaceNames, replaceSatellites, sortFavourites})
        editCommands.push_back(action);

    // Channels leave their list over the page tabs, which open the page under them.
    for (Grid id : {Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid})
        if (DBGrid* g = context_.grid(id))
            g->dragsOutAt = [this](const QPoint& global) {
                // The pointer arrives in screen coordinates and is mapped into the tab bar before
                // the test. A hidden bar or a closed file keeps the drag inside the list.
                QTabBar* bar = pages_->tabBar();
                return context_.isFileOpen() && bar->isVisible() &&
                       bar->rect().contains(bar->mapFromGlobal(global));
            };
    // The tab bars' events are sent through the window's event filter; followDraggedChannels is
    // written to handle the drag events among them.
    for (QTabWidget* pages : {pages_, favouritePages_}) {
        pages->tabBar()->setAcceptDrops(true);
        pages->tabBar()->installEventFilter(window);
    }
    if (DBGrid* groups = context_.grid(Grid::DBGridEh6)) {
        groups->setChannelDrops(true, true);
        // The row of the drop selects the group here. In the favourites lists below it is the
        // place within the current group.
        QObject::connect(groups, &DBGrid::channelsDropped, window,
                         [this](const std::vector<RowId>& services, int row) {
                             dropChannelsOnGroup(services, row);
                         });
    }
    for (Grid id : {Grid::DBGridEh9, Grid::DBGridEh7})
        if (DBGrid* g = context_.grid(id)) {
            g->setChannelDrops(true, false);
            QObject::connect(g, &DBGrid::channelsDropped, window,
                             [this, id](const std::vector<RowId>& services, int row) {
                                 dropChannelsIntoFavourites(id, services, row);
                             });
        }
}

// Opens the tab under dragged channels, so that they can be dropped in a list on another page.
// True means the event is dealt with and must go no further; false leaves it to the usual
// handling.
bool ShapingController::followDraggedChannels(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
        event->type() != QEvent::Drop)
        return false;
    // Finds the tab widget by its tab bar. Any other watched object gives null and is left alone.
    QTabWidget* pages = watched == pages_->tabBar()            ? pages_
                        : watched == favouritePages_->tabBar() ? favouritePages_
                                                               : nullptr;
    // Allowed only after the type check above: the drag enter and drag move events both derive
    // from QDropEvent.
    auto* drag = static_cast<QDropEvent*>(event);
    if (!pages || !context_.isFileOpen() || !draggedChannels(drag->mimeData()))
        return false;
    if (event->type() == QEvent::Drop) {
        drag->ignore();  // a tab is no place to leave channels
        return true;
    }
    // tabAt gives -1 beside the tabs. The page is left as it is then, and also when its tab is
    // already open.
    const int tab = pages->tabBar()->tabAt(drag->position().toPoint());
    if (tab >= 0 && tab != pages->currentIndex())
        pages->setCurrentIndex(tab);
    // Accepted even when no page was switched, because Qt sends no further move events to a widget
    // that refused the drag on entry.
    drag->acceptProposedAction();
    return true;
}

void ShapingController::dropChannelsOnGroup(const std::vector<RowId>& services, int row) {
    DBGrid* groups = context_.grid(Grid::DBGridEh6);
    // A drop below the last group has no row and so no group to add to.
    if (!context_.mainEditor() || !groups || row < 0)
        return;
    // The grid's row is first turned into a place among the table's visible rows, then into a row
    // id. If either step finds nothing, the drop is ignored.
    const int visible = groups->tableModel()->visibleRowOf(row);
    const RowId group = visible < 0 ? kNoRow : dm().GroupFavTable.rowIdAt(visible);
    if (group == kNoRow)
        return;
    const std::int64_t groupCode =
        dm().GroupFavTable.valueOf(group, *dm().GroupFavTableCode).asInteger();
    context_.runBulkCommand([&] {
        return countedText(UiText::AddedToGroup,
                           editor().selection().addServicesToGroup(services, groupCode))
            .arg(fromCp1251(editor().favourites().groupName(groupCode)));
    });
}

void ShapingController::dropChannelsIntoFavourites(Grid id, const std::vector<RowId>& services,
                                                   int row) {
    DBGrid* g = context_.grid(id);
    if (!context_.mainEditor() || !g || !dm().GroupFavTable.hasCurrent())
        return;
    // A list shows one type: channels of the other stay out of it.
    const Value type(id == Grid::DBGridEh7 ? 0 : 1);
    // TypCh is 0 for radio and 1 for TV, and DBGridEh7 is the radio list. If five channels are
    // dropped there and two of them are radio, those two are added.
    std::vector<RowId> ofType;
    for (RowId service : services)
        if (dm().ServiceTable.valueOf(service, *dm().ServiceTableTypCh) == type)
            ofType.push_back(service);
    // With no channel of the list's type there is no command and no report.
    if (ofType.empty())
        return;
    // Unlike a drop on the groups, a drop on no row is valid here: before becomes kNoRow, so the
    // channels are not tied to a place in front of a favourite.
    const int visible = row < 0 ? -1 : g->tableModel()->visibleRowOf(row);
    const RowId before = visible < 0 ? kNoRow : dm().FavTable.rowIdAt(visible);
    const std::int64_t groupCode = TDM_V2x::currentCode(dm().GroupFavTable);
    context_.runBulkCommand([&] {
        return countedText(UiText::AddedToGroup,
                           editor().selection().addServicesToGroupAt(ofType, groupCode, before))
            .arg(fromCp1251(editor().favourites().groupName(groupCode)));
    });
}

void ShapingController::AddChannelsItemClick() {
    if (!context_.mainEditor() || !context_.isFileOpen() || !dm().GroupFavTable.hasCurrent())
        return;
    // Text still being typed in a grid is written first, so that the names and numbers read below
    // are current.
    context_.commitOpenEditors();
    // Code, type and group name are taken before the dialog, and the command after it uses the
    // same ones.
    const std::int64_t groupCode = TDM_V2x::currentCode(dm().GroupFavTable);
    const int typCh = selection_.shownFavouritesGrid() == Grid::DBGridEh7 ? 0 : 1;
    const QString group = fromCp1251(editor().favourites().groupName(groupCode));
    // Line i of the dialog stands for offered[i], both in the filter and in the answer. The list
    // must not change until the chosen indexes are turned back into rows.
    const std::vector<RowId> offered = editor().selection().servicesOutsideGroup(groupCode, typCh);
    if (offered.empty()) {
        context_.dialogs().showInformation(context_.dialogParent(),
                                           uiText(UiText::PickChannelsNone).arg(group));
        return;
    }
    Table& services = dm().ServiceTable;
    UserDialogs::ChannelChoice choice;
    choice.title = uiText(UiText::PickChannelsTitle).arg(group);
    for (RowId id : offered) {
        const QString satellite =
            fromCp1251(services.valueOf(id, *dm().ServiceTableSatName).asText());
        // Gives lines such as "12  Name  (Satellite)"; without a satellite name the brackets are
        // left out too. Name and satellite go in with one arg call, so a % sign in a channel name
        // is not taken for a placeholder.
        choice.lines << QStringLiteral("%1  %2%3")
                            .arg(services.valueOf(id, *dm().ServiceTableN).asInteger())
                            .arg(fromCp1251(services.valueOf(id, *dm().ServiceTableName).asText()),
                                 satellite.isEmpty() ? QString()
                                                     : QStringLiteral("  (%1)").arg(satellite));
    }
    // Filters the dialog with the same matching as the search boxes. It refers to the local
    // offered, so it must not be called after this method ends.
    choice.shownFor = [this, &offered](const QString& text) {
        const ChannelSearch search(toCp1251(text));
        const Table::RowPredicate matches = serviceSearchPredicate(dm(), search);
        // Returns places in offered, in rising order: matches at the first and fourth channel give
        // 0 and 3.
        std::vector<int> shown;
        for (std::size_t i = 0; i < offered.size(); ++i)
            if (matches(dm().ServiceTable, offered[i]))
                shown.push_back(static_cast<int>(i));
        return shown;
    };
    const std::vector<int> chosen =
        context_.dialogs().chooseChannels(context_.dialogParent(), choice);
    std::vector<RowId> picked;
    // Indexes outside the offered list are dropped. The test for a negative one comes before the
    // cast, which would turn it into a huge number.
    for (int index : chosen)
        if (index >= 0 && static_cast<std::size_t>(index) < offered.size())
            picked.push_back(offered[static_cast<std::size_t>(index)]);
    // An empty choice ends here, before a bulk command is started.
    if (picked.empty())
        return;
    context_.runBulkCommand([&] {
        return countedText(UiText::AddedToGroup,
                           editor().selection().addServicesToGroupAt(picked, groupCode, kNoRow))
            .arg(group);
    });
    context_.bulkChange();
}

// ---------------------------------------------------------------- keep, sort, replace

void ShapingController::keepSortedOrder(Grid id) {
    if (!context_.mainEditor() || !context_.isFileOpen())
        return;
    context_.runBulkCommand([&] {
        // The mivora:: prefix is needed: inside the class the plain name finds this method and not
        // the free function that does the work.
        return mivora::keepSortedOrder(editor(), id) > 0 ? uiText(UiText::KeptOrder) : QString();
    });
    // All four markers are redrawn whichever list was kept, as the TV and radio grids show one
    // table and must agree.
    for (Grid shown : {Grid::SatDBGrid, Grid::TpDBGrid, Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid})
        views_.showSortMarkers(shown);
    context_.bulkChange();
}

namespace {

std::vector<std::pair<std::int64_t, QString>> groupChoices(const TDM_V2x& dm) {
    std::vector<std::pair<std::int64_t, QString>> groups;
    const Table& table = dm.GroupFavTable;
    for (RowId id : table.rows()) {
        QString name = fromCp1251(table.valueOf(id, *dm.GroupFavTableName).asText());
        // A group with a blank name would be an empty line in the dialog, so its number is shown
        // instead: a blank name with number 7 reads "7".
        if (name.trimmed().isEmpty())
            name = QString::number(table.valueOf(id, *dm.GroupFavTableN).asInteger());
        groups.emplace_back(table.valueOf(id, *dm.GroupFavTableCode).asInteger(), name);
    }
    return groups;
}

// Copies the ids into a list of its own, so that a command may reorder or rename rows without
// disturbing the loop that reads them.
std::vector<RowId> visibleRowsOf(const Table& table) {
    std::vector<RowId> rows;
    for (RowId id : table.visibleRows())
        rows.push_back(id);
    return rows;
}

}  // namespace

void ShapingController::SortChannelsItemClick() {
    if (!context_.mainEditor() || !context_.isFileOpen())
        return;
    context_.commitOpenEditors();
    const Grid id = selection_.shownChannelGrid();
    DBGrid* g = context_.grid(id);
    Table& services = dm().ServiceTable;
    // While the list is sorted by a title, what the user sees is not the row order, so a lasting
    // sort is refused with the same hint as a drop.
    if (!g || services.isSorted())
        return context_.showInputHint(uiText(UiText::DropRefusedSorted));
    const int typCh = id == Grid::SVC_Rd_Grid ? 0 : 1;
    // All channels of the type, including those a filter or search hides now.
    const std::vector<RowId> whole = channelsOfType(dm(), typCh);
    SortDialog::Options options;
    options.title = uiText(UiText::SortTitle);
    options.groups = groupChoices(dm());
    // multiSelection is empty for a single row, so sorting the selection is offered from two rows
    // up.
    options.selection = !selection_.multiSelection(id).empty();
    // Fewer rows shown than exist means some are hidden: with 120 of 500 channels on view this is
    // true.
    options.hidden = services.recordCount() < static_cast<int>(whole.size());
    SortDialog dialog(options, context_.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read only after the dialog is accepted. The shown rows leave out what a filter hides; the
    // whole list does not.
    const std::vector<RowId> rows =
        dialog.scope() == SortDialog::Scope::Selection ? g->selectedRowIds()
        : dialog.scope() == SortDialog::Scope::Shown   ? visibleRowsOf(services)
                                                       : whole;
    const std::vector<ChannelSortKey> keys = dialog.keys();
    context_.runBulkCommand([&] {
        // The count is of changed rows. Zero is answered with a text of its own, so the user
        // learns that the list was already in order.
        const int changed = sortChannels(editor(), rows, keys);
        return changed > 0 ? countedText(UiText::SortedReport, changed)
                           : uiText(UiText::SortUnchanged);
    });
    context_.bulkChange();
}

void ShapingController::SortFavouritesItemClick() {
    if (!context_.mainEditor() || !context_.isFileOpen() || !dm().GroupFavTable.hasCurrent())
        return;
    context_.commitOpenEditors();
    const Grid id = selection_.shownFavouritesGrid();
    DBGrid* g = context_.grid(id);
    // The test is on the channels' table and not on FavTable, because the favourites move their
    // channels too.
    if (!g || dm().ServiceTable.isSorted())
        return context_.showInputHint(uiText(UiText::DropRefusedSorted));
    const std::int64_t groupCode = TDM_V2x::currentCode(dm().GroupFavTable);
    const Value typCh(id == Grid::DBGridEh7 ? 0 : 1);
    std::vector<RowId> whole;
    // Goes through all rows, not the visible ones, and keeps those of the current group and of the
    // type the open tab shows. This is the full list that the hidden test below compares with.
    for (RowId favourite : dm().FavTable.rows())
        if (dm().FavTable.valueOf(favourite, *dm().FavTableGroupFav_Code) == Value(groupCode) &&
            dm().FavTable.valueOf(favourite, dm().FavTable.field("TypCh")) == typCh)
            whole.push_back(favourite);
    SortDialog::Options options;
    options.title = uiText(UiText::SortFavouritesTitle)
                        .arg(fromCp1251(editor().favourites().groupName(groupCode)));
    options.groups = groupChoices(dm());
    options.selection = !selection_.multiSelection(id).empty();
    options.hidden = dm().FavTable.recordCount() < static_cast<int>(whole.size());
    SortDialog dialog(options, context_.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<RowId> rows =
        dialog.scope() == SortDialog::Scope::Selection ? g->selectedRowIds()
        : dialog.scope() == SortDialog::Scope::Shown   ? visibleRowsOf(dm().FavTable)
                                                       : whole;
    const std::vector<ChannelSortKey> keys = dialog.keys();
    context_.runBulkCommand([&] {
        const int changed = sortFavourites(editor(), rows, keys);
        return changed > 0 ? countedText(UiText::SortedReport, changed)
                           : uiText(UiText::SortUnchanged);
    });
}

// The flag only decides which scope comes first in the dialog; the same choices follow either way.
void ShapingController::ReplaceNamesItemClick(bool satellites) {
    if (!context_.mainEditor() || !context_.isFileOpen())
        return;
    context_.commitOpenEditors();
    std::vector<ReplaceNamesDialog::Scope> scopes;
    // Elsewhere no channel list is on view, so the scopes for selected and shown channels would
    // point to rows the user cannot see.
    const bool channelPage = editor().views().activePage() == PageViews::kTvPage ||
                             editor().views().activePage() == PageViews::kRadioPage;
    if (channelPage) {
        if (DBGrid* g = context_.grid(selection_.shownChannelGrid());
            g && !selection_.multiSelection(selection_.shownChannelGrid()).empty())
            scopes.push_back({uiText(UiText::ReplaceScopeSelection), NameTarget::Channels, [g] {
                                  // Each scope carries a function and not a list, so its rows are
                                  // fetched when the dialog asks for them.
                                  return g->selectedRowIds();
                              }});
        scopes.push_back({uiText(UiText::ReplaceScopeShown), NameTarget::Channels, [this] {
                              return visibleRowsOf(dm().ServiceTable);
                          }});
    }
    scopes.push_back({uiText(UiText::ReplaceScopeTv), NameTarget::Channels, [this] {
                          return channelsOfType(dm(), 1);
                      }});
    scopes.push_back({uiText(UiText::ReplaceScopeRadio), NameTarget::Channels, [this] {
                          return channelsOfType(dm(), 0);
                      }});
    scopes.push_back({uiText(UiText::ReplaceScopeAll), NameTarget::Channels, [this] {
                          // TV channels first, then radio, joined into one list.
                          std::vector<RowId> rows = channelsOfType(dm(), 1);
                          const std::vector<RowId> radio = channelsOfType(dm(), 0);
                          rows.insert(rows.end(), radio.begin(), radio.end());
                          return rows;
                      }});
    // The place the satellites scope is about to take. It depends on the page: 3 away from the
    // channel pages, 4 on them, and 5 with several channels selected.
    const std::size_t satelliteScope = scopes.size();
    const std::pair<UiText, NameTarget> tables[] = {
        {UiText::ReplaceScopeSatellites, NameTarget::Satellites},
        {UiText::ReplaceScopeNetworks, NameTarget::Networks},
        {UiText::ReplaceScopeGroups, NameTarget::Groups}};
    // The capture target = target makes a plain copy, as a structured binding cannot be captured
    // directly before C++20.
    for (const auto& [caption, target] : tables)
        scopes.push_back({uiText(caption), target, [this, target = target] {
                              std::vector<RowId> rows;
                              for (RowId id : nameTable(dm(), target).rows())
                                  rows.push_back(id);
                              return rows;
                          }});
    // Moves the satellites scope to the front and keeps the order of the rest. With satelliteScope
    // 3, TV, Radio, All, Satellites becomes Satellites, TV, Radio, All, and networks and groups
    // stay behind them.
    if (satellites)
        std::rotate(scopes.begin(), scopes.begin() + static_cast<std::ptrdiff_t>(satelliteScope),
                    scopes.begin() + static_cast<std::ptrdiff_t>(satelliteScope) + 1);
    ReplaceNamesDialog dialog(
        std::move(scopes),
        [this](NameTarget target, const std::vector<RowId>& rows, const NameRule& rule) {
            // The dialog reaches the tables only through these callbacks; computing a preview is
            // kept apart from applyNames, which runs after the dialog is accepted.
            return previewNames(dm(), target, rows, rule);
        },
        context_.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    context_.runBulkCommand([&] {
        // Applies the preview the user accepted instead of working the rule out again, so what is
        // written is what was shown. The dialog must still exist at this point, as preview()
        // returns a reference into it.
        return countedText(UiText::ReplacedReport, applyNames(editor(), dialog.preview()));
    });
    context_.bulkChange();
}

}  // namespace mivora
