#pragma once

#include "database/DataSource.h"
#include "database/Table.h"
#include "window/GridColumn.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace mivora {

// A Qt model over one in-memory table, bound through the table's data source. Rows are
// the visible rows in the table's current order; a record being inserted shows as an
// extra row where it will land. The model follows the table's change notifications and
// never moves the table's cursor while it is read.
class TableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        BoldRole = Qt::UserRole + 1,  // bool: the row is drawn bold
        KeyRole,                      // the stored key behind a lookup column's text
    };

    TableModel(Table& table, DataSource& source, std::vector<DBGridColumn> columns,
               QObject* parent = nullptr);
    ~TableModel() override;

    Table& table() const { return table_; }
    DataSource& source() const { return source_; }
    const std::vector<DBGridColumn>& columns() const { return columns_; }
    const Field* fieldAt(int column) const;

    // Bold rows: asked per drawn row with the row's values readable through value().
    std::function<bool(const TableModel&, int row)> boldRule;
    // The bytes a text cell of the row keeps in the file; without it, the field's size.
    std::function<int(const TableModel&, int row, const Field&)> textLimit;
    // Where a refused edit is reported; without it the refusal is silent.
    std::function<void(const QString&)> errorHandler;

    bool isActive() const { return active_; }
    // The row of the table's cursor (the row being inserted while inserting), or -1.
    int currentRow() const;
    // Moves the table's cursor to a row, posting a pending edit first. False when the
    // row cannot be reached.
    bool moveCursorTo(int row);
    int insertionRow() const { return insertionRow_; }
    // The visible row of the table behind a model row; -1 for the row being inserted.
    int visibleRowOf(int row) const;
    int rowOfVisible(int visibleRow) const;
    // A field's value in a row, the pending values for the row being edited.
    Value value(int row, const Field& field) const;
    // The key field behind a lookup field, or the field itself.
    const Field& keyFieldOf(const Field& field) const;
    bool isEditable(int column) const;
    // True once a cell of the row being inserted was changed.
    bool insertModified() const { return insertModified_; }
    // Esc outside a cell editor: the record's pending changes are dropped.
    void cancelEdit();
    // Writes a value into the current record, putting it into edit state.
    bool setFieldValue(int row, const Field& field, const Value& value);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Follows one change notification of the table.
    void follow(const ViewChange& change);

signals:
    // The table's cursor now stands on this row (-1: none).
    void currentRowChanged(int row);

private:
    class Link : public DataLink {
    public:
        explicit Link(TableModel& model) : model_(model) {}
        void dataChanged(const ViewChange& change) override { model_.follow(change); }

    private:
        TableModel& model_;
    };

    void reset();
    void syncInsertion();
    int expectedInsertionRow() const;
    void emitRowChanged(int row);
    void report(const QString& message) const;

    Table& table_;
    DataSource& source_;
    std::vector<DBGridColumn> columns_;
    std::vector<Field*> keyFields_;
    Link link_{*this};
    const Field* codeField_ = nullptr;
    bool active_ = false;
    int count_ = 0;          // visible rows of the table, as last told
    int insertionRow_ = -1;  // model row of the record being inserted
    bool insertModified_ = false;
    int removingRow_ = -1;  // between RowAboutToBeRemoved and RowRemoved
};

}  // namespace mivora
