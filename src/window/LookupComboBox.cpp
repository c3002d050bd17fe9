/*
 * Offers the entries of a lookup list and translates between a position in the box and the key it
 * stands for. The list is either copied into the box's own items, with the code as item data, or
 * read live from a table model. tableModel_ decides which way keyAt and indexOfKey go, so one of
 * the two set-up methods must run before keys are asked for.
 */
#include "window/LookupComboBox.h"

#include "textcoding/Cp1251.h"
#include "window/TableModel.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace mivora {

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent) {
    // The width follows the minimum of three characters instead of the longest entry, so long
    // names do not widen the box.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(3);
}

void LookupComboBox::setConstantList(const Table& list) {
    clear();
    constantList_ = &list;
    tableModel_ = nullptr;
    const Field& code = list.field("Code");
    const Field& name = list.field("Name");
    for (int row = 0; row < list.recordCount(); ++row)
        addItem(fromCp1251(list.valueOf(list.rowIdAt(row), name).asText()),
                QVariant::fromValue<qlonglong>(list.valueOf(list.rowIdAt(row), code).asInteger()));
    // Qt selects the first item added to an empty box; -1 leaves nothing chosen.
    setCurrentIndex(-1);
}

void LookupComboBox::reloadConstantList() {
    if (!constantList_)
        return;
    for (int index = 0; index < count(); ++index) {
        const Value name = constantList_->lookup(
            "Code", Value(static_cast<long long>(itemData(index).toLongLong())), "Name");
        // Only the text is replaced, so the selection and the codes survive. A code the list no
        // longer holds keeps its old name.
        if (!name.isNull())
            setItemText(index, fromCp1251(name.asText()));
    }
}

void LookupComboBox::setTableList(TableModel* model, int displayColumn, const Field& keyField,
                                  int popupWidth) {
    constantList_ = nullptr;
    tableModel_ = model;
    keyField_ = &keyField;
    popupWidth_ = popupWidth;
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    view->setShowGrid(false);
    setModel(model);
    setView(view);
    setModelColumn(displayColumn);
    const int columns = model->columnCount();
    // The columns exist in the view only once it has the model, so widths are set after setView. A
    // width of 400 over 3 columns gives 133 each, and the stretched last section takes up the
    // remainder.
    if (columns > 0 && popupWidth > 0)
        for (int c = 0; c < columns; ++c)
            view->setColumnWidth(c, popupWidth / columns);
    setCurrentIndex(-1);
}

Value LookupComboBox::keyAt(int index) const {
    if (index < 0 || index >= count())
        return {};
    if (tableModel_)
        return tableModel_->value(index, *keyField_);
    return Value(static_cast<long long>(itemData(index).toLongLong()));
}

int LookupComboBox::indexOfKey(const Value& key) const {
    if (key.isNull())
        return -1;
    if (tableModel_) {
        const int rows = tableModel_->rowCount();
        // A linear search in which the first row with an equal key wins; like findData below, it
        // gives -1 when none matches.
        for (int row = 0; row < rows; ++row)
            if (compareValues(tableModel_->value(row, *keyField_), key) == 0)
                return row;
        return -1;
    }
    return findData(QVariant::fromValue<qlonglong>(key.asInteger()));
}

void LookupComboBox::showPopup() {
    if (popupWidth_ > 0)
        view()->setMinimumWidth(popupWidth_);
    QComboBox::showPopup();
    // A list wider than the space right of the box would reach past the screen's edge.
    QWidget* popup = view()->window();
    const QScreen* shown = screen();
    if (!popup || popup == window() || !shown)
        return;
    const QRect available = shown->availableGeometry();
    QRect rect = popup->geometry();
    // The size is limited first, because std::clamp needs a lower bound no greater than the upper.
    // On a screen from 0 to 1919, a list 400 wide can start at 1520 at most.
    rect.setWidth(std::min(rect.width(), available.width()));
    rect.setHeight(std::min(rect.height(), available.height()));
    rect.moveLeft(std::clamp(rect.left(), available.left(), available.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), available.top(), available.bottom() - rect.height() + 1));
    if (rect != popup->geometry())
        popup->setGeometry(rect);
}

}  // namespace mivora
