#pragma once

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace mivora {

class CFdu;
class Field;
class Table;
class TDM_V2x;
class Value;

// The database as `mivora-fdu dump` prints it: FileName, FileLength and
// VersionText, then every table under its name with every field of every row,
// filters ignored. Texts are UTF-8, times "HH:MM:SS", dates "YYYY-MM-DD".
// Reading moves no cursor and changes no filter.
nlohmann::ordered_json databaseJson(TDM_V2x& dm, const CFdu& fdu);
nlohmann::ordered_json tableJson(const Table& table);
// One field's value in the same form.
nlohmann::ordered_json fieldValueJson(const Field& field, const Value& value);

// The same text as databaseJson(...).dump(2), written as it is read, without
// building the tree: a large database is never held twice.
void writeDatabaseJson(std::ostream& out, TDM_V2x& dm, const CFdu& fdu);

}  // namespace mivora
