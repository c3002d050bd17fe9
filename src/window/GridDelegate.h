#pragma once

#include <QStyledItemDelegate>

namespace mivora {

// Draws the cells of a data-bound grid (bold rows) and edits them: lookup columns
// through a drop-down of their list, times as H:MM, dates as dd/mm/yy, texts cut to
// their field's size. A time or date that is not valid is not taken: the editor stays
// open and inputRefused says what form is accepted.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

signals:
    // A typed value was not taken; hint names the form that is accepted.
    void inputRefused(const QString& hint) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;
};

}  // namespace mivora
