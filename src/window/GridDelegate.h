#pragma once

#include <QStyledItemDelegate>

namespace mivora {

// Draws the cells of a data-bound grid (bold rows) and edits them: lookup columns
// through a drop-down of their list, times as H:MM, dates as dd/mm/yy, texts cut to
// their field's size.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace mivora
