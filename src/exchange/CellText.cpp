/*
 * Turns one field value into the text of a grid cell, with the field's type rather than the
 * value's choosing the format.
 */
#include "exchange/CellText.h"

#include "database/TimeValues.h"
#include "textcoding/Cp1251.h"

#include <cstdio>

namespace mivora {

std::string cellText(const Field& field, const Value& value) {
    if (value.isNull())
        return {};
    switch (field.type()) {
        case FieldType::Time:
            return formatGridTime(value.asInteger());
        case FieldType::Date:
            return formatGridDate(value.asInteger());
        case FieldType::Float: {
            // Fifteen significant digits write a stored 0.1 as "0.1", not as its longer binary
            // expansion, and their longest form, with sign and exponent, fits the buffer.
            char text[32];
            std::snprintf(text, sizeof text, "%.15g", value.asFloat());
            return text;
        }
        case FieldType::Boolean:
            return value.asBoolean() ? "True" : "False";
        case FieldType::Integer:
        case FieldType::AutoIncrement:
            return std::to_string(value.asInteger());
        case FieldType::Text:
            return utf8FromCp1251(value.asText());
    }
    return {};
}

}  // namespace mivora
