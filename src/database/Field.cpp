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

void Field::setValue(const Value& v) {
    table_->setCurrentValue(*this, v);
}

Value Field::coerce(const Value& v) const {
    if (v.isNull())
        return v;
    switch (def_.type) {
        case FieldType::Integer:
        case FieldType::AutoIncrement:
        case FieldType::Time:
        case FieldType::Date:
            return Value(v.asInteger());
        case FieldType::Float:
            return Value(v.asFloat());
        case FieldType::Boolean:
            return Value(v.asBoolean());
        case FieldType::Text: {
            std::string s = v.asText();
            if (def_.size > 0 && static_cast<int>(s.size()) > def_.size)
                s.resize(static_cast<std::size_t>(def_.size));
            return Value(std::move(s));
        }
    }
    return v;
}

}  // namespace mivora
