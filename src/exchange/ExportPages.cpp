/*
 * Turns one page of the database into rows ready for writing, as a text table or as JSON. A page
 * name is first resolved to an ExportPage, then exportRows picks the table, the row places and the
 * columns, and exportTextTable or exportJson reads the cells. ExportRows borrows pointers to the
 * table and its fields and keeps places, not values, so the database must outlive it and its rows
 * must not move in between. The types, polarisations and groups lists run parallel to places, one
 * entry per row when the page uses them.
 */
#include "exchange/ExportPages.h"

#include "database/TDM_V2x.h"
#include "database/TimeValues.h"
#include "fdu/FduJson.h"
#include "textcoding/Cp1251.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace mivora {

// The main name of each page for display; the table names and the spelling "favorites", which
// exportPageNamed also takes, are left out. A new page needs an entry both here and there.
const char* const kExportPageNames =
    "services, tv, radio, satellites, lnbs, transponders, groups, favourites, timers";

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 can be as plain char.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Keeps the order of the table's fields, which becomes the column order. The pointers stay owned
// by the table.
std::vector<const Field*> shownFields(const Table& table) {
    std::vector<const Field*> fields;
    for (const auto& field : table.fields())
        if (field->def().shown)
            fields.push_back(field.get());
    return fields;
}

// Here the order of the names, not that of the table, decides the column order.
std::vector<const Field*> namedFields(const Table& table,
                                      std::initializer_list<const char*> names) {
    std::vector<const Field*> fields;
    for (const char* name : names)
        fields.push_back(&table.field(name));
    return fields;
}

// Places count from 1, so a table of three rows gives 1, 2, 3 and an empty one gives an empty
// list.
std::vector<int> allPlaces(const Table& table) {
    std::vector<int> places(static_cast<std::size_t>(table.totalCount()));
    for (std::size_t i = 0; i < places.size(); ++i)
        places[i] = static_cast<int>(i) + 1;
    return places;
}

// Appends instead of replacing, so that exportRows can call it once for TV and once for radio and
// get one list after the other.
void appendPlacesOfType(const TDM_V2x& dm, int typCh, std::vector<int>& places) {
    const Table& services = dm.ServiceTable;
    for (int place = 1; place <= services.totalCount(); ++place)
        if (services.valueOf(services.rowIdAtPlace(place), *dm.ServiceTableTypCh) == Value(typCh))
            places.push_back(place);
}

}  // namespace

// Compares in lower case, so "TrTable" and "trtable" both give Transponders. Nothing is trimmed or
// matched by prefix; an unknown name gives nullopt.
std::optional<ExportPage> exportPageNamed(std::string_view name) {
    const std::string key = lower(name);
    static const std::initializer_list<std::pair<const char*, ExportPage>> names = {
        {"services", ExportPage::Services},
        {"servicetable", ExportPage::Services},
        {"tv", ExportPage::Tv},
        {"radio", ExportPage::Radio},
        {"satellites", ExportPage::Satellites},
        {"satellitetable", ExportPage::Satellites},
        {"lnbs", ExportPage::Lnbs},
        {"lnbtable", ExportPage::Lnbs},
        {"transponders", ExportPage::Transponders},
        {"trtable", ExportPage::Transponders},
        {"groups", ExportPage::Groups},
        {"groupfavtable", ExportPage::Groups},
        {"favourites", ExportPage::Favourites},
        {"favorites", ExportPage::Favourites},
        {"favtable", ExportPage::Favourites},
        {"timers", ExportPage::Timers},
        {"alarmtable", ExportPage::Timers},
    };
    for (const auto& [text, page] : names)
        if (key == text)
            return page;
    return std::nullopt;
}

std::string labelTitle(const Field& field) {
    return utf8FromCp1251(field.label());
}

const Field& textFieldOfColumn(const TDM_V2x& dm, const Field& field) {
    // Fields are compared by address, so the field has to be the one held by this dm, not an equal
    // one of another instance.
    return &field == dm.AlarmTablealarmType ? *dm.AlarmTablealarmTypeName : field;
}

namespace {

// The name a lookup list gives a code (UTF-8), or the code itself.
std::string listName(const Table& list, const Value& code) {
    // Searches in place order and takes the first match. A code missing from the list is shown as
    // its number, so 7 gives "7", and a null code without a match gives an empty text.
    const Field& codes = list.field("Code");
    const Field& names = list.field("Name");
    for (int place = 1; place <= list.totalCount(); ++place)
        if (list.valueOf(list.rowIdAtPlace(place), codes) == code)
            return utf8FromCp1251(list.valueOf(list.rowIdAtPlace(place), names).asText());
    return code.isNull() ? std::string() : std::to_string(code.asInteger());
}

// Each service row's list and its transponder's polarisation.
void describeServices(const TDM_V2x& dm, ExportRows& rows) {
    // Needs rows.places to be complete, as it adds one type and one polarisation for each place in
    // it.
    const Table& services = dm.ServiceTable;
    const Table& transponders = dm.TrTable;
    rows.typeColumn = true;
    rows.transponderField = dm.ServiceTableTpName;
    for (int place : rows.places) {
        rows.types.push_back(listName(
            dm.ChMode, services.valueOf(services.rowIdAtPlace(place), *dm.ServiceTableTypCh)));
        const Value tp = services.valueOf(services.rowIdAtPlace(place), *dm.ServiceTableTpIdx);
        // A service without a transponder still gets an entry, an empty one; skipping it would
        // shift the polarisations of the rows after it.
        const RowId row = tp.isNull() ? kNoRow : transponders.rowIdByCode(tp.asInteger());
        rows.polarisations.push_back(
            row == kNoRow ? std::string()
                          : listName(dm.PolarName, transponders.valueOf(row, *dm.TrTablePolar)));
    }
}

}  // namespace

ExportRows exportRows(const TDM_V2x& dm, ExportPage page, const TitleOf& titleOf) {
    ExportRows rows;
    std::vector<const Field*> fields;
    switch (page) {
        case ExportPage::Services:
        case ExportPage::Tv:
        case ExportPage::Radio:
            rows.table = &dm.ServiceTable;
            fields = shownFields(dm.ServiceTable);
            // Services passes both tests and gets type 1 followed by type 0; Tv passes only this
            // one and Radio only the next. A service of another type is on none of the three
            // pages.
            if (page != ExportPage::Radio)
                appendPlacesOfType(dm, 1, rows.places);
            if (page != ExportPage::Tv)
                appendPlacesOfType(dm, 0, rows.places);
            describeServices(dm, rows);
            break;
        case ExportPage::Satellites:
            rows.table = &dm.SatelliteTable;
            fields = shownFields(dm.SatelliteTable);
            rows.places = allPlaces(dm.SatelliteTable);
            break;
        case ExportPage::Lnbs:
            rows.table = &dm.LnbTable;
            fields = shownFields(dm.LnbTable);
            rows.places = allPlaces(dm.LnbTable);
            break;
        case ExportPage::Transponders:
            rows.table = &dm.TrTable;
            fields = shownFields(dm.TrTable);
            rows.places = allPlaces(dm.TrTable);
            break;
        case ExportPage::Groups:
            rows.table = &dm.GroupFavTable;
            fields = namedFields(dm.GroupFavTable, {"N", "Name"});
            rows.places = allPlaces(dm.GroupFavTable);
            break;
        case ExportPage::Favourites: {
            rows.table = &dm.FavTable;
            rows.groupColumn = true;
            fields = namedFields(dm.FavTable, {"N", "SeviceName", "SatName"});
            // Group by group, TV before radio within a group, each in row order.
            const Table& groups = dm.GroupFavTable;
            const Table& favourites = dm.FavTable;
            // Going through the groups on the outside gives the group order; a favourite whose
            // group code matches no group row is therefore left out.
            for (int g = 1; g <= groups.totalCount(); ++g) {
                const Value code = groups.valueOf(groups.rowIdAtPlace(g), *dm.GroupFavTableCode);
                const std::string name = utf8FromCp1251(
                    groups.valueOf(groups.rowIdAtPlace(g), *dm.GroupFavTableName).asText());
                for (int typCh : {1, 0})
                    for (int place = 1; place <= favourites.totalCount(); ++place)
                        if (favourites.valueOf(favourites.rowIdAtPlace(place),
                                               *dm.FavTableGroupFav_Code) == code &&
                            favourites.valueOf(favourites.rowIdAtPlace(place), *dm.FavTableTypCh) ==
                                Value(typCh)) {
                            // Place and group name are added together, which keeps the two lists
                            // in step.
                            rows.places.push_back(place);
                            rows.groups.push_back(name);
                        }
            }
            break;
        }
        case ExportPage::Timers:
            rows.table = &dm.AlarmTable;
            fields = namedFields(dm.AlarmTable, {"alarmModeName", "SDate", "STime", "LongTime",
                                                 "ETime", "alarmDaysName", "SvcName", "alarmType"});
            rows.places = allPlaces(dm.AlarmTable);
            break;
    }
    // The title is asked for the original field and the values come from its replacement, so the
    // timer type column keeps its own title over the type's name.
    for (const Field* field : fields)
        rows.columns.push_back({&textFieldOfColumn(dm, *field), titleOf(*field)});
    return rows;
}

TextTable exportTextTable(const ExportRows& rows) {
    // The row given here counts from 0 and is an index into places, whose entries count from 1.
    TextTable table = textTable(
        rows.columns, static_cast<int>(rows.places.size()), [&](int row, const Field& field) {
            return rows.table->valueOf(
                rows.table->rowIdAtPlace(rows.places[static_cast<std::size_t>(row)]), field);
        });
    // Rewrites cells that need more than the plain field text. This must come before the leading
    // columns are inserted, because c indexes both rows.columns and the cells; afterwards each
    // cell would sit one further right.
    for (std::size_t c = 0; c < rows.columns.size(); ++c) {
        const Field& field = *rows.columns[c].field;
        if (field.type() == FieldType::Date) {
            for (std::size_t row = 0; row < table.rows.size(); ++row) {
                // Reads the stored value again, since the cell already holds formatted text. A
                // null date becomes an empty cell.
                const Value value =
                    rows.table->valueOf(rows.table->rowIdAtPlace(rows.places[row]), field);
                table.rows[row][c] = value.isNull() ? std::string() : formatDate(value.asInteger());
            }
        } else if (&field == rows.transponderField) {
            // Adds the polarisation only when both parts exist, so there is no stray space and no
            // polarisation without a transponder. On pages that leave transponderField null the
            // address test cannot match, and the empty polarisations list is not touched.
            for (std::size_t row = 0; row < table.rows.size(); ++row)
                if (!rows.polarisations[row].empty() && !table.rows[row][c].empty())
                    table.rows[row][c] += " " + rows.polarisations[row];
        }
    }
    // The title and every row get the new first cell together, so that titles and cells stay
    // aligned.
    if (rows.typeColumn) {
        table.titles.insert(table.titles.begin(), "Type");
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            table.rows[row].insert(table.rows[row].begin(), rows.types[row]);
    }
    if (rows.groupColumn) {
        table.titles.insert(table.titles.begin(), "Group");
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            table.rows[row].insert(table.rows[row].begin(), rows.groups[row]);
    }
    return table;
}

// Ignores the chosen columns and their titles: keys are the field names, in table order thanks to
// ordered_json. Only the choice and order of rows come from the page, and the extra Type, Group
// and polarisation texts are not written. No places give an empty array.
nlohmann::ordered_json exportJson(const ExportRows& rows) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (int place : rows.places) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& field : rows.table->fields())
            object[field->name()] = fieldValueJson(
                *field, rows.table->valueOf(rows.table->rowIdAtPlace(place), *field));
        out.push_back(std::move(object));
    }
    return out;
}

}  // namespace mivora
