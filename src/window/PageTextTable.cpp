/*
 * Turns a grid's contents into a text table, with unhidden columns in their on-screen order under
 * their header captions. Columns and rows are collected first, then textTable gets each value
 * through a callback.
 */
#include "window/PageTextTable.h"

#include "exchange/ExportPages.h"
#include "window/DBGrid.h"
#include "window/TableModel.h"

#include <QHeaderView>

namespace mivora {

TextTable gridTextTable(const TDM_V2x& dm, const DBGrid& grid) {
    const TableModel* model = grid.tableModel();
    if (!model)
        return {};
    std::vector<TextColumn> columns;
    const QHeaderView* header = grid.horizontalHeader();
    // Walking visual positions keeps the order of columns the user has moved.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const Field* field = model->fieldAt(column);
        if (!field || header->isSectionHidden(column))
            continue;
        columns.push_back(
            {&textFieldOfColumn(dm, *field),
             model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString()});
    }
    // Maps output rows to model rows: if model row 2 of 0 to 3 has no visible record, this holds
    // 0, 1, 3 and output row 2 reads model row 3.
    std::vector<int> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->visibleRowOf(row) >= 0)
            rows.push_back(row);
    return textTable(columns, static_cast<int>(rows.size()), [&](int row, const Field& field) {
        return model->value(rows[static_cast<std::size_t>(row)], field);
    });
}

}  // namespace mivora
