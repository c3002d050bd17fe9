/*
 * Turns rows read through a callback into display texts, with one cell per column so that each row
 * lines up with the titles.
 */
#include "exchange/TextTable.h"

#include "exchange/CellText.h"

namespace mivora {

TextTable textTable(const std::vector<TextColumn>& columns, int rowCount, const RowReader& value) {
    TextTable table;
    table.titles.reserve(columns.size());
    for (const TextColumn& column : columns)
        table.titles.push_back(column.title);
    // A negative count cast to size_t would request an enormous reservation.
    table.rows.reserve(static_cast<std::size_t>(rowCount > 0 ? rowCount : 0));
    for (int row = 0; row < rowCount; ++row) {
        std::vector<std::string> cells;
        cells.reserve(columns.size());
        // A column without a field yields an empty cell.
        for (const TextColumn& column : columns)
            cells.push_back(column.field ? cellText(*column.field, value(row, *column.field))
                                         : std::string());
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace mivora
