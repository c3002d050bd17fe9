#include "fdu/FduJson.h"

#include "database/Cp1251.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"

#include <cmath>

namespace mivora {

nlohmann::ordered_json valueJson(const Field& field, const Value& value) {
    if (value.isNull())
        return nullptr;
    switch (field.type()) {
        case FieldType::Integer:
        case FieldType::AutoIncrement:
            return value.asInteger();
        case FieldType::Float: {
            const double d = value.asFloat();
            return std::isfinite(d) ? nlohmann::ordered_json(d) : nlohmann::ordered_json(nullptr);
        }
        case FieldType::Boolean:
            return value.asBoolean();
        case FieldType::Text:
            return utf8FromCp1251(value.asText());
        case FieldType::Time:
            return formatTime(value.asInteger());
        case FieldType::Date:
            return formatDate(value.asInteger());
    }
    return nullptr;
}

nlohmann::ordered_json tableJson(Table& table) {
    // Every row is listed: a filter is lifted for the walk and set again after.
    const std::string filter = table.filter();
    if (!filter.empty())
        table.setFilter("");
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int row = 0; row < table.recordCount(); ++row) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& field : table.fields())
            object[field->name()] = valueJson(*field, table.valueAt(row, *field));
        rows.push_back(std::move(object));
    }
    if (!filter.empty())
        table.setFilter(filter);
    return rows;
}

nlohmann::ordered_json databaseJson(TDM_V2x& dm, const CFdu& fdu) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["FileName"] = fdu.FileName;
    json["FileLength"] = fdu.FileLength;
    json["VersionText"] = utf8FromCp1251(fdu.VersionText);
    for (Table* table : dm.tables())
        json[table->name()] = tableJson(*table);
    return json;
}

}  // namespace mivora
