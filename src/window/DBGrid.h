#pragma once

#include "window/SortMarkerHeader.h"

#include <QElapsedTimer>
#include <QTableView>

#include <vector>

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

    // Column widths in pixels as designed; the grid scales them to fill its width.
    void setDesignWidths(std::vector<int> widths);
    const std::vector<int>& designWidths() const { return designWidths_; }
    void setTitlesCentred(bool centred);
    void setRowSizing(bool allowed);

    // An open cell editor writes its text into the record (Save does this first).
    void commitOpenEditor();
    // An open cell editor is closed without writing.
    void discardOpenEditor();
    void fitColumns();
    // Selects the table's current row and scrolls it into view, also while a mouse
    // button is held (after a drag).
    void revealCurrentRow();
    bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
    void keyboardSearch(const QString& search) override;

signals:
    void pressed();
    void released();
    void keyReleased();
    void titleClicked(int column);
    void insertRequested();
    // Down on the last row.
    void appendRequested();
    // Ctrl+Del where no menu item takes it.
    void deleteRequested();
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

private:
    void showCurrentRow(int row);
    void userResizedColumn(int column, int oldSize, int newSize);
    void userResizedRow(int row, int oldSize, int newSize);
    int defaultColumn() const;

    TableModel* tableModel_ = nullptr;
    SortMarkerHeader* titles_ = nullptr;
    RowIndicatorHeader* indicator_ = nullptr;
    std::vector<int> designWidths_;
    bool syncing_ = false;
    bool fitting_ = false;
    QString searchText_;
    QElapsedTimer searchTimer_;
};

}  // namespace mivora
