#pragma once

#include "database/Field.h"
#include "database/Value.h"

#include <QString>

#include <optional>

namespace mivora {

// How a grid shows a field's value: times as H:MM, dates as dd/mm/yy, texts decoded.
QString displayText(const Field& field, const Value& value);

struct ParsedInput {
    std::optional<Value> value;  // set when the text could be read
    QString error;               // why it could not
};

// Reads a typed text as a value of the field's type. The empty text is no value.
ParsedInput parseInput(const Field& field, const QString& text);

// "H:MM" or "HH:MM" (hours 0 to 23), as milliseconds since midnight.
std::optional<std::int64_t> parseGridTime(const QString& text);
// "dd/mm/yy", as a day number; two-digit years are taken within 50 years of today.
std::optional<std::int64_t> parseGridDate(const QString& text);

}  // namespace mivora
