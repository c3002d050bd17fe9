// The grids and views of the main window: each handler hands over to MainEditor and shows
// what comes back.
#include "window/GridViewController.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "editor/StoredNames.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/MainWindowContext.h"
#include "window/SortMarkerHeader.h"
#include "window/TableModel.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QTabWidget>

namespace mivora {

// Connects the grids, pages and filters of the window to the editor and brings the outcome back to
// the grid. connectGrid wires one grid; its input then reaches gridKey, stepSelectedRows or
// TpDBGridTitleClick, which fetch the editor from the shared context, return when there is none
// and make the change inside runGuarded. Page and filter handlers take the same path, some of them
// first reading a tab index or the filter action. Sort markers are read back from the editor after
// a title click, so the header keeps no sort state of its own.
GridViewController::GridViewController(Parts parts) : parts_(std::move(parts)) {}

// Call once per grid: the lambda connections cannot be recognised as duplicates, so a second call
// would run each handler twice. The window is the receiver, so Qt drops the connections with it.
// The id is captured by value because the entry is only borrowed for this call.
void GridViewController::connectGrid(const GridEntry& entry) {
    MainWindowContext& context = parts_.context;
    QObject* window = context.dialogParent();
    const Grid id = entry.id;
    DBGrid* g = entry.grid;
    // Edits, pending or posted, show in the undo buttons and the "Modified" mark.
    TableModel* model = entry.model;
    const auto history = [&context] {
        context.scheduleHistoryRefresh();
    };
    // Qt reports a reset or a new layout without dataChanged or the row signals, so each kind of
    // change needs its own connection.
    QObject::connect(model, &QAbstractItemModel::modelReset, window, history);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, window, history);
    QObject::connect(model, &QAbstractItemModel::dataChanged, window, history);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, window, history);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, window, history);
    // The grid asks its row-appearance handler for every cell it draws.
    if (RowAppearance appearance = parts_.rowAppearance(id))
        model->boldRule = [appearance = std::move(appearance)](const TableModel& shown, int row) {
            // The model passes its own row number while the handler expects the visible one. A
            // negative result means the row is not shown; it is then never bold and the handler is
            // not asked.
            const int visible = shown.visibleRowOf(row);
            return visible >= 0 && appearance(visible);
        };
    model->textLimit = [&context](const TableModel& shown, int row, const Field& field) {
        // A row that is not visible has no id here, so the limit is asked with kNoRow and the
        // field alone decides together with the table.
        const int visible = shown.visibleRowOf(row);
        const RowId rowId = visible >= 0 ? shown.table().rowIdAt(visible) : kNoRow;
        return storedNameLimit(*context.dataModule(), shown.table(), rowId, field);
    };
    QObject::connect(g, &DBGrid::pressed, window, [&context, id] {
        context.runGuarded([&] { context.mainEditor()->gridEvents().gridMouseDown(id); });
    });
    QObject::connect(g, &DBGrid::released, window, [&context, id] {
        context.runGuarded([&] { context.mainEditor()->gridEvents().gridMouseUp(id); });
    });
    QObject::connect(g, &DBGrid::keyReleased, window, [&context, id] {
        context.runGuarded([&] { context.mainEditor()->gridEvents().gridKeyUp(id); });
    });
    // TpDBGridTitleClick tests this again, because it works out the id from the grid's object name
    // and not from this one.
    if (ColumnSorting::isSortable(id))
        QObject::connect(g, &DBGrid::titleClicked, window,
                         [this, g](int column) { TpDBGridTitleClick(g, column); });
    QObject::connect(g, &DBGrid::inputRefused, window,
                     [&context](const QString& hint) { context.showInputHint(hint); });
    QObject::connect(g, &DBGrid::insertRequested, window,
                     [this, id] { gridKey(id, GridKey::Insert); });
    // Sent as a key of its own, so it goes on to the editor even in the favourites lists, where
    // Insert opens the channel picker.
    QObject::connect(g, &DBGrid::appendRequested, window,
                     [this, id] { gridKey(id, GridKey::DownOnLastRow); });
    if (RowSteps::canStepRows(id)) {
        g->setRowSteps(true);
        QObject::connect(g, &DBGrid::rowStepRequested, window,
                         [this, id](int step) { stepSelectedRows(id, step); });
    }
    // Elsewhere Del and Ctrl+Del are the delete item of the grid's context menu, or nothing.
    if (id == Grid::DBGridEh1)
        QObject::connect(g, &DBGrid::deleteRequested, window,
                         [this, id] { gridKey(id, GridKey::CtrlDelete); });
}

// The order matters: the favourites picker comes first, then the question, then the guarded edit,
// and last the focus. Both early returns after the editor check leave the editor without the key
// and the focus untouched.
void GridViewController::gridKey(Grid id, GridKey key) {
    MainWindowContext& context = parts_.context;
    MainEditor* editor = context.mainEditor();
    if (!editor)
        return;
    // Ins in a favourites list picks channels to add instead of adding the current one.
    if (key == GridKey::Insert && (id == Grid::DBGridEh9 || id == Grid::DBGridEh7))
        return parts_.addChannels();
    // No question means the key goes straight through; any answer but Yes drops it.
    if (const auto question = editor->keys().questionBeforeKey(id, key))
        if (context.dialogs().confirm(context.dialogParent(), fromCp1251(*question)) !=
            UserDialogs::Answer::Yes)
            return;
    context.runGuarded([&] { editor->keys().gridKeyPressed(id, key); });
    if (DBGrid* g = context.grid(id))
        g->setFocus();
}

void GridViewController::stepSelectedRows(Grid id, int step) {
    MainWindowContext& context = parts_.context;
    MainEditor* editor = context.mainEditor();
    DBGrid* g = context.grid(id);
    // The step arrives as a plain int and is cast to RowStep below, so a value outside 0 to 3 has
    // to be turned away here.
    if (!editor || !g || step < 0 || step > 3)
        return;
    // An empty list stands for no multiple selection. Rows are named by id and not by position,
    // since positions change as rows move.
    const std::vector<RowId> rows =
        g->isMultiSelection() ? g->selectedRowIds() : std::vector<RowId>();
    bool sorted = false;
    context.runGuarded([&] {
        // The two favourites lists take their order from ServiceTable, the other grids from the
        // table the editor gives for the id.
        const Table& ordered = id == Grid::DBGridEh9 || id == Grid::DBGridEh7
                                   ? context.dataModule()->ServiceTable
                                   : editor->tableOf(id);
        // Read before the step and kept outside the guarded call for the hint below. The step is
        // requested on a sorted table too; the editor decides what to do with it.
        sorted = ordered.isSorted();
        editor->steps().stepRows(id, rows, static_cast<RowStep>(step));
    });
    if (sorted)
        context.showInputHint(uiText(UiText::DropRefusedSorted));
    g->revealCurrentRow();
}

// ---------------------------------------------------------------- views and filters

void GridViewController::PageControl1Change() {
    MainEditor* editor = parts_.context.mainEditor();
    if (!editor)
        return;
    // The editor's PageControl1Change takes no page, so the index has to be stored first or it
    // would work with the previous one.
    editor->views().setActivePage(parts_.pages.currentIndex());
    parts_.context.runGuarded([&] { editor->views().PageControl1Change(); });
    parts_.pageShown();
}

void GridViewController::FilterItemClick() {
    MainEditor* editor = parts_.context.mainEditor();
    if (!editor)
        return;
    const bool checked = parts_.filterItem.isChecked();
    // The state is stored as well as passed on, so it is set before the handler runs.
    editor->views().setFilterChecked(checked);
    parts_.context.runGuarded([&] { editor->views().FilterItemClick(checked); });
}

void GridViewController::ApplySatelliteFilter() {
    if (MainEditor* editor = parts_.context.mainEditor())
        parts_.context.runGuarded([&] { editor->views().ApplySatelliteFilter(); });
}

void GridViewController::ApplyTransponderFilter() {
    if (MainEditor* editor = parts_.context.mainEditor())
        parts_.context.runGuarded([&] { editor->views().ApplyTransponderFilter(); });
}

void GridViewController::ApplyFavouriteFilter() {
    if (MainEditor* editor = parts_.context.mainEditor())
        parts_.context.runGuarded([&] { editor->views().ApplyFavouriteFilter(); });
}

void GridViewController::glPageControl2Change() {
    MainEditor* editor = parts_.context.mainEditor();
    // favouritePages refers to the owner's pointer, so it is null until that page is built and
    // valid afterwards without this class being told.
    if (!editor || !parts_.favouritePages)
        return;
    const int page = parts_.favouritePages->currentIndex();
    parts_.context.runGuarded([&] { editor->views().glPageControl2Change(page); });
}

void GridViewController::TpDBGridTitleClick(DBGrid* g, int column) {
    MainEditor* editor = parts_.context.mainEditor();
    if (!editor || !g || !g->tableModel())
        return;
    // The grid's object name must be one gridFromName knows; otherwise the click is ignored, as it
    // is for a column without a field.
    const auto id = gridFromName(g->objectName().toStdString());
    const Field* field = g->tableModel()->fieldAt(column);
    if (!id || !field || !ColumnSorting::isSortable(*id))
        return;
    // An open cell editor is committed while its row is still in place; sorting may move the row.
    g->commitOpenEditor();
    parts_.context.runGuarded([&] { editor->sorting().TpDBGridTitleClick(*id, field->name()); });
    showSortMarkers(*id);
}

void GridViewController::showSortMarkers(Grid id) {
    MainEditor* editor = parts_.context.mainEditor();
    DBGrid* g = parts_.context.grid(id);
    if (!editor || !g || !g->tableModel())
        return;
    // One entry per column, None included, because a marker belongs to a column by its index. With
    // the second of two columns ascending the list is None, Ascending; leaving out None would mark
    // the first column.
    std::vector<ColumnSortMarker> markers;
    for (const DBGridColumn& column : g->tableModel()->columns()) {
        switch (editor->sorting().sortMarker(id, column.field->name())) {
            case SortMarker::Ascending:
                markers.push_back(ColumnSortMarker::Ascending);
                break;
            case SortMarker::Descending:
                markers.push_back(ColumnSortMarker::Descending);
                break;
            case SortMarker::None:
                markers.push_back(ColumnSortMarker::None);
                break;
        }
    }
    g->titles()->setMarkers(std::move(markers));
}

std::vector<std::string> GridViewController::sortMarkedColumns(Grid id) const {
    MainEditor* editor = parts_.context.mainEditor();
    return editor ? editor->sorting().markedColumns(id) : std::vector<std::string>();
}

}  // namespace mivora
