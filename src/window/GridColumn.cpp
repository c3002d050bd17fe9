/*
 * Builds grid columns from a table's fields, setting only the field pointer and leaving the other
 * members at their defaults. The pointers are borrowed, so the fields must outlive the columns.
 */
#include "window/GridColumn.h"

#include "database/Table.h"

namespace mivora {

std::vector<DBGridColumn> shownColumns(const Table& table) {
    std::vector<DBGridColumn> columns;
    for (const auto& field : table.fields())
        if (field->def().shown) {
            DBGridColumn column;
            column.field = field.get();
            columns.push_back(std::move(column));
        }
    return columns;
}

std::vector<DBGridColumn> namedColumns(const Table& table,
                                       std::initializer_list<const char*> names) {
    std::vector<DBGridColumn> columns;
    for (const char* name : names) {
        DBGridColumn column;
        // A name given twice yields two columns on the same field.
        column.field = &table.field(name);
        columns.push_back(std::move(column));
    }
    return columns;
}

}  // namespace mivora
