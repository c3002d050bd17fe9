// The grid's many-row side: the selection kept by row identity, and the drag of a
// selected block with its insertion line and edge scrolling.
#include "window/ChannelDrag.h"
#include "window/DBGrid.h"
#include "window/TableModel.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace mivora {

namespace {

// Pixels inside the edge where scrolling starts.
constexpr int kScrollMargin = 16;

}  // namespace

// The selection mode is itself the flag: isMultiSelection reads it back, so there is no separate
// member to keep in step.
void DBGrid::setMultiSelection(bool enabled) {
    setSelectionMode(enabled ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::SingleSelection);
}

// Adds up range heights instead of walking cells: ranges 2 to 4 and 7 to 7 give 3 + 1 = 4. This
// holds as long as a range spans whole rows; a row split over two ranges would count twice.
int DBGrid::selectedRowCount() const {
    int count = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        count += range.bottom() - range.top() + 1;
    return count;
}

// Goes from model rows to the table's visible rows and from there to identities; a row lacking
// either is left out. The result is empty when no table is bound, or when neither a selected nor a
// current row has an identity.
std::vector<RowId> DBGrid::selectedRowIds() const {
    std::vector<RowId> ids;
    if (!tableModel_)
        return ids;
    const Table& table = tableModel_->table();
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    // Ranges come in the order they were selected, so sorting gives the shown order, and unique
    // needs sorted input to remove repeats.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        const int visible = tableModel_->visibleRowOf(row);
        if (const RowId id = visible < 0 ? kNoRow : table.rowIdAt(visible); id != kNoRow)
            ids.push_back(id);
    }
    if (ids.empty())
        if (const RowId current = table.currentRowId(); current != kNoRow)
            ids.push_back(current);
    return ids;
}

// Keeps selectedIds_ in step with the selection. A model reset clears the selection model without
// this notification, which is why the remembered identities outlive it and restoreSelection can
// use them.
void DBGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (!restoringSelection_ && isMultiSelection())
        rememberSelection();
}

void DBGrid::rememberSelection() {
    // A selection of one row follows the cursor anyway; only more is worth keeping.
    if (selectedRowCount() > 1)
        selectedIds_ = selectedRowIds();
    else
        selectedIds_.clear();
}

// After a reset the same rows are selected again where they are now, those the filter
// still shows.
void DBGrid::restoreSelection() {
    if (!tableModel_ || selectedIds_.size() < 2 || !isMultiSelection())
        return;
    const Table& table = tableModel_->table();
    std::vector<int> rows;
    rows.reserve(selectedIds_.size());
    for (RowId id : selectedIds_)
        if (const int visible = table.visibleIndexOfRow(id); visible >= 0)
            rows.push_back(tableModel_->rowOfVisible(visible));
    // The identities are in the shown order of the time they were remembered. A new sort order can
    // mix them up, and the run search below needs ascending rows.
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = model()->columnCount() - 1;
    // Neighbouring rows are joined into one range: rows 3, 4, 5 and 9 become the ranges 3 to 5 and
    // 9 to 9. The next search starts after the end of the last run.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.append(
            QItemSelectionRange(model()->index(rows[i], 0), model()->index(rows[j], lastColumn)));
        i = j + 1;
    }
    // Without the guard selectionChanged would overwrite selectedIds_ with the rows shown now.
    // With it, identities that are not shown stay in the list as long as at least two others were
    // found.
    QScopedValueRollback guard(restoringSelection_, true);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (rows.size() < 2)
        selectedIds_.clear();
}

// The cursor moved by itself onto a row of a kept selection of several rows: the
// selection stays and only the current row changes.
bool DBGrid::keepsSelectionWith(int row) const {
    return isMultiSelection() && selectedIds_.size() > 1 &&
           selectionModel()->isRowSelected(row, {});
}

// ---------------------------------------------------------------- dragging

bool DBGrid::startBlockDrag(QMouseEvent* event) {
    // A press that fails any test returns false before any state is changed. Shift and Ctrl are
    // excluded because they alter an extended selection, and a single selected row is left to the
    // one-row drag.
    if (!blockDragEnabled_ || !tableModel_ || event->button() != Qt::LeftButton ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0 ||
        selectedRowCount() < 2)
        return false;
    const QModelIndex under = indexAt(event->position().toPoint());
    if (!under.isValid() || !selectionModel()->isRowSelected(under.row(), {}))
        return false;
    blockDrag_ = {true, false, under.row(), -1, event->position().toPoint()};
    // Clearing pressRow_ keeps the one-row drag out of the way: followPointer and
    // draggedToAnotherRow both take a row of 0 or more as a sign of it.
    pressRow_ = -1;
    setFocus(Qt::MouseFocusReason);
    // The pressed row becomes current; the selection stays as it is.
    selectionModel()->setCurrentIndex(model()->index(under.row(), defaultColumn()),
                                      QItemSelectionModel::NoUpdate);
    event->accept();
    return true;
}

// The position is first clamped to the viewport, so a pointer beyond an edge still finds a row: in
// a viewport 400 pixels high, y = -30 becomes 0 and y = 520 becomes 399. The result is -1 only for
// a grid without rows.
int DBGrid::rowNearPointer(const QPoint& at) const {
    if (!model() || model()->rowCount() == 0)
        return -1;
    const int y = std::clamp(at.y(), 0, std::max(0, viewport()->height() - 1));
    const int row = rowAt(y);
    if (row >= 0)
        return row;
    // Below the last row: the last row.
    return y < 0 ? rowAt(0) : model()->rowCount() - 1;
}

// Handles one pointer position for both kinds of drag. Leaving the grid is tested first, then edge
// scrolling is switched, and then either the block's drop row or the current row is updated.
// autoScrollStep calls it again with the stored position, so it must also work when the mouse has
// not moved.
void DBGrid::followPointer(const QPoint& at) {
    pointer_ = at;
    const bool dragging =
        (blockDrag_.active && blockDrag_.moved) || (pressRow_ >= 0 && !dragCancelled_);
    if (dragging && dragsOutAt && dragsOutAt(viewport()->mapToGlobal(at)))
        return dragOut();
    const bool nearEdge = at.y() < kScrollMargin || at.y() >= viewport()->height() - kScrollMargin;
    if (blockDrag_.active || (pressRow_ >= 0 && !dragCancelled_)) {
        // The timer is started only when idle, since starting a running QTimer begins its interval
        // anew and steady mouse movement would keep putting off the next step.
        if (nearEdge && !autoScroll_->isActive())
            autoScroll_->start();
        else if (!nearEdge)
            autoScroll_->stop();
    }
    if (blockDrag_.active) {
        // Until the pointer has gone far enough the press still counts as a click. With a drag
        // distance of 10, a move of 6 right and 3 down gives 9 and changes nothing. Once moved is
        // set, coming back does not undo it.
        if (!blockDrag_.moved &&
            (at - blockDrag_.pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        blockDrag_.moved = true;
        const int row = rowNearPointer(at);
        const bool refused = dropRefusal && !dropRefusal().isEmpty();
        // A drop row of -1 means that letting go moves nothing: drops are refused, there is no
        // row, or the pointer is over the block itself.
        const int drop = refused || row < 0 || selectionModel()->isRowSelected(row, {}) ? -1 : row;
        viewport()->setCursor(refused ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
        if (drop != blockDrag_.dropRow) {
            blockDrag_.dropRow = drop;
            viewport()->update();
        }
        return;
    }
    if (pressRow_ < 0 || dragCancelled_)
        return;
    const int row = rowNearPointer(at);
    if (row >= 0 && row != currentIndex().row())
        selectionModel()->setCurrentIndex(
            model()->index(row, defaultColumn()),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Rows per step grow with the square of the distance past the edge: a few rows a second
// at the edge, thousands a second a hand's width beyond it.
void DBGrid::autoScrollStep() {
    // The timer stops itself here once the button is up and neither kind of drag is left.
    if (!(QApplication::mouseButtons() & Qt::LeftButton) && !blockDrag_.active && pressRow_ < 0) {
        autoScroll_->stop();
        return;
    }
    const int height = viewport()->height();
    int distance = 0;
    // Negative distances scroll up, positive ones down. At a height of 400, y = 10 gives -6 and y
    // = 384 gives 1; the added 1 keeps the first pixel of the lower margin from counting as 0,
    // which would stop the timer.
    if (pointer_.y() < kScrollMargin)
        distance = pointer_.y() - kScrollMargin;
    else if (pointer_.y() >= height - kScrollMargin)
        distance = pointer_.y() - (height - kScrollMargin) + 1;
    if (distance == 0) {
        autoScroll_->stop();
        return;
    }
    const int magnitude = std::abs(distance);
    // A distance of 6 gives 36 / 256 = 0, raised to 1 row; 64 gives 16 rows and 160 gives 100.
    const int rows = std::max(1, magnitude * magnitude / 256);
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    // Per-item scrolling counts rows; per-pixel scrolling counts pixels.
    const int step = verticalScrollMode() == QAbstractItemView::ScrollPerItem
                         ? rows
                         : rows * std::max(1, verticalHeader()->defaultSectionSize());
    bar->setValue(before + (distance < 0 ? -step : step));
    // Scrolling puts another row under a resting pointer, so the drag is brought up to date. At
    // the end of the scroll range the value stays the same and there is nothing to follow.
    if (bar->value() != before)
        followPointer(pointer_);
}

void DBGrid::finishBlockDrag(bool dropped) {
    // The state is copied and reset before any signal goes out, so a connected slot already sees
    // isBlockDragging as false and a repaint draws no insertion line.
    const BlockDrag drag = blockDrag_;
    blockDrag_ = {};
    viewport()->unsetCursor();
    viewport()->update();
    if (!drag.moved) {
        // A plain click on a row of the selection selects that row alone.
        if (dropped && drag.pressRow >= 0 && drag.pressRow < model()->rowCount()) {
            selectionModel()->setCurrentIndex(
                model()->index(drag.pressRow, defaultColumn()),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            emit pressed();
            emit released();
        }
        return;
    }
    if (!dropped)
        return;
    // The refusal is asked for again at the drop, and before dropRow is looked at: followPointer
    // sets dropRow to -1 while drops are refused, so the other order would swallow the reason.
    if (dropRefusal)
        if (const QString reason = dropRefusal(); !reason.isEmpty()) {
            emit dropRefused(reason);
            return;
        }
    if (drag.dropRow < 0 || !tableModel_)
        return;
    const int visible = tableModel_->visibleRowOf(drag.dropRow);
    if (const RowId target = visible < 0 ? kNoRow : tableModel_->table().rowIdAt(visible);
        target != kNoRow)
        emit blockDropped(target);
}

// A block drag changed no selection, so dropping its state is enough. A one-row drag has already
// moved the current row and has to be put back; pressRow_ stays set, and dragCancelled_ stops
// followPointer from moving the row again.
void DBGrid::cancelDrag() {
    autoScroll_->stop();
    if (blockDrag_.active) {
        blockDrag_ = {};
        viewport()->unsetCursor();
        viewport()->update();
        return;
    }
    // One row: back where it was pressed, so that the release moves nothing.
    dragCancelled_ = true;
    if (pressRow_ >= 0 && model() && pressRow_ < model()->rowCount())
        selectionModel()->setCurrentIndex(
            model()->index(pressRow_, defaultColumn()),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DBGrid::dragOut() {
    cancelDrag();  // one row goes back where it was pressed
    // Read after cancelDrag, so a one-row drag yields the row that was pressed rather than the
    // last one passed over.
    const std::vector<RowId> rows = selectedRowIds();
    // Both are reset before exec, which returns only when the drag has ended; no press is pending
    // in the grid from here on.
    pressRow_ = -1;
    dragCancelled_ = false;
    if (rows.empty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(channelDragData(rows));
    drag->exec(Qt::CopyAction);
}

void DBGrid::setChannelDrops(bool enabled, bool onRows) {
    channelDrops_ = enabled;
    channelDropsOnRows_ = onRows;
    setAcceptDrops(enabled);
    // The viewport lies over the rows and is the widget under the pointer, so it needs the flag as
    // well as the grid.
    viewport()->setAcceptDrops(enabled);
}

void DBGrid::showChannelDrop(int row) {
    if (row != channelDropRow_) {
        channelDropRow_ = row;
        viewport()->update();
    }
}

void DBGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (!channelDrops_ || !draggedChannels(event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
}

void DBGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (!channelDrops_ || !draggedChannels(event->mimeData()))
        return event->ignore();
    const int row = rowAt(event->position().toPoint().y());
    // Below the last row rowAt gives -1. Between rows that is a valid place, after the last row;
    // in the on-rows mode there is nothing to drop on, so the mark goes and the move is refused.
    if (channelDropsOnRows_ && row < 0) {
        showChannelDrop(-2);
        return event->ignore();
    }
    showChannelDrop(row);
    event->acceptProposedAction();
}

void DBGrid::dragLeaveEvent(QDragLeaveEvent*) {
    showChannelDrop(-2);
}

void DBGrid::dropEvent(QDropEvent* event) {
    // The mark is removed first, so that it also disappears when the drop is refused below.
    showChannelDrop(-2);
    const std::optional<std::vector<RowId>> rows = draggedChannels(event->mimeData());
    const int row = rowAt(event->position().toPoint().y());
    if (!channelDrops_ || !rows || (channelDropsOnRows_ && row < 0))
        return event->ignore();
    event->acceptProposedAction();
    emit channelsDropped(*rows, row);
}

void DBGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!emptyText_.isEmpty() && (!model() || model()->rowCount() == 0)) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Active, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12),
                         Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
    }
    if (channelDropRow_ > -2 && model()) {
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        if (channelDropsOnRows_ && channelDropRow_ >= 0) {
            painter.drawRect(0, rowViewportPosition(channelDropRow_), viewport()->width() - 1,
                             rowHeight(channelDropRow_) - 1);
        } else {
            // The channels go before the row under the pointer, or after the last one.
            const int last = model()->rowCount() - 1;
            // The line sits on the top edge of the target row, on the bottom edge of the last row
            // for -1, or near the top of a grid without rows.
            const int y = channelDropRow_ >= 0 ? rowViewportPosition(channelDropRow_)
                          : last >= 0          ? rowViewportPosition(last) + rowHeight(last) - 1
                                               : 1;
            painter.drawLine(0, y, viewport()->width(), y);
        }
    }
    if (!blockDrag_.active || blockDrag_.dropRow < 0)
        return;
    // The line is drawn where the block will land: below a row under the block, above
    // a row over it.
    int firstSelected = model()->rowCount();
    for (const QItemSelectionRange& range : selectionModel()->selection())
        firstSelected = std::min(firstSelected, range.top());
    // The first selected row decides the side. With rows 3 and 5 selected, a drop row of 8 or 4
    // gets the line at its bottom edge, and a drop row of 1 at its top edge.
    const bool below = blockDrag_.dropRow > firstSelected;
    const int top = rowViewportPosition(blockDrag_.dropRow);
    const int y = below ? top + rowHeight(blockDrag_.dropRow) - 1 : top;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

}  // namespace mivora
