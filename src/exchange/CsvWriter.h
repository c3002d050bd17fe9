#pragma once

#include "exchange/TextTable.h"

#include <string>

namespace mivora {

// RFC 4180: the titles as the header record, records ended by CRLF, a field
// quoted when it holds a comma, a quote or a line break, quotes doubled.
std::string csvText(const TextTable& table);

}  // namespace mivora
