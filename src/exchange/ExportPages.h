#pragma once

#include "exchange/TextTable.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

class TDM_V2x;
class Table;

// The tables `mivora-fdu export` writes, each with the columns of its grid.
enum class ExportPage {
    Services,
    Tv,
    Radio,
    Satellites,
    Lnbs,
    Transponders,
    Groups,
    Favourites,
    Timers
};

// "services" (TV first, then radio), "tv", "radio", "satellites", "lnbs",
// "transponders", "groups", "favourites", "timers", or a table's own name.
std::optional<ExportPage> exportPageNamed(std::string_view name);
extern const char* const kExportPageNames;

// A column's title (UTF-8); the field's label unless a language gives another.
using TitleOf = std::function<std::string(const Field& field)>;
std::string labelTitle(const Field& field);

// The rows of a page by place, in the order they are written, and its columns.
struct ExportRows {
    const Table* table = nullptr;
    std::vector<int> places;
    std::vector<TextColumn> columns;
    // Favourites: the group of each row, written as a first column "Group".
    bool groupColumn = false;
    std::vector<std::string> groups;
    // Services: each row's list ("TV", "Radio"), written as a first column "Type", since N
    // counts within each list; and the polarisation written beside the transponder's
    // frequency ("11494 H").
    bool typeColumn = false;
    std::vector<std::string> types;
    const Field* transponderField = nullptr;
    std::vector<std::string> polarisations;
};

ExportRows exportRows(const TDM_V2x& dm, ExportPage page, const TitleOf& titleOf = labelTitle);
// Dates as YYYY-MM-DD, whatever the grid shows.
TextTable exportTextTable(const ExportRows& rows);
// The same rows as `mivora-fdu dump` lists them: every field of the table.
nlohmann::ordered_json exportJson(const ExportRows& rows);

// The timer grid draws its type column as an image; a text table takes the
// type's name instead.
const Field& textFieldOfColumn(const TDM_V2x& dm, const Field& field);

}  // namespace mivora
