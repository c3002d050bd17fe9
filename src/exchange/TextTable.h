#pragma once

#include "database/Field.h"
#include "database/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace mivora {

// A grid's rows as the texts it shows (UTF-8): what Export writes and Print lays out.
struct TextTable {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows;
};

struct TextColumn {
    const Field* field = nullptr;
    std::string title;  // UTF-8
};

// Reads value(row, field) for rows 0 to rowCount - 1 and every column.
using RowReader = std::function<Value(int row, const Field& field)>;
TextTable textTable(const std::vector<TextColumn>& columns, int rowCount, const RowReader& value);

}  // namespace mivora
