// The window's handlers of views, filters, sorting, grids, positions and timers: each
// hands over to MainEditor and shows what comes back.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "window/DBGrid.h"
#include "window/SpinEditItem.h"
#include "window/TableModel.h"
#include "window/TextCodec.h"
#include "window/TfrmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include <exception>

namespace mivora {

namespace {

// Runs an editor call; a refusal of the tables is shown, never thrown through Qt.
template <typename Call>
void guarded(TfrmMain& window, Call&& call, const std::function<void(const QString&)>& report) {
    try {
        call();
    } catch (const std::exception& error) {
        report(QString::fromUtf8(error.what()));
    }
    (void)window;
}

}  // namespace

#define MIVORA_GUARDED(expr)                                                     \
    do {                                                                         \
        guarded(                                                                 \
            *this, [&] { expr; }, [this](const QString& m) { reportError(m); }); \
        flushFieldTexts();                                                       \
    } while (false)

void TfrmMain::connectGrid(const GridEntry& entry) {
    const Grid id = entry.id;
    DBGrid* g = entry.grid;
    entry.model->boldRule = [this, id](const TableModel& model, int row) {
        const int visible = model.visibleRowOf(row);
        return visible >= 0 && editor_->isRowBold(id, visible);
    };
    connect(g, &DBGrid::pressed, this, [this, id] {
        switch (id) {
            case Grid::SatDBGrid:
                return SatDBGridMouseDown();
            case Grid::TpDBGrid:
                return TpDBGridMouseDown();
            case Grid::SVC_TVGridEh:
            case Grid::SVC_Rd_Grid:
                return SVC_TVGridEhMouseDown();
            case Grid::DBGridEh6:
                return DBGridEh6MouseDown();
            case Grid::DBGridEh9:
            case Grid::DBGridEh7:
                return DBGridEh9MouseDown();
            default:
                return;
        }
    });
    connect(g, &DBGrid::released, this, [this, id] {
        switch (id) {
            case Grid::SatDBGrid:
                return SatDBGridMouseUp();
            case Grid::TpDBGrid:
                return TpDBGridMouseUp();
            case Grid::SVC_TVGridEh:
            case Grid::SVC_Rd_Grid:
                return SVC_TVGridEhMouseUp();
            case Grid::DBGridEh6:
                return DBGridEh6MouseUp();
            case Grid::DBGridEh9:
            case Grid::DBGridEh7:
                return DBGridEh9MouseUp();
            default:
                return;
        }
    });
    connect(g, &DBGrid::keyReleased, this, [this, id] {
        switch (id) {
            case Grid::SatDBGrid:
                return SatDBGridKeyUp();
            case Grid::TpDBGrid:
                return TpDBGridKeyUp();
            case Grid::DBGridEh6:
                return DBGridEh6KeyUp();
            default:
                return;
        }
    });
    if (MainEditor::isSortable(id))
        connect(g, &DBGrid::titleClicked, this,
                [this, g](int column) { TpDBGridTitleClick(g, column); });
    connect(g, &DBGrid::insertRequested, this, [this, id] { gridKey(id, GridKey::Insert); });
    connect(g, &DBGrid::appendRequested, this, [this, id] { gridKey(id, GridKey::DownOnLastRow); });
    // Elsewhere Ctrl+Del is the delete item of the grid's context menu, or nothing.
    if (id == Grid::DBGridEh1)
        connect(g, &DBGrid::deleteRequested, this,
                [this, id] { gridKey(id, GridKey::CtrlDelete); });
}

void TfrmMain::gridKey(Grid id, GridKey key) {
    if (!editor_)
        return;
    if (const auto question = editor_->questionBeforeKey(id, key))
        if (dialogs_->confirm(this, fromCp1251(*question)) != UserDialogs::Answer::Yes)
            return;
    MIVORA_GUARDED(editor_->gridKeyPressed(id, key));
    if (DBGrid* g = grid(id))
        g->setFocus();
}

// ---------------------------------------------------------------- views and filters

void TfrmMain::PageControl1Change() {
    if (!editor_)
        return;
    editor_->setActivePage(pageControl1_->currentIndex());
    MIVORA_GUARDED(editor_->PageControl1Change());
}

void TfrmMain::FilterItemClick() {
    if (!editor_)
        return;
    editor_->setFilterChecked(filterItem_->isChecked());
    MIVORA_GUARDED(editor_->FilterItemClick(filterItem_->isChecked()));
}

void TfrmMain::ApplySatelliteFilter() {
    if (editor_)
        MIVORA_GUARDED(editor_->ApplySatelliteFilter());
}

void TfrmMain::ApplyTransponderFilter() {
    if (editor_)
        MIVORA_GUARDED(editor_->ApplyTransponderFilter());
}

void TfrmMain::ApplyFavouriteFilter() {
    if (editor_)
        MIVORA_GUARDED(editor_->ApplyFavouriteFilter());
}

void TfrmMain::glPageControl2Change() {
    if (editor_)
        MIVORA_GUARDED(editor_->glPageControl2Change(glPageControl2_->currentIndex()));
}

void TfrmMain::TpDBGridTitleClick(DBGrid* g, int column) {
    if (!editor_ || !g || !g->tableModel())
        return;
    const auto id = gridFromName(g->objectName().toStdString());
    const Field* field = g->tableModel()->fieldAt(column);
    if (!id || !field || !MainEditor::isSortable(*id))
        return;
    g->commitOpenEditor();
    MIVORA_GUARDED(editor_->TpDBGridTitleClick(*id, field->name()));
    showSortMarkers(*id);
}

void TfrmMain::showSortMarkers(Grid id) {
    DBGrid* g = grid(id);
    if (!g || !g->tableModel())
        return;
    std::vector<ColumnSortMarker> markers;
    for (const DBGridColumn& column : g->tableModel()->columns()) {
        switch (editor_->sortMarker(id, column.field->name())) {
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

std::vector<std::string> TfrmMain::sortMarkedColumns(Grid id) const {
    return editor_ ? editor_->markedColumns(id) : std::vector<std::string>();
}

// ---------------------------------------------------------------- grid handlers

void TfrmMain::SatDBGridMouseDown() {
    MIVORA_GUARDED(editor_->SatDBGridMouseDown());
}

void TfrmMain::SatDBGridMouseUp() {
    MIVORA_GUARDED(editor_->SatDBGridMouseUp());
}

void TfrmMain::SatDBGridKeyUp() {
    MIVORA_GUARDED(editor_->SatDBGridKeyUp());
}

void TfrmMain::TpDBGridMouseDown() {
    MIVORA_GUARDED(editor_->TpDBGridMouseDown());
}

void TfrmMain::TpDBGridMouseUp() {
    MIVORA_GUARDED(editor_->TpDBGridMouseUp());
}

void TfrmMain::TpDBGridKeyUp() {
    MIVORA_GUARDED(editor_->TpDBGridKeyUp());
}

void TfrmMain::SVC_TVGridEhMouseDown() {
    MIVORA_GUARDED(editor_->SVC_TVGridEhMouseDown());
}

void TfrmMain::SVC_TVGridEhMouseUp() {
    MIVORA_GUARDED(editor_->SVC_TVGridEhMouseUp());
}

void TfrmMain::DBGridEh6MouseDown() {
    MIVORA_GUARDED(editor_->DBGridEh6MouseDown());
}

void TfrmMain::DBGridEh6KeyUp() {
    MIVORA_GUARDED(editor_->DBGridEh6KeyUp());
}

bool TfrmMain::SatDBGridGetCellParams(int row) const {
    return editor_ && editor_->isRowBold(Grid::SatDBGrid, row);
}

bool TfrmMain::LNBDBGridGetCellParams(int row) const {
    return editor_ && editor_->isRowBold(Grid::LNBDBGrid, row);
}

bool TfrmMain::TpDBGridGetCellParams(int row) const {
    return editor_ && editor_->isRowBold(Grid::TpDBGrid, row);
}

bool TfrmMain::SVC_TVGridEhGetCellParams(int row) const {
    return editor_ && editor_->isRowBold(Grid::SVC_TVGridEh, row);
}

// ---------------------------------------------------------------- positions

void TfrmMain::TBXSpinEditItem1Change(const QString& text) {
    MIVORA_GUARDED(editor_->TBXSpinEditItem1Change(text.toStdString()));
}

void TfrmMain::TBXSpinEditItem3Change(const QString& text) {
    MIVORA_GUARDED(editor_->TBXSpinEditItem3Change(text.toStdString()));
}

void TfrmMain::TBXSpinEditItem4Change(const QString& text) {
    MIVORA_GUARDED(editor_->TBXSpinEditItem4Change(text.toStdString()));
}

void TfrmMain::TBXSpinEditItem1Step(double value) {
    MIVORA_GUARDED(editor_->TBXSpinEditItem1Step(value));
}

void TfrmMain::TBXSpinEditItem3Step(double value) {
    MIVORA_GUARDED(editor_->TBXSpinEditItem3Step(value));
}

void TfrmMain::TBXSpinEditItem4Step(double value) {
    MIVORA_GUARDED(editor_->TBXSpinEditItem4Step(value));
}

// ---------------------------------------------------------------- timers

void TfrmMain::TBXItem20Click() {
    MIVORA_GUARDED(editor_->TBXItem20Click());
}

void TfrmMain::TBXItem21Click() {
    MIVORA_GUARDED(editor_->TBXItem21Click());
}

void TfrmMain::DBCheckBoxEh_1Click() {
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box || !editor_)
        return;
    const QString name = box->objectName();
    const int day = name.right(1).toInt();
    if (!name.startsWith(QLatin1String("DBCheckBoxEh_")) || day < 1 || day > 7)
        return;
    MIVORA_GUARDED(editor_->DBCheckBoxEh_1Click(day, box->isChecked()));
    refreshWeekdayBoxes();
}

void TfrmMain::refreshWeekdayBoxes() {
    // The boxes show what the current timer holds, also when a click changed nothing.
    TDM_V2x& dm = *dm_;
    const bool hasTimer = dm.AlarmTable.hasCurrent();
    const std::int64_t days = hasTimer ? dm.AlarmTablealarmDays->asInteger() : 0;
    for (int day = 1; day <= 7; ++day)
        setWeekdayBoxChecked(day, (days & (1LL << day)) != 0);
}

}  // namespace mivora
