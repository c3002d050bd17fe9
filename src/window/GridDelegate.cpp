#include "window/GridDelegate.h"

#include "editor/StoredNames.h"
#include "settings/Language.h"
#include "window/LookupComboBox.h"
#include "window/TableModel.h"
#include "window/ValueText.h"

#include <QFocusEvent>
#include <QKeyEvent>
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

// The editor of a time or date cell carries its field type, so that the typed text can
// be judged before it leaves the editor.
constexpr const char* kTypedValueType = "mivoraTypedValueType";

// The hint for a typed time or date that cannot be taken; empty when it can (an empty
// text clears the cell).
QString refusalHint(const QLineEdit& edit) {
    const QVariant type = edit.property(kTypedValueType);
    const QString text = edit.text().trimmed();
    if (!type.isValid() || text.isEmpty())
        return {};
    if (type.toInt() == static_cast<int>(FieldType::Time))
        return parseGridTime(text) ? QString() : uiText(UiText::TimeHint);
    return parseGridDate(text) ? QString() : uiText(UiText::DateHint);
}

// The editor of a name cell, and the characters of its text that the file cannot store.
constexpr const char* kStoredText = "mivoraStoredText";
constexpr const char* kUnstorable = "mivoraUnstorable";

bool isCommitKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
           key == Qt::Key_Backtab;
}

}  // namespace

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(TableModel::BoldRole).toBool())
        option->font.setBold(true);
    // The model names a palette role (TableModel: Qt::BackgroundRole); the colour is the
    // grid's own as it paints, with the text colour that goes with it.
    if (const QVariant role = index.data(Qt::BackgroundRole); role.typeId() == QMetaType::Int) {
        const auto background = static_cast<QPalette::ColorRole>(role.toInt());
        option->backgroundBrush = option->palette.brush(background);
        option->palette.setBrush(QPalette::Text,
                                 option->palette.brush(background == QPalette::Midlight ||
                                                               background == QPalette::Light ||
                                                               background == QPalette::Button
                                                           ? QPalette::ButtonText
                                                           : QPalette::Text));
    }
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
    // Digits and separators only; whether they make a time or a date is judged when the
    // user leaves the cell, so that a wrong number is named instead of swallowed.
    switch (field.type()) {
        case FieldType::Time:
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9:]{0,5}")), edit));
            edit->setProperty(kTypedValueType, static_cast<int>(FieldType::Time));
            break;
        case FieldType::Date:
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9/]{0,10}")), edit));
            edit->setProperty(kTypedValueType, static_cast<int>(FieldType::Date));
            break;
        case FieldType::Text:
            if (field.size() > 0) {
                const TableModel* model = tableModelOf(index);
                edit->setMaxLength(model && model->textLimit
                                       ? std::max(1, model->textLimit(*model, index.row(), field))
                                       : field.size());
                edit->setProperty(kStoredText, true);
                // A letter the code page lacks is named as it is typed, with what it becomes.
                connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
                    const QStringList before = edit->property(kUnstorable).toStringList();
                    QStringList now;
                    for (const QString& c : unstorableCharacters(text))
                        now << c;
                    edit->setProperty(kUnstorable, now);
                    for (const QString& c : now)
                        if (!before.contains(c)) {
                            emit inputRefused(
                                uiText(UiText::UnstorableHint).arg(c, QStringLiteral("?")));
                            break;
                        }
                });
            }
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
        if (edit->property(kStoredText).isValid()) {
            QStringList held;
            for (const QString& c : unstorableCharacters(edit->text()))
                held << c;
            edit->setProperty(kUnstorable, held);
        }
        // An unchanged cell is left as it is, whatever it holds.
        edit->setProperty("mivoraShownText", edit->text());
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
        if (edit->text() == index.data(Qt::EditRole).toString())
            return;
        if (const QString hint = refusalHint(*edit); !hint.isEmpty()) {
            emit inputRefused(hint);
            return;
        }
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit && edit->property(kStoredText).isValid() && event->type() == QEvent::KeyPress) {
        // A letter typed into a full name is refused by the editor: say why.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && !edit->hasSelectedText() &&
            edit->text().size() >= edit->maxLength())
            emit inputRefused(uiText(UiText::NameLengthHint).arg(edit->maxLength()));
    }
    if (!edit || !edit->property(kTypedValueType).isValid())
        return QStyledItemDelegate::eventFilter(object, event);
    bool leaving = false;
    if (event->type() == QEvent::KeyPress) {
        leaving = isCommitKey(static_cast<QKeyEvent*>(event)->key());
    } else if (event->type() == QEvent::FocusOut) {
        // A menu or another window taking the focus for a moment is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }
    if (leaving && edit->text() != edit->property("mivoraShownText").toString()) {
        if (const QString hint = refusalHint(*edit); !hint.isEmpty()) {
            emit inputRefused(hint);
            return true;  // the editor stays open with what was typed
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace mivora
