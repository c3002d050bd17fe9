/*
 * Gives a table's field its typed view of the current record. Reading and writing are forwarded to
 * the table, which holds the data; the field itself keeps only its definition and index. coerce
 * and fits belong together: a value that passes fits needs no coerce.
 */
#include "database/Field.h"

#include "database/Table.h"

namespace mivora {

Field::Field(Table& table, FieldDef def, int index)
    : table_(&table), def_(std::move(def)), index_(index) {}

bool Field::isNumeric() const {
    return def_.type != FieldType::Text;
}

Value Field::value() const {
    return table_->currentValue(*this);
}

void Field::setValue(Value v) {
    table_->setCurrentValue(*this, std::move(v));
}

// Null stays null for every type. Time and Date share the integer branch because they are stored
// as whole numbers.
Value Field::coerce(Value v) const {
    // Values of the field's own type pass without a copy.
    switch (def_.type) {
        case FieldType::Integer:
        case FieldType::AutoIncrement:
        case FieldType::Time:
        case FieldType::Date:
            return v.isNull() || v.isInteger() ? v : Value(v.asInteger());
        case FieldType::Float:
            return v.isNull() || v.isFloat() ? v : Value(v.asFloat());
        case FieldType::Boolean:
            return v.isNull() || v.isBoolean() ? v : Value(v.asBoolean());
        case FieldType::Text: {
            if (v.isNull())
                return v;
            std::string s = v.isText() ? std::move(v).takeText() : v.asText();
            // The limit counts bytes of the string: with size 32, a text of 40 bytes keeps its
            // first 32. Size 0 means no limit.
            if (def_.size > 0 && static_cast<int>(s.size()) > def_.size)
                s.resize(static_cast<std::size_t>(def_.size));
            return Value(std::move(s));
        }
    }
    return v;
}

// Must follow the same type groups and size rule as coerce, otherwise a value could skip a
// conversion it needs.
bool Field::fits(const Value& v) const {
    if (v.isNull())
        return true;
    switch (def_.type) {
        case FieldType::Integer:
        case FieldType::AutoIncrement:
        case FieldType::Time:
        case FieldType::Date:
            return v.isInteger();
        case FieldType::Float:
            return v.isFloat();
        case FieldType::Boolean:
            return v.isBoolean();
        case FieldType::Text:
            return v.isText() &&
                   (def_.size <= 0 || v.textSize() <= static_cast<std::size_t>(def_.size));
    }
    return false;
}

}  // namespace mivora
