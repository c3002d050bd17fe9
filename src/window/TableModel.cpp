/*
 * Presents the records of a Table to Qt views, with one extra row while a new record is being
 * inserted. Reads go through value(), which takes the insertion row from the fields themselves and
 * other rows from the table by row id. Edits pass from setData() to setFieldValue(), which first
 * brings the table's cursor to the row and then notifies the source. follow() translates change
 * notices into Qt's begin and end calls; count_ and insertionRow_ have to change between those
 * calls, because rowCount() is their sum.
 */
#include "window/TableModel.h"

#include "textcoding/Cp1251.h"
#include "window/ValueText.h"

#include <QDebug>

#include <exception>

namespace mivora {

using Kind = ViewChange::Kind;

TableModel::TableModel(Table& table, DataSource& source, std::vector<DBGridColumn> columns,
                       QObject* parent)
    : QAbstractTableModel(parent), table_(table), source_(source), columns_(std::move(columns)) {
    // keyFields_ runs parallel to columns_: for a lookup column it holds the key field named in
    // its definition, if the table has it, otherwise the table's field with the column's own name.
    for (const DBGridColumn& column : columns_) {
        Field* key = &table_.field(column.field->name());
        if (column.field->kind() == FieldKind::Lookup)
            if (Field* k = table_.findField(column.field->def().keyField))
                key = k;
        keyFields_.push_back(key);
    }
    // The stored auto-increment field identifies a record across a post; without one codeField_ is
    // left unset here and moveCursorTo() relies on positions.
    for (const auto& field : table_.fields())
        if (field->type() == FieldType::AutoIncrement && field->isStored())
            codeField_ = field.get();
    source_.addLink(&link_);
    reset();
}

TableModel::~TableModel() {
    // The source was given the address of a member, so it must let go before that member is
    // destroyed.
    source_.removeLink(&link_);
}

const Field* TableModel::fieldAt(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return nullptr;
    return columns_[static_cast<std::size_t>(column)].field;
}

// Shown columns are matched by the field's address; a lookup field without a column is still
// resolved through its definition, and other fields are their own key.
const Field& TableModel::keyFieldOf(const Field& field) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == &field)
            return *keyFields_[i];
    if (field.kind() == FieldKind::Lookup)
        if (const Field* key = table_.findField(field.def().keyField))
            return *key;
    return field;
}

// Converts a model row to the table's visible index, which does not count the insertion row. With
// insertionRow_ at 2, rows 1, 2 and 3 give 1, -1 and 2.
int TableModel::visibleRowOf(int row) const {
    if (insertionRow_ < 0 || row < insertionRow_)
        return row;
    return row == insertionRow_ ? -1 : row - 1;
}

// The reverse of visibleRowOf(): with insertionRow_ at 2, visible index 1 stays 1 and 2 becomes 3.
int TableModel::rowOfVisible(int visibleRow) const {
    if (insertionRow_ >= 0 && visibleRow >= insertionRow_)
        return visibleRow + 1;
    return visibleRow;
}

Value TableModel::value(int row, const Field& field) const {
    if (!active_)
        return {};
    // The record being inserted has no visible index yet, so its values are read from the field
    // directly.
    if (row == insertionRow_)
        return field.value();
    return table_.valueOf(table_.rowIdAt(visibleRowOf(row)), field);
}

int TableModel::currentRow() const {
    if (!active_)
        return -1;
    if (insertionRow_ >= 0)
        return insertionRow_;
    const int visible = table_.visibleIndexOfCurrent();
    return visible < 0 ? -1 : rowOfVisible(visible);
}

void TableModel::report(const QString& message) const {
    if (errorHandler)
        errorHandler(message);
    else
        qWarning().noquote() << message;
}

// Returns true once the cursor stands on the wanted row. A pending edit is posted first, and when
// the move fails currentRowChanged is emitted so that views return to the row the table is really
// on.
bool TableModel::moveCursorTo(int row) {
    if (!active_ || row < 0 || row >= rowCount())
        return false;
    // The insertion row is already current; going on would post the unfinished record.
    if (row == insertionRow_)
        return true;
    try {
        const int visible = visibleRowOf(row);
        if (table_.isEditing()) {
            // Posting may add or hide rows: find the target again by its key.
            const Value code =
                codeField_ ? table_.valueOf(table_.rowIdAt(visible), *codeField_) : Value();
            // The code has to be read before this call, since afterwards the same visible index
            // may belong to another record.
            table_.post();
            // Without a code the move falls through to the visible index worked out before
            // posting.
            if (!code.isNull()) {
                if (table_.locate(*codeField_, code))
                    return true;
                emit currentRowChanged(currentRow());
                return false;
            }
        }
        if (table_.moveToVisibleRow(visible))
            return true;
    } catch (const std::exception& error) {
        report(QString::fromUtf8(error.what()));
    }
    emit currentRowChanged(currentRow());
    return false;
}

// A lookup column is edited through its key, so it needs both a lookup table and a stored key
// field; calculated fields and auto-increment values cannot be edited.
bool TableModel::isEditable(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return false;
    const DBGridColumn& c = columns_[static_cast<std::size_t>(column)];
    if (c.readOnly)
        return false;
    const Field& f = *c.field;
    switch (f.kind()) {
        case FieldKind::Calculated:
            return false;
        case FieldKind::Lookup:
            return f.def().lookupTable != nullptr &&
                   keyFields_[static_cast<std::size_t>(column)]->isStored();
        case FieldKind::Data:
            return !f.def().readOnly && f.type() != FieldType::AutoIncrement;
    }
    return false;
}

void TableModel::cancelEdit() {
    if (active_ && table_.isEditing())
        table_.cancel();
}

bool TableModel::setFieldValue(int row, const Field& field, const Value& value) {
    if (!active_)
        return false;
    // Writing to a row other than the current one moves the cursor, which may post a pending edit
    // elsewhere; if that fails nothing is written.
    if (row != currentRow() && !moveCursorTo(row))
        return false;
    try {
        Field& target = table_.field(keyFieldOf(field).name());
        // Comparing the coerced value keeps an unchanged entry from opening an edit. During an
        // insert the value is written even when equal, so that insertModified_ gets set.
        if (target.coerce(value) == target.value() && !(table_.state() == TableState::Insert))
            return true;
        if (!table_.isEditing() && !table_.edit())
            return false;
        target.setValue(value);
        if (table_.state() == TableState::Insert)
            insertModified_ = true;
        // A record being inserted is announced as row -1, which follow() maps back to the
        // insertion row.
        const int visible =
            table_.state() == TableState::Insert ? -1 : table_.visibleIndexOfCurrent();
        // Every view of the record shows the pending value: the other grid, bound boxes.
        source_.notify({Kind::RowUpdated, visible});
        return true;
    } catch (const std::exception& error) {
        report(QString::fromUtf8(error.what()));
        return false;
    }
}

// The model is flat, so a valid parent has no rows.
int TableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !active_)
        return 0;
    return count_ + (insertionRow_ >= 0 ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !active_ || index.row() >= rowCount() ||
        index.column() >= columnCount())
        return {};
    const std::size_t c = static_cast<std::size_t>(index.column());
    const DBGridColumn& column = columns_[c];
    const Field& field = *column.field;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // Columns with images show no text; their picture comes from the decoration role.
            if (!column.images.empty())
                return {};
            const Value v = value(index.row(), field);
            // A boolean is displayed by its check box alone, so the display role stays empty.
            if (field.type() == FieldType::Boolean)
                return role == Qt::EditRole && !v.isNull() ? QVariant(v.asBoolean()) : QVariant();
            // A key shown through the names of its constant list.
            if (column.pickList && role == Qt::DisplayRole && !v.isNull())
                return fromCp1251(column.pickList->lookup("Code", v, "Name").asText());
            return displayText(field, v);
        }
        case Qt::CheckStateRole: {
            if (field.type() != FieldType::Boolean)
                return {};
            return value(index.row(), field).asBoolean() ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::DecorationRole: {
            if (column.images.empty())
                return {};
            // The picture is chosen by the key field, so a lookup column uses its stored key and
            // not the name shown. A null key or one without a picture gives an empty cell.
            const Value key = value(index.row(), *keyFields_[c]);
            if (key.isNull())
                return {};
            const auto it = column.images.find(key.asInteger());
            return it == column.images.end() ? QVariant() : QVariant(it->second);
        }
        case Qt::TextAlignmentRole: {
            if (!column.images.empty() || field.def().alignment == FieldAlignment::Centre ||
                field.type() == FieldType::Boolean)
                return int(Qt::AlignCenter);
            if (field.def().alignment == FieldAlignment::Right || field.isNumeric())
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        case Qt::BackgroundRole:
            return column.background ? QVariant(static_cast<int>(*column.background)) : QVariant();
        case BoldRole:
            return boldRule ? boldRule(*this, index.row()) : false;
        // Gives the raw key behind a cell, as a string or a 64-bit number, whatever text the cell
        // displays.
        case KeyRole: {
            const Value key = value(index.row(), *keyFields_[c]);
            if (key.isNull())
                return {};
            if (key.isText())
                return QString::fromStdString(key.asText());
            return QVariant::fromValue<qlonglong>(key.asInteger());
        }
        default:
            return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const DBGridColumn& column = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) {
        // A title set on the column wins over the field's label, which needs converting from
        // Cp1251.
        if (!column.title.isEmpty())
            return column.title;
        return fromCp1251(column.field->label());
    }
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isEditable(index.column())) {
        // Booleans are toggled in place; without the editable flag no text editor opens over the
        // check box.
        if (columns_[static_cast<std::size_t>(index.column())].field->type() == FieldType::Boolean)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !active_ || !isEditable(index.column()))
        return false;
    const DBGridColumn& column = columns_[static_cast<std::size_t>(index.column())];
    const Field& field = *column.field;
    Value v;
    if (field.type() == FieldType::Boolean && role == Qt::CheckStateRole) {
        v = Value(value.toInt() == Qt::Checked);
    } else if (role == Qt::EditRole && field.kind() == FieldKind::Lookup) {
        // An invalid or null variant leaves v as a default Value; a string is passed on as a text
        // key, anything else as a 64-bit number.
        if (value.isValid() && !value.isNull())
            v = value.typeId() == QMetaType::QString ? Value(value.toString().toStdString())
                                                     : Value(value.toLongLong());
    } else if (role == Qt::EditRole) {
        const ParsedInput parsed = parseInput(field, value.toString());
        // Input that cannot be parsed is reported and stops here, before the cursor moves or an
        // edit begins.
        if (!parsed.value) {
            report(parsed.error);
            return false;
        }
        v = *parsed.value;
    } else {
        return false;
    }
    return setFieldValue(index.row(), field, v);
}

// Out-of-range rows are ignored, so follow() may pass insertionRow_ even when it is -1.
void TableModel::emitRowChanged(int row) {
    if (row < 0 || row >= rowCount() || columns_.empty())
        return;
    emit QAbstractItemModel::dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// A record number past the total means appending, so the new row goes last: with 5 records, number
// 6 gives row count_. Otherwise the row takes the visible place of the current record, or the end
// if that one is hidden.
int TableModel::expectedInsertionRow() const {
    if (table_.recNo() > table_.totalCount())
        return count_;
    const int visible = table_.visibleIndexOfCurrent();
    return visible < 0 ? count_ : visible;
}

// Reads the whole state from the table again. The current row is announced after endResetModel(),
// because views drop their current index during a reset.
void TableModel::reset() {
    beginResetModel();
    // The source may have been switched to another table; the model then shows no rows.
    active_ = source_.isActive() && source_.table() == &table_;
    count_ = active_ ? table_.recordCount() : 0;
    insertionRow_ = -1;
    insertModified_ = false;
    if (active_ && table_.state() == TableState::Insert)
        insertionRow_ = expectedInsertionRow();
    // Forgetting a removal under way makes a later RowRemoved notice do nothing.
    removingRow_ = -1;
    endResetModel();
    emit currentRowChanged(currentRow());
}

// Adds or removes the extra row when the table has entered or left the insert state, and does
// nothing if both agree. insertionRow_ changes only after the begin call, since Qt expects the old
// row count until then.
void TableModel::syncInsertion() {
    const bool inserting = active_ && table_.state() == TableState::Insert;
    if (inserting && insertionRow_ < 0) {
        const int row = expectedInsertionRow();
        beginInsertRows({}, row, row);
        insertionRow_ = row;
        insertModified_ = false;
        endInsertRows();
    } else if (!inserting && insertionRow_ >= 0) {
        const int row = insertionRow_;
        beginRemoveRows({}, row, row);
        insertionRow_ = -1;
        insertModified_ = false;
        endRemoveRows();
    }
}

// Keeps count_ and the insertion row in step with the table, one notice at a time. Where a notice
// does not tell which rows changed, or does not fit the known rows, the model is reset instead.
void TableModel::follow(const ViewChange& change) {
    if (change.kind == Kind::Reset) {
        reset();
        return;
    }
    if (!active_)
        return;
    switch (change.kind) {
        case Kind::Reset:
            break;
        case Kind::Refreshed:
            // A different count shows that rows came or went without saying which, so single-row
            // signals are not possible.
            if (count_ != table_.recordCount()) {
                reset();
                return;
            }
            syncInsertion();
            if (rowCount() > 0 && !columns_.empty())
                emit QAbstractItemModel::dataChanged(index(0, 0),
                                                     index(rowCount() - 1, columnCount() - 1));
            break;
        case Kind::RowInserted: {
            if (insertionRow_ >= 0 && table_.state() != TableState::Insert) {
                // The record being inserted was stored.
                const int landed = change.row;
                // The stored record lands where the pending row stood: with 5 records the total
                // was 5 + 1 and is now 6 + 0, so no rows are inserted or removed and a repaint is
                // enough.
                if (landed == insertionRow_) {
                    insertionRow_ = -1;
                    insertModified_ = false;
                    ++count_;
                    emitRowChanged(landed);
                } else {
                    // It landed elsewhere: pending at row 5 and stored at 2 becomes a removal of
                    // row 5 followed by an insertion at 2. Each step leaves rowCount() correct
                    // before its end call.
                    beginRemoveRows({}, insertionRow_, insertionRow_);
                    insertionRow_ = -1;
                    insertModified_ = false;
                    endRemoveRows();
                    beginInsertRows({}, landed, landed);
                    ++count_;
                    endInsertRows();
                }
            } else {
                const int row = rowOfVisible(change.row);
                beginInsertRows({}, row, row);
                ++count_;
                // The pending row moves down when a record appears at or above it: from 3 to 4 for
                // a record at row 1. Visible index 3 has already become row 4 and leaves it in
                // place.
                if (insertionRow_ >= 0 && row <= insertionRow_)
                    ++insertionRow_;
                endInsertRows();
            }
            break;
        }
        case Kind::RowUpdated:
            // The first value of a new record may arrive before its row exists here, so the row is
            // added before anything is repainted.
            syncInsertion();
            if (change.row < 0)
                emitRowChanged(insertionRow_);
            else
                emitRowChanged(rowOfVisible(change.row));
            break;
        // A removal comes as two notices: beginRemoveRows() is called here, while the record still
        // exists, and endRemoveRows() at RowRemoved. If the row is rejected, removingRow_ is not
        // set, and the second notice is then skipped unless a removal is already open.
        case Kind::RowAboutToBeRemoved: {
            const int row = rowOfVisible(change.row);
            if (row < 0 || row >= rowCount() || row == insertionRow_)
                break;
            beginRemoveRows({}, row, row);
            removingRow_ = row;
            break;
        }
        case Kind::RowRemoved:
            if (removingRow_ < 0)
                break;
            --count_;
            // A pending row below the removed one moves up with it: removing row 1 takes it from 4
            // to 3.
            if (insertionRow_ > removingRow_)
                --insertionRow_;
            removingRow_ = -1;
            endRemoveRows();
            break;
        case Kind::RowMoved: {
            // Positions are used without conversion below, which holds only while there is no
            // insertion row.
            if (insertionRow_ >= 0 || change.row < 0 || change.toRow < 0 || change.row >= count_ ||
                change.toRow >= count_) {
                reset();
                return;
            }
            const int from = change.row;
            const int to = change.toRow;
            // Qt wants the index the row is placed in front of, counted before the move: from 2 to
            // 5 passes 6, from 5 to 2 passes 2. Equal positions make beginMoveRows() return false,
            // which ends in a reset.
            if (beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
                endMoveRows();
            else
                reset();
            break;
        }
        case Kind::CurrentChanged:
            if (count_ != table_.recordCount()) {
                reset();
                return;
            }
            // Moving the cursor can begin or end an insert, so the extra row is settled before
            // currentRow() is reported.
            syncInsertion();
            emit currentRowChanged(currentRow());
            break;
    }
}

}  // namespace mivora
