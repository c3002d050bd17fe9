#pragma once

#include "database/Field.h"
#include "database/Value.h"

#include <string>

namespace mivora {

// A value as the grids show it, in UTF-8: times as H:MM, dates as dd/mm/yy,
// flags as True/False, no value as the empty text.
std::string cellText(const Field& field, const Value& value);

}  // namespace mivora
