#include "window/GridDelegate.h"

#include "window/LookupComboBox.h"
#include "window/TableModel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace mivora {

namespace {

const TableModel* tableModelOf(const QModelIndex& index) {
    return qobject_cast<const TableModel*>(index.model());
}

const DBGridColumn* columnOf(const QModelIndex& index) {
    const TableModel* model = tableModelOf(index);
    if (!model || index.column() < 0 || index.column() >= model->columnCount())
        return nullptr;
    return &model->columns()[static_cast<std::size_t>(index.column())];
}

}  // namespace

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(TableModel::BoldRole).toBool())
        option->font.setBold(true);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const DBGridColumn* column = columnOf(index);
    if (!column)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const Field& field = *column->field;
    if ((field.kind() == FieldKind::Lookup && field.def().lookupTable) || column->pickList) {
        auto* combo = new LookupComboBox(parent);
        if (column->pickList)
            combo->setConstantList(*column->pickList);
        else if (column->listModel)
            combo->setTableList(column->listModel, column->listDisplayColumn,
                                column->listModel->table().field("Code"), column->listWidth);
        else
            combo->setConstantList(*field.def().lookupTable);
        // A pick is taken at once, as a database grid's drop-down does.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<GridDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    switch (field.type()) {
        case FieldType::Time:
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("([01]?[0-9]|2[0-3]):[0-5][0-9]")), edit));
            break;
        case FieldType::Date:
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-3]?[0-9]/[01]?[0-9]/[0-9]{2}")), edit));
            break;
        case FieldType::Text:
            if (field.size() > 0)
                edit->setMaxLength(field.size());
            break;
        default:
            break;
    }
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<LookupComboBox*>(editor)) {
        const QVariant key = index.data(TableModel::KeyRole);
        combo->setCurrentIndex(
            key.isValid() ? combo->indexOfKey(Value(static_cast<long long>(key.toLongLong())))
                          : -1);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* combo = qobject_cast<LookupComboBox*>(editor)) {
        const Value key = combo->keyAt(combo->currentIndex());
        const DBGridColumn* column = columnOf(index);
        if (key.isNull() || !column)
            return;
        if (column->pickList)
            model->setData(index, QString::number(key.asInteger()), Qt::EditRole);
        else
            model->setData(index, QVariant::fromValue<qlonglong>(key.asInteger()), Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != index.data(Qt::EditRole).toString())
            model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace mivora
