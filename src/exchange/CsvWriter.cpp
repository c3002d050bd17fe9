/*
 * Builds one CSV string from a text table, titles first and then the rows, all through
 * appendRecord.
 */
#include "exchange/CsvWriter.h"

namespace mivora {

namespace {

void appendField(std::string& out, const std::string& field) {
    // A field without special characters goes out bare; a"b becomes "a""b", quotes included.
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendRecord(std::string& out, const std::vector<std::string>& fields) {
    // A lone empty field would read as an empty line.
    if (fields.size() == 1 && fields[0].empty()) {
        out += "\"\"\r\n";
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendField(out, fields[i]);
    }
    out += "\r\n";
}

}  // namespace

// Row lengths are not compared with the titles; a short row gives a short record.
std::string csvText(const TextTable& table) {
    std::string out;
    appendRecord(out, table.titles);
    for (const auto& row : table.rows)
        appendRecord(out, row);
    return out;
}

}  // namespace mivora
