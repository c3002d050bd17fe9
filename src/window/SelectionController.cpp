// The window's side of working on many rows at once: the multi-selection of the lists,
// the commands on it in the context menus, the block drags, and the search boxes.
#include "window/SelectionController.h"

#include "database/TDM_V2x.h"
#include "editor/ChannelSearch.h"
#include "editor/MainEditor.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/MainWindowContext.h"
#include "window/SearchBox.h"
#include "window/TableModel.h"
#include "window/UiTextBinding.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include <limits>

namespace mivora {

namespace {

// The enum value is the array index: Tv is 0, Radio 1, Favourites 2. searchBoxes_, searchCounts_
// and the name prefixes in buildSearchBar rely on that order, so a new list needs a place in each
// of them.
std::size_t indexOf(SelectionController::SearchList list) {
    return static_cast<std::size_t>(list);
}

}  // namespace

// Keeps a reference to the caller's pointer, not its value now, so a tab widget built later is
// still seen. The pointer variable has to outlive the controller.
SelectionController::SelectionController(MainWindowContext& context,
                                         QTabWidget* const& favouritePages)
    : context_(context), favouritePages_(favouritePages) {}

// Dereferences without a check: methods that may run while there is no editor test
// context_.mainEditor() first.
MainEditor& SelectionController::editor() const {
    return *context_.mainEditor();
}

TDM_V2x& SelectionController::dm() const {
    return *context_.dataModule();
}

// Null until buildSearchBar has run for that list, which is why applySearch and showSearchCounts
// test all three boxes.
SearchBox* SelectionController::searchBox(SearchList list) const {
    return searchBoxes_[indexOf(list)];
}

QLabel* SelectionController::searchCount(SearchList list) const {
    return searchCounts_[indexOf(list)];
}

// Only the radio page gives the radio grid. Without an editor, or on another page such as the
// favourites, the answer is the TV grid.
Grid SelectionController::shownChannelGrid() const {
    return context_.mainEditor() && editor().views().activePage() == PageViews::kRadioPage
               ? Grid::SVC_Rd_Grid
               : Grid::SVC_TVGridEh;
}

// Tab 1 is DBGridEh7. Any other index, or a tab widget not built yet, gives DBGridEh9.
Grid SelectionController::shownFavouritesGrid() const {
    return favouritePages_ && favouritePages_->currentIndex() == 1 ? Grid::DBGridEh7
                                                                   : Grid::DBGridEh9;
}

// A grid that is missing or has multi-selection off also gives an empty list, so callers need no
// grid check of their own.
std::vector<RowId> SelectionController::multiSelection(Grid id) const {
    DBGrid* g = context_.grid(id);
    if (!g || !g->isMultiSelection() || g->selectedRowCount() < 2)
        return {};
    return g->selectedRowIds();
}

// ---------------------------------------------------------------- building

void SelectionController::buildCommands(QMenu& channelMenu, std::vector<QAction*>& editCommands) {
    QWidget* window = context_.dialogParent();
    // The satellite grid is not in this list and gets no multi-selection here. A grid that does
    // not exist is skipped.
    for (Grid id :
         {Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid, Grid::TpDBGrid, Grid::DBGridEh9, Grid::DBGridEh7})
        if (DBGrid* g = context_.grid(id))
            g->setMultiSelection(true);

    // A sorted list is not in row order: the move rule refuses every drop on it.
    auto sortedRefusal = [](Table& table) {
        // The sort state is read at each call, so a list sorted after this setup is refused too.
        // The table is held by reference and must outlive the grid's callback.
        return [&table] {
            return table.isSorted() ? uiText(UiText::DropRefusedSorted) : QString();
        };
    };
    for (Grid id : {Grid::SatDBGrid, Grid::TpDBGrid, Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid,
                    Grid::DBGridEh9, Grid::DBGridEh7}) {
        DBGrid* g = context_.grid(id);
        if (!g)
            continue;
        // The favourites move their channels too, so the channel order decides.
        Table& ordered = id == Grid::SatDBGrid  ? dm().SatelliteTable
                         : id == Grid::TpDBGrid ? dm().TrTable
                                                : dm().ServiceTable;
        g->dropRefusal = sortedRefusal(ordered);
        QObject::connect(g, &DBGrid::dropRefused, window,
                         [this](const QString& hint) { context_.showInputHint(hint); });
        // Satellites and transponders take only the refusal above; dragging a block of rows is set
        // up for channels and favourites.
        if (id == Grid::SatDBGrid || id == Grid::TpDBGrid)
            continue;
        g->setBlockDrag(true);
        const bool favourites = id == Grid::DBGridEh9 || id == Grid::DBGridEh7;
        // The selection is read at the moment of the drop. The grid pointer and the flag are
        // captured by value because they are locals of the loop.
        QObject::connect(g, &DBGrid::blockDropped, window, [this, g, favourites](RowId target) {
            const std::vector<RowId> rows = g->selectedRowIds();
            // The command captures locals by reference, so runBulkCommand has to call it before it
            // returns. The same holds for the other bulk commands here.
            context_.runBulkCommand([&] {
                const int moved = favourites ? editor().selection().dropFavourites(rows, target)
                                             : editor().selection().dropServices(rows, target);
                // When nothing moved the report is an empty text instead of a message with a zero
                // count.
                if (moved == 0)
                    return QString();
                return countedText(favourites ? UiText::MovedFavourites : UiText::MovedChannels,
                                   moved);
            });
        });
    }

    QAction* moveTop = boundAction(window, "MoveTopItem", UiText::MoveTopItem);
    QAction* moveBottom = boundAction(window, "MoveBottomItem", UiText::MoveBottomItem);
    QAction* movePosition = boundAction(window, "MovePositionItem", UiText::MovePositionItem);
    QObject::connect(moveTop, &QAction::triggered, window, [this] { moveSelectedChannelsToTop(); });
    QObject::connect(moveBottom, &QAction::triggered, window,
                     [this] { moveSelectedChannelsToBottom(); });
    QObject::connect(movePosition, &QAction::triggered, window,
                     [this] { moveSelectedChannelsToPosition(); });

    removeGroupSubmenu_ = new QMenu(window);
    removeGroupSubmenu_->setObjectName(QStringLiteral("RemoveGroupSubmenuMenu"));
    QAction* removeFromGroup =
        boundAction(window, "RemoveGroupSubmenu", UiText::RemoveFromGroupItem);
    removeFromGroup->setMenu(removeGroupSubmenu_);
    // The groups on offer depend on the selected rows, so the submenu is filled anew each time it
    // opens.
    QObject::connect(removeGroupSubmenu_, &QMenu::aboutToShow, window,
                     [this] { rebuildRemoveGroupSubmenu(); });

    auto* flagsMenu = new QMenu(window);
    flagsMenu->setObjectName(QStringLiteral("FlagsSubmenuMenu"));
    QAction* flags = boundAction(window, "FlagsSubmenu", UiText::FlagsSubmenu);
    flags->setMenu(flagsMenu);
    // Each flag has a pair of items, one setting and one clearing it. flagName is the text key put
    // into the report, looked up only when the command runs.
    const struct {
        const char* name;
        UiText caption;
        ServiceFlag flag;
        bool on;
        UiText flagName;
    } flagItems[] = {
        {"SetSkipItem", UiText::SetSkipItem, ServiceFlag::Skip, true, UiText::SkipBox},
        {"ClearSkipItem", UiText::ClearSkipItem, ServiceFlag::Skip, false, UiText::SkipBox},
        {"SetLockItem", UiText::SetLockItem, ServiceFlag::Lock, true, UiText::LockBox},
        {"ClearLockItem", UiText::ClearLockItem, ServiceFlag::Lock, false, UiText::LockBox},
        {"SetCasItem", UiText::SetCasItem, ServiceFlag::Cas, true, UiText::CasBox},
        {"ClearCasItem", UiText::ClearCasItem, ServiceFlag::Cas, false, UiText::CasBox},
    };
    for (const auto& item : flagItems) {
        QAction* action = boundAction(window, item.name, item.caption);
        flagsMenu->addAction(action);
        // Copied out of the table because flagItems is gone by the time the action is triggered.
        const auto flag = item.flag;
        const bool on = item.on;
        const UiText flagName = item.flagName;
        QObject::connect(action, &QAction::triggered, window,
                         [this, flag, on, flagName] { setSelectedFlag(flag, on, flagName); });
    }

    // Goes in front of the item at index 1 and so becomes the second entry. With fewer than two
    // items value(1) is null, and insertAction then appends.
    channelMenu.insertAction(channelMenu.actions().value(1), removeFromGroup);
    channelMenu.addSeparator();
    channelMenu.addAction(moveTop);
    channelMenu.addAction(moveBottom);
    channelMenu.addAction(movePosition);
    channelMenu.addSeparator();
    channelMenu.addAction(flags);
    // The six flag items are not listed one by one; only the action that opens their submenu is.
    for (QAction* action : {moveTop, moveBottom, movePosition, removeFromGroup, flags})
        editCommands.push_back(action);

    auto* find = new QShortcut(QKeySequence::Find, window);
    find->setObjectName(QStringLiteral("SearchShortcut"));
    QObject::connect(find, &QShortcut::activated, window, [this] { focusSearch(); });
}

// Builds the box and its count label as children of the bar, which belongs to parent. The grids
// and their models must exist already, because the signals that refresh the counts are connected
// here and not later.
QWidget* SelectionController::buildSearchBar(SearchList list, QWidget* parent) {
    QWidget* window = context_.dialogParent();
    // In the order of SearchList, since indexOf picks the entry.
    static constexpr const char* kNames[] = {"Tv", "Radio", "Fav"};
    const QString prefix = QLatin1String(kNames[indexOf(list)]);
    auto* bar = new QWidget(parent);
    bar->setObjectName(prefix + QStringLiteral("SearchBar"));
    auto* box = new SearchBox(prefix + QStringLiteral("SearchEdit"), bar);
    // SearchBox copies its tooltip into the placeholder text, so binding the hint is enough to
    // fill the empty box as well.
    bindUiText(box, UiText::SearchPlaceholder, UiTextRole::Hint);
    auto* count = new QLabel(bar);
    count->setObjectName(prefix + QStringLiteral("SearchCount"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(box, 1);
    layout->addWidget(count);
    searchBoxes_[indexOf(list)] = box;
    searchCounts_[indexOf(list)] = count;
    QObject::connect(box, &QLineEdit::textChanged, window, [this] { applySearch(); });
    // Emitted on Esc and on Down. The favourites grid is chosen when the signal arrives, as the
    // user may have changed the tab since the bar was built.
    QObject::connect(box, &SearchBox::left, window, [this, list] {
        const Grid id = list == SearchList::Favourites ? shownFavouritesGrid()
                        : list == SearchList::Radio    ? Grid::SVC_Rd_Grid
                                                       : Grid::SVC_TVGridEh;
        if (DBGrid* g = context_.grid(id))
            g->setFocus(Qt::ShortcutFocusReason);
    });
    // The counts follow whatever changes the lists: a filter, a delete, an undo.
    const std::array<Grid, 2> grids = list == SearchList::Favourites
                                          ? std::array{Grid::DBGridEh9, Grid::DBGridEh7}
                                          : std::array{Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid};
    // The TV and radio pages show the same ServiceTable, so either of their bars watches both
    // channel grids. One change may therefore signal several times; scheduleSearchCounts merges
    // the signals.
    for (Grid id : grids)
        if (DBGrid* g = context_.grid(id); g && g->tableModel()) {
            TableModel* model = g->tableModel();
            QObject::connect(model, &QAbstractItemModel::modelReset, window,
                             [this] { scheduleSearchCounts(); });
            QObject::connect(model, &QAbstractItemModel::rowsInserted, window,
                             [this] { scheduleSearchCounts(); });
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, window,
                             [this] { scheduleSearchCounts(); });
        }
    // Stays hidden until showSearchCounts finds a search to report on.
    count->hide();
    return bar;
}

// ---------------------------------------------------------------- commands

void SelectionController::moveSelectedChannelsToTop() {
    // Positions count from 1, as in the range the position prompt offers.
    moveSelectedChannels(1);
}

void SelectionController::moveSelectedChannelsToBottom() {
    // The largest int means past the end of the list, so no row count is needed. The report uses
    // the place handed back in landed, not this number.
    moveSelectedChannels(std::numeric_limits<int>::max());
}

void SelectionController::moveSelectedChannelsToPosition() {
    if (!context_.mainEditor() || !context_.dataModule())
        return;
    // Both the proposed place and the upper limit are raised to at least 1. With no channels the
    // total of 0 becomes 1, and the range stays 1 to 1 instead of turning upside down. No answer
    // means no move.
    const std::optional<int> position =
        context_.dialogs().askNumber(context_.dialogParent(), uiText(UiText::PositionPrompt),
                                     std::max(1, editor().positions().currentServiceTypePlace()), 1,
                                     std::max(1, dm().ServiceTable.totalCount()));
    if (position)
        moveSelectedChannels(*position);
}

void SelectionController::moveSelectedChannels(std::int64_t position) {
    DBGrid* g = context_.grid(shownChannelGrid());
    if (!g)
        return;
    // Uses selectedRowIds and not multiSelection, so a single selected channel is moved too.
    const std::vector<RowId> rows = g->selectedRowIds();
    context_.runBulkCommand([&] {
        int landed = 0;
        const int moved = editor().selection().moveServicesToPosition(rows, position, &landed);
        // Nothing moved has two outcomes: on a sorted list the user is told why, otherwise the
        // report is empty.
        if (moved == 0)
            return dm().ServiceTable.isSorted() ? uiText(UiText::DropRefusedSorted) : QString();
        return countedText(UiText::MovedToPosition, moved).arg(formattedNumber(landed));
    });
}

void SelectionController::deleteSelected(Grid id) {
    // The rows are copied out before the command starts, so the deletion works on a fixed list
    // while the grid changes. Fewer than two selected rows give an empty list here.
    const std::vector<RowId> rows = multiSelection(id);
    context_.runBulkCommand([&] {
        // Grids not named in a case fall through to deleting channels, so another kind of list
        // needs its own case.
        switch (id) {
            case Grid::TpDBGrid:
                return countedText(UiText::DeletedTransponders,
                                   editor().selection().deleteTransponders(rows));
            case Grid::DBGridEh9:
            case Grid::DBGridEh7:
                return countedText(UiText::DeletedFavourites,
                                   editor().selection().deleteFavourites(rows));
            default:
                return countedText(UiText::DeletedChannels,
                                   editor().selection().deleteServices(rows));
        }
    });
}

void SelectionController::rebuildRemoveGroupSubmenu() {
    // Cleared before the editor check, so that without an editor the submenu opens empty instead
    // of showing old groups.
    removeGroupSubmenu_->clear();
    if (!context_.mainEditor())
        return;
    DBGrid* g = context_.grid(shownChannelGrid());
    const std::vector<RowId> rows = g ? g->selectedRowIds() : std::vector<RowId>();
    for (const GroupMenuItem& group : editor().selection().groupsOfServices(rows)) {
        QString caption = fromCp1251(group.caption);
        // A single & in a menu caption marks the shortcut letter and is not drawn. "News & Music"
        // becomes "News && Music" and is shown with one &.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* item = removeGroupSubmenu_->addAction(caption);
        // The handler runs long after this loop, so it takes copies of the code and of the rows.
        // It works on the selection as it was when the submenu opened.
        const std::int64_t groupCode = group.groupCode;
        QObject::connect(item, &QAction::triggered, context_.dialogParent(),
                         [this, rows, groupCode] {
                             context_.runBulkCommand([&] {
                                 const int removed =
                                     editor().selection().removeServicesFromGroup(rows, groupCode);
                                 return countedText(UiText::RemovedFromGroup, removed)
                                     .arg(fromCp1251(editor().favourites().groupName(groupCode)));
                             });
                         });
    }
}

void SelectionController::setSelectedFlag(ServiceFlag flag, bool on, UiText name) {
    DBGrid* g = context_.grid(shownChannelGrid());
    if (!g)
        return;
    // One selected row is enough here, as for the moves. The count of changed rows is reported
    // even when it is zero.
    const std::vector<RowId> rows = g->selectedRowIds();
    context_.runBulkCommand([&] {
        const int changed = editor().selection().setServiceFlag(rows, flag, on);
        return countedText(on ? UiText::FlagSet : UiText::FlagCleared, changed).arg(uiText(name));
    });
}

// ---------------------------------------------------------------- search

void SelectionController::focusSearch() {
    if (!context_.mainEditor())
        return;
    SearchBox* box = nullptr;
    // Pages without a search box leave through the default, so the shortcut does nothing there.
    switch (editor().views().activePage()) {
        case PageViews::kTvPage:
            box = searchBox(SearchList::Tv);
            break;
        case PageViews::kRadioPage:
            box = searchBox(SearchList::Radio);
            break;
        case PageViews::kFavouritesPage:
            box = searchBox(SearchList::Favourites);
            break;
        default:
            return;
    }
    box->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets the next key typed replace it.
    box->selectAll();
}

// Only the shown page's list is searched, so that no rule of another page ever works on
// rows a search hides.
void SelectionController::applySearch() {
    // Does nothing until all three bars are built, so text signals during construction are
    // harmless.
    if (!context_.mainEditor() || !context_.dataModule() || !searchBoxes_[0] || !searchBoxes_[1] ||
        !searchBoxes_[2])
        return;
    const int page = editor().views().activePage();
    // Stays empty unless a channel page is shown, and an empty text removes the search below. With
    // "news" typed on the TV page, a run on the favourites page clears ServiceTable although the
    // box keeps its text. Blanks alone count as no search.
    QString services;
    if (page == PageViews::kTvPage)
        services = searchBox(SearchList::Tv)->text().trimmed();
    else if (page == PageViews::kRadioPage)
        services = searchBox(SearchList::Radio)->text().trimmed();
    const QString favourites = page == PageViews::kFavouritesPage
                                   ? searchBox(SearchList::Favourites)->text().trimmed()
                                   : QString();
    context_.runGuarded([&] {
        // The order matches appliedSearch_: index 0 is ServiceTable and index 1 FavTable. The
        // choice of predicate below uses the same index.
        const std::pair<Table*, const QString*> targets[] = {{&dm().ServiceTable, &services},
                                                             {&dm().FavTable, &favourites}};
        for (std::size_t i = 0; i < 2; ++i) {
            const auto [table, text] = targets[i];
            // An unchanged text is skipped only if the table's predicate agrees with it. Should
            // "news" be the last applied text while the table no longer has a predicate, the
            // search is set again.
            if (*text == appliedSearch_[i] && table->hasRowPredicate() == !text->isEmpty())
                continue;
            appliedSearch_[i] = *text;
            if (text->isEmpty()) {
                table->clearRowPredicate();
                continue;
            }
            // Text read from the tables is converted with fromCp1251, so the typed text goes the
            // other way before it is compared.
            const ChannelSearch search(toCp1251(*text));
            table->setRowPredicate(i == 0 ? serviceSearchPredicate(dm(), search)
                                          : favouriteSearchPredicate(dm(), search));
        }
    });
    showSearchCounts();
}

// Merges a burst of model signals into one refresh. The zero timer fires only when control is back
// in the event loop, so the counts are not taken in the middle of a change. With the window as its
// context, the call is dropped if the window goes first.
void SelectionController::scheduleSearchCounts() {
    if (searchCountsScheduled_)
        return;
    searchCountsScheduled_ = true;
    QTimer::singleShot(0, context_.dialogParent(), [this] {
        // Reset before the refresh, so a change that comes while the counts are shown can schedule
        // another one.
        searchCountsScheduled_ = false;
        showSearchCounts();
    });
}

void SelectionController::showSearchCounts() {
    if (!context_.mainEditor() || !context_.dataModule() || !searchBoxes_[0] || !searchBoxes_[1] ||
        !searchBoxes_[2])
        return;
    const int page = editor().views().activePage();
    for (SearchList list : {SearchList::Tv, SearchList::Radio, SearchList::Favourites}) {
        QLabel* label = searchCount(list);
        // The TV and radio lists share one table, so the table cannot tell whose search is active;
        // the page does.
        const bool shownPage =
            (list == SearchList::Tv && page == PageViews::kTvPage) ||
            (list == SearchList::Radio && page == PageViews::kRadioPage) ||
            (list == SearchList::Favourites && page == PageViews::kFavouritesPage);
        const Table& table = list == SearchList::Favourites ? dm().FavTable : dm().ServiceTable;
        // Text in the box is not enough: the table must really have a predicate, or the count
        // would describe a search that is not applied.
        if (!label || !shownPage || searchBox(list)->text().trimmed().isEmpty() ||
            !table.hasRowPredicate()) {
            if (label)
                label->hide();
            continue;
        }
        // The first number is the rows still shown, the second those the filter passes. Both go
        // into one arg call, so the digits of the first cannot be mistaken for part of a
        // placeholder.
        label->setText(uiText(UiText::SearchCount)
                           .arg(formattedNumber(table.recordCount()),
                                formattedNumber(rowsPassingFilterText(table))));
        label->show();
    }
}

}  // namespace mivora
