/*
 * A table view that follows the cursor of a TableModel and moves it in turn. A click or key
 * reaches currentChanged(), which moves the model's cursor; a cursor moved elsewhere comes back
 * through showCurrentRow(), which moves the selection. The flags syncing_ and followingUser_ keep
 * these two paths from answering each other, as fitting_ does for column and row sizes and
 * settingPalette_ for colours. Column widths start from designWidths_ and are spread over the
 * viewport by fitColumns(). Keys that change records are only emitted as requests, apart from
 * cancelling an edit. setTableModel() has to run before columns can be fitted.
 */
#include "window/DBGrid.h"

#include "window/GridDelegate.h"
#include "window/RowIndicatorHeader.h"
#include "window/TableModel.h"
#include "window/TextWidths.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace mivora {

DBGrid::DBGrid(const QString& objectName, QWidget* parent) : QTableView(parent) {
    setObjectName(objectName);
    titles_ = new SortMarkerHeader(this);
    setHorizontalHeader(titles_);
    indicator_ = new RowIndicatorHeader(this);
    setVerticalHeader(indicator_);
    // Row heights stay fixed until setRowSizing() allows dragging.
    indicator_->setSectionResizeMode(QHeaderView::Fixed);
    indicator_->setDefaultSectionSize(fontMetrics().height() + 6);
    titles_->setSectionResizeMode(QHeaderView::Interactive);
    titles_->setDefaultAlignment(Qt::AlignCenter);
    titles_->setStretchLastSection(false);
    // The same 8 pixels are the lowest floor in fitColumns(), so the header does not override a
    // width worked out there.
    titles_->setMinimumSectionSize(8);
    auto* delegate = new GridDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &GridDelegate::inputRefused, this, &DBGrid::inputRefused);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    showInactiveHighlight();
    setWordWrap(false);
    // Tab leaves the grid for the next control instead of walking through the cells.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    // Drags scroll by a speed of their own, growing with the distance past the edge.
    setAutoScroll(false);
    autoScroll_ = new QTimer(this);
    // While it runs, the timer makes about 50 scroll steps a second.
    autoScroll_->setInterval(20);
    connect(autoScroll_, &QTimer::timeout, this, &DBGrid::autoScrollStep);
    connect(titles_, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    // This signal also comes when the code sets a width. userResizedColumn() tells the two apart
    // by fitting_.
    connect(titles_, &QHeaderView::sectionResized, this, &DBGrid::userResizedColumn);
    // A title that changes (a language, a sort marker) may need a wider column.
    connect(titles_, &SortMarkerHeader::markersChanged, this, &DBGrid::fitColumns);
}

// The model must not be null and its columns must be ready, since their widths are read here.
void DBGrid::setTableModel(TableModel* model) {
    tableModel_ = model;
    setModel(model);
    indicator_->setTableModel(model);
    connect(model, &TableModel::currentRowChanged, this, &DBGrid::showCurrentRow);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &DBGrid::fitColumns);
    // Connected after setModel(), so the view's own handling of a reset, which drops the
    // selection, runs first and the selection is restored after it.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        restoreSelection();
        fitColumns();
    });
    std::vector<int> widths;
    for (const DBGridColumn& column : model->columns()) {
        int width = column.width;
        // A column without a width of its own takes its field's width in characters. Failing that,
        // a text field takes its size up to 20 characters and other types take 10. A text field of
        // size 40 thus gets 20 characters; at 7 pixels each that is 20 * 7 + 8 = 148.
        if (width <= 0) {
            int chars = column.field->def().width;
            if (chars <= 0)
                chars = column.field->type() == FieldType::Text ? std::min(column.field->size(), 20)
                                                                : 10;
            width = chars * fontMetrics().averageCharWidth() + 8;
        }
        widths.push_back(width);
    }
    setDesignWidths(std::move(widths));
    showCurrentRow(model->currentRow());
}

// One width per model column, in the same order, hidden columns included. fitColumns() uses the
// index in this list to look up the model's column, so it must not be longer than the columns.
void DBGrid::setDesignWidths(std::vector<int> widths) {
    designWidths_ = std::move(widths);
    fitColumns();
}

void DBGrid::showInactiveHighlight() {
    // Styles such as Fusion give an unfocused view the focused highlight, so nobody sees
    // which grid the keys go to: the inactive one is the highlight faded into the base.
    QPalette shown = palette();
    // The colours come from the application's palette, not from the grid's own, so a new theme is
    // picked up and repeated calls do not fade the colour further.
    const QPalette from = QApplication::palette(this);
    const QColor highlight = from.color(QPalette::Active, QPalette::Highlight);
    const QColor base = from.color(QPalette::Active, QPalette::Base);
    QColor faded;
    // One part highlight to two parts base: a channel of 0 over a base of 255 becomes (0 + 510) /
    // 3 = 170.
    faded.setRgb((highlight.red() + 2 * base.red()) / 3, (highlight.green() + 2 * base.green()) / 3,
                 (highlight.blue() + 2 * base.blue()) / 3);
    shown.setColor(QPalette::Inactive, QPalette::Highlight, faded);
    shown.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   from.color(QPalette::Active, QPalette::Text));
    // setPalette() raises a PaletteChange event at once. Without the guard, changeEvent() would
    // call this method again without end.
    QScopedValueRollback guard(settingPalette_, true);
    setPalette(shown);
}

void DBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !settingPalette_)
        showInactiveHighlight();
}

void DBGrid::initViewItemOption(QStyleOptionViewItem* option) const {
    QTableView::initViewItemOption(option);
    // The active colours only while the keys go here (to the grid or its cell editor).
    const QWidget* focus = QApplication::focusWidget();
    // Clearing the flag makes the style draw with the inactive colours set in
    // showInactiveHighlight(). A cell editor is a descendant of the grid, so the row stays in
    // active colours during an edit.
    if (!focus || (focus != this && !isAncestorOf(focus)))
        option->state &= ~QStyle::State_Active;
}

void DBGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Cell colours depend on where the focus is, so the cells are repainted when it comes and
    // again when it goes.
    viewport()->update();
}

void DBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void DBGrid::setEmptyText(const QString& text) {
    emptyText_ = text;
    viewport()->update();
}

void DBGrid::setTitlesCentred(bool centred) {
    titles_->setDefaultAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void DBGrid::setRowSizing(bool allowed) {
    indicator_->setSectionResizeMode(allowed ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Dropping the old connection first means that repeated calls with true leave just one.
    disconnect(indicator_, &QHeaderView::sectionResized, this, &DBGrid::userResizedRow);
    if (allowed)
        connect(indicator_, &QHeaderView::sectionResized, this, &DBGrid::userResizedRow);
}

void DBGrid::userResizedRow(int, int, int newSize) {
    if (fitting_)
        return;
    // Changing the height of the other rows reports sectionResized again; the guard turns those
    // calls away.
    QScopedValueRollback guard(fitting_, true);
    // Every row takes the height the user dragged one row to.
    indicator_->setDefaultSectionSize(newSize);
    indicator_->resizeSections(QHeaderView::Fixed);
    indicator_->setSectionResizeMode(QHeaderView::Interactive);
}

// Works from designWidths_ rather than from the widths on screen, so repeated calls do not build
// up rounding errors or growth.
void DBGrid::fitColumns() {
    if (!tableModel_ || designWidths_.empty())
        return;
    // Each setColumnWidth() below reports a resize, which would otherwise be taken for a drag and
    // overwrite the design widths.
    QScopedValueRollback guard(fitting_, true);
    const int count = static_cast<int>(designWidths_.size());
    // Each column's floor: its design width, its title, its own minimum.
    std::vector<int> widths(designWidths_.size(), 0);
    int fixed = 0;
    int scalable = 0;
    for (int c = 0; c < count; ++c) {
        if (isColumnHidden(c))
            continue;
        const auto i = static_cast<std::size_t>(c);
        const DBGridColumn& column = tableModel_->columns()[i];
        widths[i] = std::max({designWidths_[i], column.minimumWidth, titles_->titleWidth(c), 8});
        (column.fixedWidth ? fixed : scalable) += widths[i];
    }
    // Room left over widens the scalable columns in proportion; the rounding rest goes to
    // the last of them, so the columns end at the edge.
    const int available = std::max(viewport()->width(), 40);
    // Negative when the floors need more than the viewport. Nothing is shrunk then: the columns
    // keep their floors and the horizontal scroll bar takes over.
    const int extra = available - fixed - scalable;
    int given = 0;
    int last = -1;
    for (int c = 0; c < count; ++c) {
        if (isColumnHidden(c))
            continue;
        const auto i = static_cast<std::size_t>(c);
        if (extra > 0 && scalable > 0 && !tableModel_->columns()[i].fixedWidth) {
            // Each share follows the column's floor. With 500 pixels, a fixed column of 100 and
            // scalable ones of 100 and 200, extra is 100 and the shares are 33 and 66. The product
            // is taken in 64 bits so it cannot overflow int.
            const int more = static_cast<int>(static_cast<long long>(extra) * widths[i] / scalable);
            widths[i] += more;
            given += more;
            last = c;
        }
    }
    // In that example one pixel is left over and the last column ends at 267. If all visible
    // columns are fixed, last stays -1 and the free room remains at the right.
    if (last >= 0)
        widths[static_cast<std::size_t>(last)] += extra - given;
    for (int c = 0; c < count; ++c)
        if (!isColumnHidden(c))
            setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

// Tooltips are handled entirely here: a cell shows its full text only when the column is too
// narrow for it.
bool DBGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    QFont bold = font();
    bold.setBold(true);
    // Text is measured in bold with the delegate's margins, as contentWidth() does, which adds 6
    // pixels more.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    if (!text.isEmpty() &&
        QFontMetrics(bold).horizontalAdvance(text) + margins > visualRect(index).width()) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    } else {
        // Hides a tip left over from another cell when this one fits, is empty or lies outside the
        // rows.
        QToolTip::hideText();
    }
    return true;
}

std::vector<int> DBGrid::contentWidths() const {
    std::vector<int> result;
    // Hidden columns are counted too, so a position in the result is a column number. Without a
    // model the result is empty.
    if (tableModel_)
        for (int c = 0; c < static_cast<int>(tableModel_->columns().size()); ++c)
            result.push_back(contentWidth(c));
    return result;
}

int DBGrid::contentWidth(int column) const {
    if (!tableModel_ || column < 0 || column >= static_cast<int>(tableModel_->columns().size()))
        return 0;
    // The delegate's text margins on both sides, and a little air.
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    const DBGridColumn& shown = tableModel_->columns()[static_cast<std::size_t>(column)];
    // Boolean and image columns are sized by the style's check indicator, as the length of their
    // text says nothing about what is drawn.
    if (shown.field->type() == FieldType::Boolean || !shown.images.empty())
        return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + margins;
    QFont bold = font();
    bold.setBold(true);
    TextWidths widths(bold);
    int widest = 0;
    // Reads the text of every row, so the cost grows with the table. The one TextWidths object
    // serves the whole column.
    for (int row = 0, rows = tableModel_->rowCount(); row < rows; ++row)
        widest = std::max(widest, widths.width(tableModel_->index(row, column).data().toString()));
    return widest + margins;
}

void DBGrid::userResizedColumn(int column, int, int newSize) {
    if (fitting_ || column < 0 || column >= static_cast<int>(designWidths_.size()))
        return;
    // The dragged column keeps its new share; the others give way.
    int total = 0;
    for (int c = 0; c < static_cast<int>(designWidths_.size()); ++c)
        if (!isColumnHidden(c))
            total += columnWidth(c);
    const int available = std::max(viewport()->width(), 40);
    // The widths on screen become the new design widths, so a later resize of the window starts
    // from what the user set.
    for (int c = 0; c < static_cast<int>(designWidths_.size()); ++c)
        designWidths_[static_cast<std::size_t>(c)] = c == column ? newSize : columnWidth(c);
    // Two scalable columns dragged to 150 and 200 in a viewport of 400 leave 50 pixels, which
    // fitColumns() splits in proportion to give 171 and 229, if no title or minimum asks for more.
    // When the total already fits, nothing is moved.
    if (total != available)
        fitColumns();
}

void DBGrid::resizeEvent(QResizeEvent* event) {
    // The base class goes first, so that its own layout is done when the columns are fitted to the
    // viewport.
    QTableView::resizeEvent(event);
    fitColumns();
}

// The column to keep when only the row changes: the current one, or else the first visible one.
// keyboardSearch() looks in the same column.
int DBGrid::defaultColumn() const {
    if (currentIndex().isValid())
        return currentIndex().column();
    for (int c = 0; c < (model() ? model()->columnCount() : 0); ++c)
        if (!isColumnHidden(c))
            return c;
    return 0;
}

void DBGrid::showCurrentRow(int row) {
    // Marks the selection changes below as coming from the model, so currentChanged() does not
    // send the cursor back to it.
    QScopedValueRollback guard(syncing_, true);
    // The open editor belongs to the row being left. Its text is dropped rather than kept open
    // over a cursor that now stands on another record.
    if (state() == QAbstractItemView::EditingState && currentIndex().row() != row)
        discardOpenEditor();
    if (followingUser_) {
        // The user's click or key moved the cursor: the selection is theirs.
    } else if (row < 0 || !model() || row >= model()->rowCount()) {
        // With no current record the current index is cleared as well as the selection.
        selectionModel()->clear();
    } else if (currentIndex().row() != row || !selectionModel()->isRowSelected(row, {})) {
        const QModelIndex target = model()->index(row, defaultColumn());
        // When keepsSelectionWith() accepts the row, only the current index moves and the selected
        // rows stay as they are; otherwise the row becomes the sole selection.
        selectionModel()->setCurrentIndex(
            target, keepsSelectionWith(row)
                        ? QItemSelectionModel::NoUpdate
                        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // While the left button is down the view is not scrolled from here, so the rows do not
        // shift under the pointer.
        if (!(QApplication::mouseButtons() & Qt::LeftButton))
            scrollTo(target);
    }
    indicator_->viewport()->update();
}

// Unlike showCurrentRow(), this scrolls even when the row is already current or a mouse button is
// held. A row that is already in view does not move.
void DBGrid::revealCurrentRow() {
    if (!tableModel_)
        return;
    const int row = tableModel_->currentRow();
    if (row < 0 || row >= model()->rowCount())
        return;
    QScopedValueRollback guard(syncing_, true);
    const QModelIndex target = model()->index(row, defaultColumn());
    if (currentIndex().row() != row || !selectionModel()->isRowSelected(row, {}))
        selectionModel()->setCurrentIndex(
            target, keepsSelectionWith(row)
                        ? QItemSelectionModel::NoUpdate
                        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target, QAbstractItemView::EnsureVisible);
    indicator_->viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    indicator_->viewport()->update();
    // Stops here when the change came from showCurrentRow() or revealCurrentRow(), since the
    // model's cursor is already there.
    if (syncing_ || !tableModel_ || !current.isValid())
        return;
    // Moving to another column of the same row is no cursor move for the model.
    if (previous.isValid() && previous.row() == current.row())
        return;
    if (current.row() != tableModel_->currentRow()) {
        // If the model reports the new row during this call, showCurrentRow() sees the flag and
        // leaves the selection as the user's click or key made it.
        QScopedValueRollback following(followingUser_, true);
        tableModel_->moveCursorTo(current.row());
    }
}

void DBGrid::commitOpenEditor() {
    if (state() != QAbstractItemView::EditingState)
        return;
    // The editor is found through the current index. Its value has to be committed before it is
    // closed, because closing alone writes nothing.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DBGrid::discardOpenEditor() {
    if (state() != QAbstractItemView::EditingState)
        return;
    // Closes the editor without commitData(), so the typed text does not reach the model.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    const bool editing = state() == QAbstractItemView::EditingState;
    // Keys on the numeric keypad carry an extra modifier; with it removed they match the same
    // shortcuts as the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift+F10 opens the context menu at the current cell, as the menu key does.
    if (!editing && event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        const QRect cell = currentIndex().isValid() ? visualRect(currentIndex()) : QRect();
        // With no current cell, or one without a visible rectangle, the menu opens near the top
        // left corner.
        const QPoint at = cell.isValid() ? cell.center() : QPoint(4, 4);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport(), &menu);
        event->accept();
        return;
    }
    // Tested before the Escape case below, so the first Escape during a drag ends the drag and
    // leaves a record being edited alone.
    if (event->key() == Qt::Key_Escape && (blockDrag_.active || pressRow_ >= 0)) {
        cancelDrag();
        event->accept();
        return;
    }
    if (!editing && tableModel_ && rowSteps_ && mods == Qt::ControlModifier) {
        // The position in this list is the step sent out: 0 up, 1 down, 2 to the start, 3 to the
        // end. It works only when rowSteps_ is set; otherwise these keys go on to the base class.
        static constexpr int kStepKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
        for (int step = 0; step < 4; ++step)
            if (event->key() == kStepKeys[step]) {
                emit rowStepRequested(step);
                event->accept();
                return;
            }
    }
    if (!editing && tableModel_) {
        switch (event->key()) {
            case Qt::Key_Escape:
                // Escape is taken only while the table is editing a record. Otherwise it passes to
                // the base class and can go on to the window.
                if (mods == Qt::NoModifier && tableModel_->table().isEditing()) {
                    tableModel_->cancelEdit();
                    event->accept();
                    return;
                }
                break;
            case Qt::Key_Insert:
                if (mods == Qt::NoModifier) {
                    emit insertRequested();
                    event->accept();
                    return;
                }
                break;
            case Qt::Key_Delete:
                if (mods == Qt::ControlModifier || mods == Qt::NoModifier) {
                    emit deleteRequested();
                    event->accept();
                    return;
                }
                break;
            case Qt::Key_Down:
                // Down on the last row asks for a new record. An empty table has no last row, so
                // there the key does not append.
                if (mods == Qt::NoModifier && model() && model()->rowCount() > 0 &&
                    currentIndex().row() == model()->rowCount() - 1) {
                    // An untouched new record at the end is not followed by another.
                    const bool untouchedNew = tableModel_->table().state() == TableState::Insert &&
                                              !tableModel_->insertModified();
                    if (!untouchedNew)
                        emit appendRequested();
                    // The key is taken even when no record is requested, so the cursor stays on
                    // the new one.
                    event->accept();
                    return;
                }
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter opens the editor on a cell that may be edited; on a read-only cell it goes
                // to the base class.
                if (currentIndex().isValid() &&
                    (model()->flags(currentIndex()) & Qt::ItemIsEditable)) {
                    edit(currentIndex());
                    event->accept();
                    return;
                }
                break;
            default:
                break;
        }
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::keyReleaseEvent(QKeyEvent* event) {
    QTableView::keyReleaseEvent(event);
    // A held key sends a release with each repeat. Only the real one is reported, so listeners can
    // wait until the user has stopped moving.
    if (!event->isAutoRepeat())
        emit keyReleased();
}

void DBGrid::mousePressEvent(QMouseEvent* event) {
    // A press taken by a block drag does not reach the base class, so the selection stays whole
    // and pressed() is not emitted.
    if (startBlockDrag(event))
        return;
    QTableView::mousePressEvent(event);
    dragCancelled_ = false;
    // A press with Shift or Ctrl shapes the selection and starts no drag.
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == 0;
    // Read after the base class has handled the press, when the current row is the one pressed. -1
    // means that no row drag can begin, which the Escape test in keyPressEvent() relies on.
    pressRow_ = event->button() == Qt::LeftButton && plain ? currentIndex().row() : -1;
    emit pressed();
}

void DBGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton || !model()) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // A held button moves the current row (a drag of one row) or the drop place of a
    // block, never a selection: that is Shift and Ctrl with clicks.
    followPointer(event->position().toPoint());
}

void DBGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Stopped before either kind of drag is finished, so no scroll step follows the release.
    autoScroll_->stop();
    if (blockDrag_.active) {
        // Only a release of the left button passes true; another button ends the drag with false.
        finishBlockDrag(event->button() == Qt::LeftButton);
        return;
    }
    QTableView::mouseReleaseEvent(event);
    // The reason is asked for before released() is emitted and pressRow_ is reset. It is sent out
    // last, so a slot that reacts to dropRefused() finds the drag over. dropRefusal may be unset,
    // and an empty reason emits nothing.
    const bool refused = !dragCancelled_ && draggedToAnotherRow() && dropRefusal;
    const QString reason = refused ? dropRefusal() : QString();
    emit released();
    pressRow_ = -1;
    dragCancelled_ = false;
    if (!reason.isEmpty())
        emit dropRefused(reason);
}

void DBGrid::keyboardSearch(const QString& search) {
    if (!model() || search.isEmpty() || !search.at(0).isPrint())
        return;
    // Keys that follow each other quickly build up one prefix: "b" then "r" looks for "br", while
    // after a pause "r" starts a new search.
    if (searchTimer_.isValid() && searchTimer_.elapsed() < QApplication::keyboardInputInterval())
        searchText_ += search;
    else
        searchText_ = search;
    searchTimer_.restart();
    const int column = defaultColumn();
    const int rows = model()->rowCount();
    // The search runs from the top row each time, so typing more letters can stay on the same row.
    // Without a match the cursor does not move.
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model()->index(row, column);
        if (index.data(Qt::DisplayRole).toString().startsWith(searchText_, Qt::CaseInsensitive)) {
            // Goes through currentChanged(), so the model's cursor moves along with the selection.
            setCurrentIndex(index);
            return;
        }
    }
}

}  // namespace mivora
