// The window's side of working on many rows at once: the multi-selection of the lists,
// the commands on it in the context menus, the block drags, and the search boxes.
#include "database/TDM_V2x.h"
#include "editor/ChannelSearch.h"
#include "editor/MainEditor.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/SearchBox.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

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

// The value indexes searchBoxes_, searchCounts_ and the names in buildSearchBar, so the order of
// the enumerators is fixed: TV 0, radio 1, favourites 2.
std::size_t indexOf(TfrmMain::SearchList list) {
    return static_cast<std::size_t>(list);
}

}  // namespace

SearchBox* TfrmMain::searchBox(SearchList list) const {
    return searchBoxes_[indexOf(list)];
}

QLabel* TfrmMain::searchCount(SearchList list) const {
    return searchCounts_[indexOf(list)];
}

// The TV list is the fallback: it is returned for each page other than radio, and also while there
// is no editor.
Grid TfrmMain::shownChannelGrid() const {
    return editor_ && editor_->views().activePage() == PageViews::kRadioPage ? Grid::SVC_Rd_Grid
                                                                             : Grid::SVC_TVGridEh;
}

// Tab 1 shows DBGridEh7; any other tab, or no tab control yet, gives DBGridEh9.
Grid TfrmMain::shownFavouritesGrid() const {
    return glPageControl2_ && glPageControl2_->currentIndex() == 1 ? Grid::DBGridEh7
                                                                   : Grid::DBGridEh9;
}

// Returns nothing for a single selected row: 0 or 1 rows give an empty vector, 2 or more give
// their ids. The move, flag and group commands read selectedRowIds directly instead and so work on
// one row too.
std::vector<RowId> TfrmMain::multiSelection(Grid id) const {
    DBGrid* g = grid(id);
    if (!g || !g->isMultiSelection() || g->selectedRowCount() < 2)
        return {};
    return g->selectedRowIds();
}

// ---------------------------------------------------------------- building

void TfrmMain::buildSelectionCommands() {
    for (Grid id :
         {Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid, Grid::TpDBGrid, Grid::DBGridEh9, Grid::DBGridEh7})
        if (DBGrid* g = grid(id))
            g->setMultiSelection(true);

    // A sorted list is not in row order: the move rule refuses every drop on it.
    auto sortedRefusal = [](Table& table) {
        // Asks the table at the time of the call, so a sort set later counts. It holds the table's
        // address, which is why only tables that live as long as the grids may be passed. An empty
        // text means no objection.
        return [&table] {
            return table.isSorted() ? uiText(UiText::DropRefusedSorted) : QString();
        };
    };
    for (Grid id : {Grid::SatDBGrid, Grid::TpDBGrid, Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid,
                    Grid::DBGridEh9, Grid::DBGridEh7}) {
        DBGrid* g = grid(id);
        if (!g)
            continue;
        // The favourites move their channels too, so the channel order decides.
        Table& ordered = id == Grid::SatDBGrid  ? dm_->SatelliteTable
                         : id == Grid::TpDBGrid ? dm_->TrTable
                                                : dm_->ServiceTable;
        g->dropRefusal = sortedRefusal(ordered);
        connect(g, &DBGrid::dropRefused, this, &TfrmMain::showInputHint);
        // Satellites and transponders get the refusal and its hint but no block drag.
        if (id == Grid::SatDBGrid || id == Grid::TpDBGrid)
            continue;
        g->setBlockDrag(true);
        const bool favourites = id == Grid::DBGridEh9 || id == Grid::DBGridEh7;
        connect(g, &DBGrid::blockDropped, this, [this, g, favourites](RowId target) {
            // Read at the drop and before the command, while the selection is still the one that
            // was dragged.
            const std::vector<RowId> rows = g->selectedRowIds();
            runBulkCommand([&] {
                const int moved = favourites ? editor_->selection().dropFavourites(rows, target)
                                             : editor_->selection().dropServices(rows, target);
                // An empty text in place of a report of 0 moved rows.
                if (moved == 0)
                    return QString();
                return countedText(favourites ? UiText::MovedFavourites : UiText::MovedChannels,
                                   moved);
            });
        });
    }

    QAction* moveTop = boundAction(this, "MoveTopItem", UiText::MoveTopItem);
    QAction* moveBottom = boundAction(this, "MoveBottomItem", UiText::MoveBottomItem);
    QAction* movePosition = boundAction(this, "MovePositionItem", UiText::MovePositionItem);
    connect(moveTop, &QAction::triggered, this, &TfrmMain::moveSelectedChannelsToTop);
    connect(moveBottom, &QAction::triggered, this, &TfrmMain::moveSelectedChannelsToBottom);
    connect(movePosition, &QAction::triggered, this, &TfrmMain::moveSelectedChannelsToPosition);

    removeGroupSubmenu_ = new QMenu(this);
    removeGroupSubmenu_->setObjectName(QStringLiteral("RemoveGroupSubmenuMenu"));
    QAction* removeFromGroup = boundAction(this, "RemoveGroupSubmenu", UiText::RemoveFromGroupItem);
    removeFromGroup->setMenu(removeGroupSubmenu_);
    // The groups depend on the rows selected, so the submenu is filled each time it is about to
    // open.
    connect(removeGroupSubmenu_, &QMenu::aboutToShow, this, &TfrmMain::rebuildRemoveGroupSubmenu);

    auto* flagsMenu = new QMenu(this);
    flagsMenu->setObjectName(QStringLiteral("FlagsSubmenuMenu"));
    QAction* flags = boundAction(this, "FlagsSubmenu", UiText::FlagsSubmenu);
    flags->setMenu(flagsMenu);
    // Each flag appears twice, once to set and once to clear. flagName is the name that goes into
    // the report, apart from the caption of the menu item.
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
        QAction* action = boundAction(this, item.name, item.caption);
        flagsMenu->addAction(action);
        // Copied out of the table, because flagItems is local and gone by the time an action is
        // triggered.
        const auto flag = item.flag;
        const bool on = item.on;
        const UiText flagName = item.flagName;
        connect(action, &QAction::triggered, this,
                [this, flag, on, flagName] { setSelectedFlag(flag, on, flagName); });
    }

    // Goes in front of the second entry. In a menu with fewer than two entries value(1) is null,
    // and insertAction then appends.
    svcPopupMenu_->insertAction(svcPopupMenu_->actions().value(1), removeFromGroup);
    svcPopupMenu_->addSeparator();
    svcPopupMenu_->addAction(moveTop);
    svcPopupMenu_->addAction(moveBottom);
    svcPopupMenu_->addAction(movePosition);
    svcPopupMenu_->addSeparator();
    svcPopupMenu_->addAction(flags);
    for (QAction* action : {moveTop, moveBottom, movePosition, removeFromGroup, flags})
        editCommands_.push_back(action);

    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setObjectName(QStringLiteral("SearchShortcut"));
    connect(find, &QShortcut::activated, this, &TfrmMain::focusSearch);
}

// Builds the box and count label of one list and files them under its index. The grids need their
// table models by now: a grid without one is passed over below, and its changes would not refresh
// the count.
QWidget* TfrmMain::buildSearchBar(SearchList list, QWidget* parent) {
    static constexpr const char* kNames[] = {"Tv", "Radio", "Fav"};
    const QString prefix = QLatin1String(kNames[indexOf(list)]);
    auto* bar = new QWidget(parent);
    bar->setObjectName(prefix + QStringLiteral("SearchBar"));
    auto* box = new SearchBox(prefix + QStringLiteral("SearchEdit"), bar);
    bindUiText(box, UiText::SearchPlaceholder, UiTextRole::Hint);
    auto* count = new QLabel(bar);
    count->setObjectName(prefix + QStringLiteral("SearchCount"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(box, 1);
    layout->addWidget(count);
    searchBoxes_[indexOf(list)] = box;
    searchCounts_[indexOf(list)] = count;
    // All boxes share one handler, which works out from the shown page whose text applies. It does
    // nothing until all three bars exist.
    connect(box, &QLineEdit::textChanged, this, [this] { applySearch(); });
    connect(box, &SearchBox::left, this, [this, list] {
        // Decided when the box is left, as the favourites tab may have changed since the bar was
        // built.
        const Grid id = list == SearchList::Favourites ? shownFavouritesGrid()
                        : list == SearchList::Radio    ? Grid::SVC_Rd_Grid
                                                       : Grid::SVC_TVGridEh;
        if (DBGrid* g = grid(id))
            g->setFocus(Qt::ShortcutFocusReason);
    });
    // The counts follow whatever changes the lists: a filter, a delete, an undo.
    const std::array<Grid, 2> grids = list == SearchList::Favourites
                                          ? std::array{Grid::DBGridEh9, Grid::DBGridEh7}
                                          : std::array{Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid};
    // The TV and the radio bar both connect to both channel grids, so one reset of such a model
    // calls the slot twice; scheduleSearchCounts merges the calls into one refresh.
    for (Grid id : grids)
        if (DBGrid* g = grid(id); g && g->tableModel()) {
            TableModel* model = g->tableModel();
            connect(model, &QAbstractItemModel::modelReset, this, &TfrmMain::scheduleSearchCounts);
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    &TfrmMain::scheduleSearchCounts);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &TfrmMain::scheduleSearchCounts);
        }
    // Hidden until showSearchCounts finds a search in effect.
    count->hide();
    return bar;
}

// ---------------------------------------------------------------- commands

void TfrmMain::moveSelectedChannelsToTop() {
    moveSelectedChannels(1);
}

void TfrmMain::moveSelectedChannelsToBottom() {
    // Lies beyond any real place. The report names the place the call hands back in landed, not
    // this number.
    moveSelectedChannels(std::numeric_limits<int>::max());
}

void TfrmMain::moveSelectedChannelsToPosition() {
    if (!editor_ || !dm_)
        return;
    // The range is 1 to the number of rows. The lower bound of 1 on both values keeps it valid for
    // an empty table, which would otherwise ask for 1 to 0. No number back means no move.
    const std::optional<int> position =
        dialogs_->askNumber(this, uiText(UiText::PositionPrompt),
                            std::max(1, editor_->positions().currentServiceTypePlace()), 1,
                            std::max(1, dm_->ServiceTable.totalCount()));
    if (position)
        moveSelectedChannels(*position);
}

// Places count from 1. The row ids are taken before the command, as moving rows can disturb the
// selection they come from.
void TfrmMain::moveSelectedChannels(std::int64_t position) {
    DBGrid* g = grid(shownChannelGrid());
    if (!g)
        return;
    const std::vector<RowId> rows = g->selectedRowIds();
    runBulkCommand([&] {
        int landed = 0;
        const int moved = editor_->selection().moveServicesToPosition(rows, position, &landed);
        // Nothing moved: in a sorted list the user is told why, otherwise the text stays empty.
        if (moved == 0)
            return dm_->ServiceTable.isSorted() ? uiText(UiText::DropRefusedSorted) : QString();
        return countedText(UiText::MovedToPosition, moved).arg(formattedNumber(landed));
    });
}

// Meant for a true multi-selection: with fewer than two rows selected, rows is empty.
void TfrmMain::deleteSelected(Grid id) {
    const std::vector<RowId> rows = multiSelection(id);
    runBulkCommand([&] {
        switch (id) {
            case Grid::TpDBGrid:
                return countedText(UiText::DeletedTransponders,
                                   editor_->selection().deleteTransponders(rows));
            case Grid::DBGridEh9:
            case Grid::DBGridEh7:
                return countedText(UiText::DeletedFavourites,
                                   editor_->selection().deleteFavourites(rows));
            // Takes the ids as channel rows. A grid showing another table needs a case of its own
            // above, or its ids would be looked up among the channels.
            default:
                return countedText(UiText::DeletedChannels,
                                   editor_->selection().deleteServices(rows));
        }
    });
}

void TfrmMain::rebuildRemoveGroupSubmenu() {
    // Also deletes the former actions together with their connections, so no item with an outdated
    // selection remains.
    removeGroupSubmenu_->clear();
    if (!editor_)
        return;
    DBGrid* g = grid(shownChannelGrid());
    const std::vector<RowId> rows = g ? g->selectedRowIds() : std::vector<RowId>();
    for (const GroupMenuItem& group : editor_->selection().groupsOfServices(rows)) {
        QString caption = fromCp1251(group.caption);
        // A single ampersand marks a shortcut letter in a menu: "R&B" would appear as "RB" with
        // the B underlined.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* item = removeGroupSubmenu_->addAction(caption);
        const std::int64_t groupCode = group.groupCode;
        // The rows are captured by value: the item works on the selection its group was listed
        // for, even if that has changed by the click.
        connect(item, &QAction::triggered, this, [this, rows, groupCode] {
            runBulkCommand([&] {
                const int removed = editor_->selection().removeServicesFromGroup(rows, groupCode);
                // The name is fetched anew, since the caption has its ampersands doubled for the
                // menu.
                return countedText(UiText::RemovedFromGroup, removed)
                    .arg(fromCp1251(editor_->favourites().groupName(groupCode)));
            });
        });
    }
}

void TfrmMain::setSelectedFlag(ServiceFlag flag, bool on, UiText name) {
    DBGrid* g = grid(shownChannelGrid());
    if (!g)
        return;
    const std::vector<RowId> rows = g->selectedRowIds();
    runBulkCommand([&] {
        const int changed = editor_->selection().setServiceFlag(rows, flag, on);
        // Counts what setServiceFlag reports as changed, not the size of the selection.
        return countedText(on ? UiText::FlagSet : UiText::FlagCleared, changed).arg(uiText(name));
    });
}

// ---------------------------------------------------------------- search

void TfrmMain::focusSearch() {
    if (!editor_)
        return;
    SearchBox* box = nullptr;
    switch (editor_->views().activePage()) {
        case PageViews::kTvPage:
            box = searchBox(SearchList::Tv);
            break;
        case PageViews::kRadioPage:
            box = searchBox(SearchList::Radio);
            break;
        case PageViews::kFavouritesPage:
            box = searchBox(SearchList::Favourites);
            break;
        // The remaining pages have no search box, so the shortcut does nothing there.
        default:
            return;
    }
    box->setFocus(Qt::ShortcutFocusReason);
    // Selected as a whole, so that typing replaces the former search.
    box->selectAll();
}

// Only the shown page's list is searched, so that no rule of another page ever works on
// rows a search hides.
void TfrmMain::applySearch() {
    if (!editor_ || !dm_ || !searchBoxes_[0] || !searchBoxes_[1] || !searchBoxes_[2])
        return;
    const int page = editor_->views().activePage();
    // Stays empty on pages without channels, and an empty text removes the predicate. With "abc"
    // in the TV box, a call on the favourites page shows all channels again, while the box keeps
    // its text and the next call on the TV page applies it once more.
    QString services;
    if (page == PageViews::kTvPage)
        services = searchBox(SearchList::Tv)->text().trimmed();
    else if (page == PageViews::kRadioPage)
        services = searchBox(SearchList::Radio)->text().trimmed();
    const QString favourites = page == PageViews::kFavouritesPage
                                   ? searchBox(SearchList::Favourites)->text().trimmed()
                                   : QString();
    runGuarded([&] {
        // The position doubles as the index into appliedSearch_: 0 for channels, 1 for favourites.
        const std::pair<Table*, const QString*> targets[] = {{&dm_->ServiceTable, &services},
                                                             {&dm_->FavTable, &favourites}};
        for (std::size_t i = 0; i < 2; ++i) {
            const auto [table, text] = targets[i];
            // Skipped only if the text is the one last applied and the table agrees. If "abc" was
            // applied but the table has lost its predicate since, the second test fails and it is
            // set again.
            if (*text == appliedSearch_[i] && table->hasRowPredicate() == !text->isEmpty())
                continue;
            appliedSearch_[i] = *text;
            if (text->isEmpty()) {
                table->clearRowPredicate();
                continue;
            }
            // Converted once here, not for each row.
            const ChannelSearch search(toCp1251(*text));
            table->setRowPredicate(i == 0 ? serviceSearchPredicate(*dm_, search)
                                          : favouriteSearchPredicate(*dm_, search));
        }
    });
    showSearchCounts();
}

// One deletion or undo can send many model signals. The first sets the flag and queues a call, and
// the rest are dropped until it runs. Waiting for the event loop also means that the counting
// happens after the change, not in the middle of it.
void TfrmMain::scheduleSearchCounts() {
    if (searchCountsScheduled_)
        return;
    searchCountsScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the counting, so a change signalled during it queues a new refresh.
        searchCountsScheduled_ = false;
        showSearchCounts();
    });
}

// Leaves at most one label visible, the one on the shown page; the labels of the other lists are
// hidden in the same pass.
void TfrmMain::showSearchCounts() {
    if (!editor_ || !dm_ || !searchBoxes_[0] || !searchBoxes_[1] || !searchBoxes_[2])
        return;
    const int page = editor_->views().activePage();
    for (SearchList list : {SearchList::Tv, SearchList::Radio, SearchList::Favourites}) {
        QLabel* label = searchCount(list);
        const bool shownPage =
            (list == SearchList::Tv && page == PageViews::kTvPage) ||
            (list == SearchList::Radio && page == PageViews::kRadioPage) ||
            (list == SearchList::Favourites && page == PageViews::kFavouritesPage);
        const Table& table = list == SearchList::Favourites ? dm_->FavTable : dm_->ServiceTable;
        // The text alone is not enough: if the search could not be applied, the table has no
        // predicate and a count would describe a search that is not in effect.
        if (!label || !shownPage || searchBox(list)->text().trimmed().isEmpty() ||
            !table.hasRowPredicate()) {
            if (label)
                label->hide();
            continue;
        }
        // The first number counts the rows now in the list, the second those the filter text lets
        // through without the search. If a filter leaves 340 rows and the search 12 of them, the
        // values are 12 and 340.
        label->setText(uiText(UiText::SearchCount)
                           .arg(formattedNumber(table.recordCount()),
                                formattedNumber(rowsPassingFilterText(table))));
        label->show();
    }
}

}  // namespace mivora
