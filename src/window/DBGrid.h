#pragma once

#include "database/TableObserver.h"
#include "window/SortMarkerHeader.h"

#include <QElapsedTimer>
#include <QTableView>

#include <functional>
#include <vector>

class QTimer;

namespace mivora {

class TableModel;
class RowIndicatorHeader;

// A grid bound to a table, behaving as a database grid: its current row is the table's
// current record in both directions, typed text searches the current column, F2, Enter
// or a double click edit the cell, Esc drops a record's pending changes, and the current
// row follows the pointer while a mouse button is held.
class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(const QString& objectName, QWidget* parent = nullptr);

    void setTableModel(TableModel* model);
    TableModel* tableModel() const { return tableModel_; }
    SortMarkerHeader* titles() const { return titles_; }

    // Column widths in pixels as designed. A wider grid widens them in proportion to fill
    // its width; a narrower one keeps them and scrolls. No column is narrower than its
    // title.
    void setDesignWidths(std::vector<int> widths);
    const std::vector<int>& designWidths() const { return designWidths_; }
    void setTitlesCentred(bool centred);
    // Drawn in the middle of the grid while it has no rows (empty: nothing).
    void setEmptyText(const QString& text);
    const QString& emptyText() const { return emptyText_; }
    void setRowSizing(bool allowed);

    // An open cell editor writes its text into the record (Save does this first).
    void commitOpenEditor();
    // An open cell editor is closed without writing.
    void discardOpenEditor();
    void fitColumns();
    // Pixels each column needs to show the widest text it holds now (bold, as rows in use
    // are).
    std::vector<int> contentWidths() const;
    int contentWidth(int column) const;
    // Selects the table's current row and scrolls it into view, also while a mouse
    // button is held (after a drag).
    void revealCurrentRow();
    bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
    void keyboardSearch(const QString& search) override;

    // --- many rows at once (DBGridSelection.cpp). Extended whole-row selection, kept by
    // row identity: it survives resets, sorting and moves; rows a filter hides drop out.
    void setMultiSelection(bool enabled);
    bool isMultiSelection() const {
        return selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    // The selected rows in shown order; the current row when no row is selected.
    std::vector<RowId> selectedRowIds() const;
    int selectedRowCount() const;
    // A press on a row of a selection of several rows drags the whole selection; the
    // drop lands next to the row under the pointer. While refusal gives a text, drops are
    // refused with it.
    void setBlockDrag(bool enabled) { blockDragEnabled_ = enabled; }
    std::function<QString()> dropRefusal;
    bool isBlockDragging() const { return blockDrag_.active; }
    // The visible row the block would land next to, -1 while there is none.
    int blockDropRow() const { return blockDrag_.active ? blockDrag_.dropRow : -1; }
    // Ctrl+Up, Ctrl+Down, Ctrl+Home and Ctrl+End ask to move the selected rows
    // (rowStepRequested with 0 up, 1 down, 2 top, 3 bottom) instead of moving the cursor.
    void setRowSteps(bool enabled) { rowSteps_ = enabled; }
    // A row or block drag whose pointer reaches a place this says yes to leaves the grid:
    // the rows go out as dragged channels (to a favourite group).
    std::function<bool(const QPoint& globalPos)> dragsOutAt;
    // Dragged channels may be dropped here: on a row (onRows) or between rows.
    void setChannelDrops(bool enabled, bool onRows);
    // A press on one row and a release on another: a single-row drag.
    bool draggedToAnotherRow() const { return pressRow_ >= 0 && currentIndex().row() != pressRow_; }

signals:
    void pressed();
    void released();
    void keyReleased();
    void titleClicked(int column);
    void insertRequested();
    // Down on the last row.
    void appendRequested();
    // Del or Ctrl+Del where no menu item takes it.
    void deleteRequested();
    void rowStepRequested(int step);
    // Dragged channels were let go over this model row (-1: below the last row).
    void channelsDropped(const std::vector<mivora::RowId>& services, int row);
    // A dragged selection was let go over this row (its identity).
    void blockDropped(mivora::RowId target);
    // A drag was let go where drops are refused, with the reason.
    void dropRefused(const QString& reason);
    // A typed time or date was not taken; hint names the accepted form.
    void inputRefused(const QString& hint);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A cell whose text is cut shows it whole as its tooltip.
    bool viewportEvent(QEvent* event) override;
    // Without focus the current row is drawn in the inactive highlight.
    void changeEvent(QEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void showCurrentRow(int row);
    void userResizedColumn(int column, int oldSize, int newSize);
    void userResizedRow(int row, int oldSize, int newSize);
    int defaultColumn() const;
    // DBGridSelection.cpp
    void rememberSelection();
    void restoreSelection();
    bool keepsSelectionWith(int row) const;
    bool startBlockDrag(QMouseEvent* event);
    void followPointer(const QPoint& at);
    void autoScrollStep();
    void finishBlockDrag(bool dropped);
    void cancelDrag();
    int rowNearPointer(const QPoint& at) const;
    void dragOut();
    void showChannelDrop(int row);

    TableModel* tableModel_ = nullptr;
    SortMarkerHeader* titles_ = nullptr;
    RowIndicatorHeader* indicator_ = nullptr;
    std::vector<int> designWidths_;
    QString emptyText_;
    bool settingPalette_ = false;
    void showInactiveHighlight();
    bool syncing_ = false;
    bool fitting_ = false;
    QString searchText_;
    QElapsedTimer searchTimer_;

    std::vector<RowId> selectedIds_;  // as last selected, for after a reset
    bool restoringSelection_ = false;
    bool followingUser_ = false;
    bool blockDragEnabled_ = false;
    bool rowSteps_ = false;
    bool channelDrops_ = false;
    bool channelDropsOnRows_ = false;
    int channelDropRow_ = -2;  // -2: no drop shown; -1: below the last row
    struct BlockDrag {
        bool active = false;
        bool moved = false;
        int pressRow = -1;
        int dropRow = -1;
        QPoint pressAt;
    } blockDrag_;
    int pressRow_ = -1;  // the row of a left press, until its release
    bool dragCancelled_ = false;
    QPoint pointer_;
    QTimer* autoScroll_ = nullptr;
};

}  // namespace mivora
