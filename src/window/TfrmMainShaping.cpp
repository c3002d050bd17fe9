// The window's side of shaping a list: channels added to favourite groups from a picker
// or by dragging, keeping a sorted order, sorting once, and replacing in names.
#include "database/Cp1251.h"
#include "database/TDM_V2x.h"
#include "editor/ChannelSearch.h"
#include "editor/MainEditor.h"
#include "recovery/AutoRecovery.h"
#include "settings/Language.h"
#include "window/ChannelDrag.h"
#include "window/DBGrid.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace mivora {

void TfrmMain::buildShapingCommands() {
    addChannelsItem_ = boundAction(this, "AddChannelsItem", UiText::AddChannelsItem);
    connect(addChannelsItem_, &QAction::triggered, this, &TfrmMain::AddChannelsItemClick);
    favPopupMenu_->insertAction(favPopupMenu_->actions().value(0), addChannelsItem_);
    // Ins of the favourites lists, as their menu shows it.
    addChannelsItem_->setShortcut(QKeySequence(Qt::Key_Insert));
    addChannelsItem_->setShortcutContext(Qt::WidgetShortcut);
    addChannelsItem_->setShortcutVisibleInContextMenu(true);
    for (Grid id : {Grid::DBGridEh9, Grid::DBGridEh7})
        if (DBGrid* g = grid(id))
            g->addAction(addChannelsItem_);
    editCommands_.push_back(addChannelsItem_);

    // Channels leave their list over the page tabs, which open the page under them.
    for (Grid id : {Grid::SVC_TVGridEh, Grid::SVC_Rd_Grid})
        if (DBGrid* g = grid(id))
            g->dragsOutAt = [this](const QPoint& global) {
                QTabBar* bar = pageControl1_->tabBar();
                return fileOpen_ && bar->isVisible() &&
                       bar->rect().contains(bar->mapFromGlobal(global));
            };
    for (QTabWidget* pages : {pageControl1_, glPageControl2_}) {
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

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (followDraggedChannels(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::followDraggedChannels(QObject* watched, QEvent* event) {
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
    const int tab = pages->tabBar()->tabAt(drag->position().toPoint());
    if (tab >= 0 && tab != pages->currentIndex())
        pages->setCurrentIndex(tab);
    drag->acceptProposedAction();
    return true;
}

void TfrmMain::dropChannelsOnGroup(const std::vector<RowId>& services, int row) {
    DBGrid* groups = grid(Grid::DBGridEh6);
    if (!editor_ || !groups || row < 0)
        return;
    const int visible = groups->tableModel()->visibleRowOf(row);
    const RowId group = visible < 0 ? kNoRow : dm_->GroupFavTable.rowIdAt(visible);
    if (group == kNoRow)
        return;
    const std::int64_t groupCode =
        dm_->GroupFavTable.valueOf(group, *dm_->GroupFavTableCode).asInteger();
    runBulkCommand([&] {
        return countedText(UiText::AddedToGroup, editor_->addServicesToGroup(services, groupCode))
            .arg(fromCp1251(editor_->groupName(groupCode)));
    });
}

void TfrmMain::dropChannelsIntoFavourites(Grid id, const std::vector<RowId>& services, int row) {
    DBGrid* g = grid(id);
    if (!editor_ || !g || !dm_->GroupFavTable.hasCurrent())
        return;
    // A list shows one type: channels of the other stay out of it.
    const Value type(id == Grid::DBGridEh7 ? 0 : 1);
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
                           editor_->addServicesToGroupAt(ofType, groupCode, before))
            .arg(fromCp1251(editor_->groupName(groupCode)));
    });
}

void TfrmMain::AddChannelsItemClick() {
    if (!editor_ || !fileOpen_ || !dm_->GroupFavTable.hasCurrent())
        return;
    commitOpenEditors();
    const std::int64_t groupCode = TDM_V2x::currentCode(dm_->GroupFavTable);
    const int typCh = shownFavouritesGrid() == Grid::DBGridEh7 ? 0 : 1;
    const QString group = fromCp1251(editor_->groupName(groupCode));
    const std::vector<RowId> offered = editor_->servicesOutsideGroup(groupCode, typCh);
    if (offered.empty()) {
        dialogs_->showInformation(this, uiText(UiText::PickChannelsNone).arg(group));
        return;
    }
    Table& services = dm_->ServiceTable;
    UserDialogs::ChannelChoice choice;
    choice.title = uiText(UiText::PickChannelsTitle).arg(group);
    for (RowId id : offered) {
        const QString satellite =
            fromCp1251(services.valueOf(id, *dm_->ServiceTableSatName).asText());
        choice.lines << QStringLiteral("%1  %2%3")
                            .arg(services.valueOf(id, *dm_->ServiceTableN).asInteger())
                            .arg(fromCp1251(services.valueOf(id, *dm_->ServiceTableName).asText()),
                                 satellite.isEmpty() ? QString()
                                                     : QStringLiteral("  (%1)").arg(satellite));
    }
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
    for (int index : chosen)
        if (index >= 0 && static_cast<std::size_t>(index) < offered.size())
            picked.push_back(offered[static_cast<std::size_t>(index)]);
    if (picked.empty())
        return;
    runBulkCommand([&] {
        return countedText(UiText::AddedToGroup,
                           editor_->addServicesToGroupAt(picked, groupCode, kNoRow))
            .arg(group);
    });
    if (autoRecovery_)
        autoRecovery_->bulkChange();
}

}  // namespace mivora
