/*
 * Turns a table of texts into CSV records, guarding formula-like fields and quoting where a
 * separator demands it, with one routine serving both the title row and the data rows.
 */
#include "exchange/CsvWriter.h"

namespace mivora {

namespace {

// A sign counts only in front, and a point needs a digit before and after it: -1.5 passes, while
// -, +5, -.5 and 1. do not, so -1.5 is written as it is and +5 gets the guard.
bool plainNumber(const std::string& field) {
    std::size_t i = field[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < field.size(); ++i) {
        if (field[i] >= '0' && field[i] <= '9')
            digits = true;
        else if (field[i] == '.' && digits && !point)
            point = true;
        else
            return false;
    }
    return digits && field.back() != '.';
}

void appendField(std::string& out, const std::string& text, bool guardFormulas) {
    // The apostrophe goes on before the test for quotes, so it ends up inside them: =A1,B1 becomes
    // "'=A1,B1".
    const std::string field = guardFormulas && looksLikeFormula(text) ? "'" + text : text;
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

void appendRecord(std::string& out, const std::vector<std::string>& fields, bool guardFormulas) {
    // A lone empty field would read as an empty line.
    if (fields.size() == 1 && fields[0].empty()) {
        out += "\"\"\r\n";
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendField(out, fields[i], guardFormulas);
    }
    out += "\r\n";
}

}  // namespace

bool looksLikeFormula(const std::string& field) {
    return !field.empty() &&
           std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos &&
           !plainNumber(field);
}

std::string csvText(const TextTable& table, bool guardFormulas) {
    std::string out;
    appendRecord(out, table.titles, guardFormulas);
    for (const auto& row : table.rows)
        appendRecord(out, row, guardFormulas);
    return out;
}

}  // namespace mivora
