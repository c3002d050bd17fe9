// The window's handlers of views, filters, sorting, grids, positions and timers, handed
// to GridViewController and PositionController; the row-appearance handlers the grids ask.
#include "editor/MainEditor.h"
#include "window/GridViewController.h"
#include "window/PositionController.h"
#include "window/TfrmMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace mivora {

// ---------------------------------------------------------------- views and filters

void TfrmMain::PageControl1Change() {
    views_->PageControl1Change();
}

void TfrmMain::FilterItemClick() {
    views_->FilterItemClick();
}

void TfrmMain::ApplySatelliteFilter() {
    views_->ApplySatelliteFilter();
}

void TfrmMain::ApplyTransponderFilter() {
    views_->ApplyTransponderFilter();
}

void TfrmMain::ApplyFavouriteFilter() {
    views_->ApplyFavouriteFilter();
}

void TfrmMain::glPageControl2Change() {
    views_->glPageControl2Change();
}

void TfrmMain::TpDBGridTitleClick(DBGrid* g, int column) {
    views_->TpDBGridTitleClick(g, column);
}

std::vector<std::string> TfrmMain::sortMarkedColumns(Grid id) const {
    return views_->sortMarkedColumns(id);
}

// ---------------------------------------------------------------- row appearance

TfrmMain::CellParamsHandler TfrmMain::cellParamsHandler(Grid id) {
    switch (id) {
        case Grid::SatDBGrid:
            return &TfrmMain::SatDBGridGetCellParams;
        case Grid::LNBDBGrid:
            return &TfrmMain::LNBDBGridGetCellParams;
        case Grid::TpDBGrid:
            return &TfrmMain::TpDBGridGetCellParams;
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return &TfrmMain::SVC_TVGridEhGetCellParams;
        default:
            return nullptr;  // drawn in the grid's normal font
    }
}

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
    positions_->TBXSpinEditItem1Change(text);
}

void TfrmMain::TBXSpinEditItem3Change(const QString& text) {
    positions_->TBXSpinEditItem3Change(text);
}

void TfrmMain::TBXSpinEditItem4Change(const QString& text) {
    positions_->TBXSpinEditItem4Change(text);
}

void TfrmMain::TBXSpinEditItem1Step(double value) {
    positions_->TBXSpinEditItem1Step(value);
}

void TfrmMain::TBXSpinEditItem3Step(double value) {
    positions_->TBXSpinEditItem3Step(value);
}

void TfrmMain::TBXSpinEditItem4Step(double value) {
    positions_->TBXSpinEditItem4Step(value);
}

// ---------------------------------------------------------------- timers

void TfrmMain::TBXItem20Click() {
    positions_->TBXItem20Click();
}

void TfrmMain::TBXItem21Click() {
    positions_->TBXItem21Click();
}

void TfrmMain::DBCheckBoxEh_1Click() {
    positions_->DBCheckBoxEh_1Click(qobject_cast<QCheckBox*>(sender()));
}

void TfrmMain::refreshWeekdayBoxes() {
    positions_->refreshWeekdayBoxes();
}

void TfrmMain::showInputHint(const QString& hint) {
    statusHint_->setText(hint);
    statusHintTimer_->start();
}

}  // namespace mivora
