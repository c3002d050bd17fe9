#pragma once

#include "exchange/TextTable.h"

#include <string>

namespace mivora {

// RFC 4180: the titles as the header record, records ended by CRLF, a field
// quoted when it holds a comma, a quote or a line break, quotes doubled. With
// guardFormulas, a field that starts with =, +, -, @, a tab or a carriage return (and is
// not a plain number) gets a leading ', so that a spreadsheet shows it as text rather
// than running it as a formula.
std::string csvText(const TextTable& table, bool guardFormulas = true);

// Whether a spreadsheet would take the field for a formula.
bool looksLikeFormula(const std::string& field);

}  // namespace mivora
