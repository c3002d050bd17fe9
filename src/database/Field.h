#pragma once

#include "database/Value.h"

#include <functional>
#include <string>

namespace mivora {

class Table;

enum class FieldType { Integer, AutoIncrement, Float, Boolean, Text, Time, Date };
enum class FieldKind { Data, Lookup, Calculated };
enum class FieldAlignment { Left, Centre, Right };

// How a field is declared. Times are milliseconds since midnight, dates are
// days since 1 January 1970.
struct FieldDef {
    std::string name;
    FieldType type = FieldType::Integer;
    int size = 0;       // characters of a text field
    std::string label;  // column title; the name when empty
    bool shown = true;
    int width = 0;  // display width in characters, 0 = default
    FieldKind kind = FieldKind::Data;
    FieldAlignment alignment = FieldAlignment::Left;
    std::string editMask;
    bool readOnly = false;  // views do not edit it
    // Lookup fields: keyField of this table is searched in lookupKeyField of
    // lookupTable, and lookupResultField of the match is the value.
    std::string keyField;
    Table* lookupTable = nullptr;
    std::string lookupKeyField = "Code";
    std::string lookupResultField = "Name";
};

// A field object of a table, as the record rules and the readers use it. Its
// accessors read and write the current record of its table.
class Field {
public:
    Field(Table& table, FieldDef def, int index);

    const std::string& name() const { return def_.name; }
    const FieldDef& def() const { return def_; }
    FieldType type() const { return def_.type; }
    FieldKind kind() const { return def_.kind; }
    int size() const { return def_.size; }
    int index() const { return index_; }
    Table& table() const { return *table_; }
    const std::string& label() const { return def_.label.empty() ? def_.name : def_.label; }
    void setLabel(std::string label) { def_.label = std::move(label); }
    bool isStored() const { return def_.kind == FieldKind::Data; }
    bool isNumeric() const;

    // The field's value in the current record (the edit buffer while editing).
    Value value() const;
    bool isNull() const { return value().isNull(); }
    std::int64_t asInteger() const { return value().asInteger(); }
    double asFloat() const { return value().asFloat(); }
    bool asBoolean() const { return value().asBoolean(); }
    std::string asText() const { return value().asText(); }

    // Writes the current record, which must be in edit or insert state.
    void setValue(Value v);
    void clear() { setValue(Value()); }

    // Brings a value to this field's type; texts are cut to the field size.
    Value coerce(Value v) const;
    // Whether the value is already of this field's type and size, so that
    // coerce would give it back unchanged.
    bool fits(const Value& v) const;

    // Runs after every write of the field.
    std::function<void(Field&)> onChange;

private:
    Table* table_;
    FieldDef def_;
    int index_;
};

}  // namespace mivora
