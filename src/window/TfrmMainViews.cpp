// The window's handlers of views, filters, sorting, grids, positions and timers: each
// hands over to MainEditor and shows what comes back.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "editor/StoredNames.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/SpinEditItem.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace mivora {

// Wires one grid and its model to the window. The lambdas copy id and g, so they don't depend on
// the entry reference after this returns.
void TfrmMain::connectGrid(const GridEntry& entry) {
    const Grid id = entry.id;
    DBGrid* g = entry.grid;
    // Edits, pending or posted, show in the undo buttons and the "Modified" mark.
    TableModel* model = entry.model;
    // A reset, a layout change and an insertion or removal of rows don't arrive as dataChanged, so
    // each kind needs its own connection to reach the history refresh.
    connect(model, &QAbstractItemModel::modelReset, this, &TfrmMain::scheduleHistoryRefresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TfrmMain::scheduleHistoryRefresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &TfrmMain::scheduleHistoryRefresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TfrmMain::scheduleHistoryRefresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TfrmMain::scheduleHistoryRefresh);
    // The grid asks its row-appearance handler for every cell it draws.
    if (const auto handler = cellParamsHandler(id))
        entry.model->boldRule = [this, handler](const TableModel& model, int row) {
            // The model passes its own row number, while the handlers expect the position among
            // visible rows. A negative position means the row is not shown, so it stays in the
            // normal font and the handler is not asked.
            const int visible = model.visibleRowOf(row);
            return visible >= 0 && (this->*handler)(visible);
        };
    entry.model->textLimit = [this](const TableModel& model, int row, const Field& field) {
        const int visible = model.visibleRowOf(row);
        // A row that is not visible has no id to look up, so kNoRow is passed and the limit is
        // still asked for by field.
        const RowId id = visible >= 0 ? model.table().rowIdAt(visible) : kNoRow;
        return storedNameLimit(*dm_, model.table(), id, field);
    };
    connect(g, &DBGrid::pressed, this,
            [this, id] { runGuarded([&] { editor_->gridEvents().gridMouseDown(id); }); });
    connect(g, &DBGrid::released, this,
            [this, id] { runGuarded([&] { editor_->gridEvents().gridMouseUp(id); }); });
    connect(g, &DBGrid::keyReleased, this,
            [this, id] { runGuarded([&] { editor_->gridEvents().gridKeyUp(id); }); });
    // Titles of other grids are left unconnected, so a click on them starts no sort.
    if (ColumnSorting::isSortable(id))
        connect(g, &DBGrid::titleClicked, this,
                [this, g](int column) { TpDBGridTitleClick(g, column); });
    connect(g, &DBGrid::inputRefused, this, &TfrmMain::showInputHint);
    connect(g, &DBGrid::insertRequested, this, [this, id] { gridKey(id, GridKey::Insert); });
    connect(g, &DBGrid::appendRequested, this, [this, id] { gridKey(id, GridKey::DownOnLastRow); });
    // Row stepping has to be switched on in the grid as well as connected here; both happen only
    // for grids whose rows can be stepped.
    if (RowSteps::canStepRows(id)) {
        g->setRowSteps(true);
        connect(g, &DBGrid::rowStepRequested, this,
                [this, id](int step) { stepSelectedRows(id, step); });
    }
    // Elsewhere Del and Ctrl+Del are the delete item of the grid's context menu, or nothing.
    if (id == Grid::DBGridEh1)
        connect(g, &DBGrid::deleteRequested, this,
                [this, id] { gridKey(id, GridKey::CtrlDelete); });
}

// Carries out a key that adds or deletes a row. The order is fixed: the favourites shortcut, then
// the question, then the key itself, and last the return of focus to the grid.
void TfrmMain::gridKey(Grid id, GridKey key) {
    if (!editor_)
        return;
    // Ins in a favourites list picks channels to add instead of adding the current one.
    if (key == GridKey::Insert && (id == Grid::DBGridEh9 || id == Grid::DBGridEh7))
        return AddChannelsItemClick();
    // Keys without a question go straight on. With one, any answer but Yes drops the key before
    // the editor sees it.
    if (const auto question = editor_->keys().questionBeforeKey(id, key))
        if (dialogs_->confirm(this, fromCp1251(*question)) != UserDialogs::Answer::Yes)
            return;
    runGuarded([&] { editor_->keys().gridKeyPressed(id, key); });
    if (DBGrid* g = grid(id))
        g->setFocus();
}

// Moves the selected rows of a grid. The step must be 0 to 3, because the number is cast straight
// to RowStep below; anything else is ignored.
void TfrmMain::stepSelectedRows(Grid id, int step) {
    DBGrid* g = grid(id);
    if (!editor_ || !g || step < 0 || step > 3)
        return;
    // The list is filled only in multi-selection. Otherwise it is empty, and stepRows has just the
    // grid to tell it what to move.
    const std::vector<RowId> rows =
        g->isMultiSelection() ? g->selectedRowIds() : std::vector<RowId>();
    bool sorted = false;
    runGuarded([&] {
        // For the two favourites grids the sort state is read from ServiceTable instead of the
        // table that tableOf gives.
        const Table& ordered = id == Grid::DBGridEh9 || id == Grid::DBGridEh7
                                   ? dm_->ServiceTable
                                   : editor_->tableOf(id);
        // Read before the step, so the hint below reflects the order the rows had when the user
        // asked for the move.
        sorted = ordered.isSorted();
        editor_->steps().stepRows(id, rows, static_cast<RowStep>(step));
    });
    // The hint depends only on the table having been sorted, not on any result of stepRows.
    if (sorted)
        showInputHint(uiText(UiText::DropRefusedSorted));
    g->revealCurrentRow();
}

// ---------------------------------------------------------------- views and filters

void TfrmMain::PageControl1Change() {
    if (!editor_)
        return;
    // The index is stored first because the page handler takes no argument, and activePage() is
    // read again below to decide about the weekday boxes.
    editor_->views().setActivePage(pageControl1_->currentIndex());
    runGuarded([&] { editor_->views().PageControl1Change(); });
    applySearch();
    // Rules that ran while the page was hidden (a load) did not fill the boxes.
    if (editor_->views().activePage() == PageViews::kTimersPage)
        refreshWeekdayBoxes();
}

void TfrmMain::FilterItemClick() {
    if (!editor_)
        return;
    // The state is both stored and passed on: the first call records the choice, the second acts
    // on it.
    editor_->views().setFilterChecked(filterItem_->isChecked());
    runGuarded([&] { editor_->views().FilterItemClick(filterItem_->isChecked()); });
}

void TfrmMain::ApplySatelliteFilter() {
    if (editor_)
        runGuarded([&] { editor_->views().ApplySatelliteFilter(); });
}

void TfrmMain::ApplyTransponderFilter() {
    if (editor_)
        runGuarded([&] { editor_->views().ApplyTransponderFilter(); });
}

void TfrmMain::ApplyFavouriteFilter() {
    if (editor_)
        runGuarded([&] { editor_->views().ApplyFavouriteFilter(); });
}

void TfrmMain::glPageControl2Change() {
    if (editor_)
        runGuarded([&] { editor_->views().glPageControl2Change(glPageControl2_->currentIndex()); });
}

// Sorts by the clicked column, for any sortable grid despite the name. The grid is recognised by
// its object name, so one whose name gridFromName doesn't know ignores clicks, as does a column
// without a field.
void TfrmMain::TpDBGridTitleClick(DBGrid* g, int column) {
    if (!editor_ || !g || !g->tableModel())
        return;
    const auto id = gridFromName(g->objectName().toStdString());
    const Field* field = g->tableModel()->fieldAt(column);
    if (!id || !field || !ColumnSorting::isSortable(*id))
        return;
    // An edit still open in a cell is committed before the sort, which may move its row elsewhere.
    g->commitOpenEditor();
    runGuarded([&] { editor_->sorting().TpDBGridTitleClick(*id, field->name()); });
    showSortMarkers(*id);
}

// Builds one marker per model column, in column order, and hands the whole list to the title bar.
// editor_ must be set by the time this is called.
void TfrmMain::showSortMarkers(Grid id) {
    DBGrid* g = grid(id);
    if (!g || !g->tableModel())
        return;
    std::vector<ColumnSortMarker> markers;
    for (const DBGridColumn& column : g->tableModel()->columns()) {
        switch (editor_->sorting().sortMarker(id, column.field->name())) {
            case SortMarker::Ascending:
                markers.push_back(ColumnSortMarker::Ascending);
                break;
            case SortMarker::Descending:
                markers.push_back(ColumnSortMarker::Descending);
                break;
            // Unsorted columns get an entry too, so that positions match the columns: of three
            // columns with the second ascending, the list is None, Ascending, None.
            case SortMarker::None:
                markers.push_back(ColumnSortMarker::None);
                break;
        }
    }
    g->titles()->setMarkers(std::move(markers));
}

std::vector<std::string> TfrmMain::sortMarkedColumns(Grid id) const {
    return editor_ ? editor_->sorting().markedColumns(id) : std::vector<std::string>();
}

// ---------------------------------------------------------------- row appearance

TfrmMain::CellParamsHandler TfrmMain::cellParamsHandler(Grid id) {
    // Picks the member function that connectGrid wraps in the model's boldRule. A null result
    // means no rule is installed at all.
    switch (id) {
        case Grid::SatDBGrid:
            return &TfrmMain::SatDBGridGetCellParams;
        case Grid::LNBDBGrid:
            return &TfrmMain::LNBDBGridGetCellParams;
        case Grid::TpDBGrid:
            return &TfrmMain::TpDBGridGetCellParams;
        // These two grids share a handler, which asks about SVC_TVGridEh whichever of them is
        // being drawn.
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return &TfrmMain::SVC_TVGridEhGetCellParams;
        default:
            return nullptr;  // drawn in the grid's normal font
    }
}

// The row is a visible position, already converted by boldRule. Without an editor no row is bold;
// the handlers below follow the same pattern.
bool TfrmMain::SatDBGridGetCellParams(int row) const {
    return editor_ && editor_->appearance().isRowBold(Grid::SatDBGrid, row);
}

bool TfrmMain::LNBDBGridGetCellParams(int row) const {
    return editor_ && editor_->appearance().isRowBold(Grid::LNBDBGrid, row);
}

bool TfrmMain::TpDBGridGetCellParams(int row) const {
    return editor_ && editor_->appearance().isRowBold(Grid::TpDBGrid, row);
}

bool TfrmMain::SVC_TVGridEhGetCellParams(int row) const {
    return editor_ && editor_->appearance().isRowBold(Grid::SVC_TVGridEh, row);
}

// ---------------------------------------------------------------- positions

void TfrmMain::TBXSpinEditItem1Change(const QString& text) {
    if (!editor_)
        return;
    // The text is forwarded as typed, without being parsed here; the Step handlers below pass a
    // number instead.
    runGuarded([&] { editor_->positions().TBXSpinEditItem1Change(text.toStdString()); });
}

void TfrmMain::TBXSpinEditItem3Change(const QString& text) {
    if (!editor_)
        return;
    runGuarded([&] { editor_->positions().TBXSpinEditItem3Change(text.toStdString()); });
}

void TfrmMain::TBXSpinEditItem4Change(const QString& text) {
    if (!editor_)
        return;
    runGuarded([&] { editor_->positions().TBXSpinEditItem4Change(text.toStdString()); });
}

void TfrmMain::TBXSpinEditItem1Step(double value) {
    if (!editor_)
        return;
    runGuarded([&] { editor_->positions().TBXSpinEditItem1Step(value); });
}

void TfrmMain::TBXSpinEditItem3Step(double value) {
    if (!editor_)
        return;
    runGuarded([&] { editor_->positions().TBXSpinEditItem3Step(value); });
}

void TfrmMain::TBXSpinEditItem4Step(double value) {
    if (!editor_)
        return;
    runGuarded([&] { editor_->positions().TBXSpinEditItem4Step(value); });
}

// ---------------------------------------------------------------- timers

void TfrmMain::TBXItem20Click() {
    runGuarded([&] { editor_->timers().TBXItem20Click(); });
}

void TfrmMain::TBXItem21Click() {
    runGuarded([&] { editor_->timers().TBXItem21Click(); });
}

// One slot serves all weekday boxes and finds the day from the sender, so it does nothing when
// called directly rather than through a signal.
void TfrmMain::DBCheckBoxEh_1Click() {
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box || !editor_)
        return;
    const QString name = box->objectName();
    // The last character of the name is the day: DBCheckBoxEh_3 gives 3. A non-digit converts to 0
    // and is refused by the range check, so the boxes must keep names ending in 1 to 7.
    const int day = name.right(1).toInt();
    if (!name.startsWith(QLatin1String("DBCheckBoxEh_")) || day < 1 || day > 7)
        return;
    runGuarded([&] { editor_->timers().DBCheckBoxEh_1Click(day, box->isChecked()); });
    refreshWeekdayBoxes();
}

void TfrmMain::showInputHint(const QString& hint) {
    statusHint_->setText(hint);
    // Starting a timer that is already running restarts it, so a new hint gets the full interval
    // even if it replaces an older one.
    statusHintTimer_->start();
}

void TfrmMain::refreshWeekdayBoxes() {
    // The boxes show what the current timer holds, also when a click changed nothing.
    TDM_V2x& dm = *dm_;
    // Without a current timer the mask is 0, which clears all seven boxes instead of leaving the
    // previous timer's days.
    const bool hasTimer = dm.AlarmTable.hasCurrent();
    const std::int64_t days = hasTimer ? dm.AlarmTablealarmDays->asInteger() : 0;
    // Day n is bit n, so bit 0 is not read. A mask of 10 is 2 + 8, bits 1 and 3, and ticks the
    // boxes of days 1 and 3.
    for (int day = 1; day <= 7; ++day)
        setWeekdayBoxChecked(day, (days & (1LL << day)) != 0);
}

}  // namespace mivora
