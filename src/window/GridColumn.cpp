#include "window/GridColumn.h"

#include "database/Table.h"

namespace mivora {

std::vector<GridColumn> shownColumns(const Table& table) {
    std::vector<GridColumn> columns;
    for (const auto& field : table.fields())
        if (field->def().shown) {
            GridColumn column;
            column.field = field.get();
            columns.push_back(std::move(column));
        }
    return columns;
}

std::vector<GridColumn> namedColumns(const Table& table, std::initializer_list<const char*> names) {
    std::vector<GridColumn> columns;
    for (const char* name : names) {
        GridColumn column;
        column.field = &table.field(name);
        columns.push_back(std::move(column));
    }
    return columns;
}

}  // namespace mivora
