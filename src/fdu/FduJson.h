#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace mivora {

class CFdu;
class Field;
class Table;
class Value;
class TDM_V2x;

// The database as `mivora-fdu dump` prints it: FileName, FileLength and
// VersionText, then every table under its name with every field of every row,
// filters ignored. Texts are UTF-8, times "HH:MM:SS", dates "YYYY-MM-DD".
nlohmann::ordered_json databaseJson(TDM_V2x& dm, const CFdu& fdu);
nlohmann::ordered_json tableJson(Table& table);
// One field's value in the same form.
nlohmann::ordered_json valueJson(const Field& field, const Value& value);

}  // namespace mivora
