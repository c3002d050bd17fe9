#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace mivora {

// One field value of a table row. A value can be absent (null), which is
// different from 0, false or the empty text.
class Value {
public:
    Value() = default;
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(unsigned v) : data_(static_cast<std::int64_t>(v)) {}
    Value(long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(unsigned long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(unsigned long long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(double v) : data_(v) {}
    Value(bool v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(data_); }
    bool isFloat() const { return std::holds_alternative<double>(data_); }
    bool isBoolean() const { return std::holds_alternative<bool>(data_); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }

    // Conversions never throw: a null reads as 0, false or the empty text,
    // and a text that is not a number reads as 0.
    std::int64_t asInteger() const {
        if (const std::int64_t* i = std::get_if<std::int64_t>(&data_))
            return *i;
        return convertedInteger();
    }
    double asFloat() const;
    bool asBoolean() const;
    std::string asText() const;
    // The integer itself, or null when the value is not an integer.
    const std::int64_t* integerIf() const { return std::get_if<std::int64_t>(&data_); }
    // The text itself without a copy, or null when the value is not a text.
    const std::string* textIf() const { return std::get_if<std::string>(&data_); }
    // Bytes of a text value without a copy; 0 for any other value.
    std::size_t textSize() const {
        const std::string* text = textIf();
        return text ? text->size() : 0;
    }
    // The text itself, moved out; only for a text value.
    std::string takeText() && { return std::get<std::string>(std::move(data_)); }

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::int64_t convertedInteger() const;
    std::variant<std::monostate, std::int64_t, double, bool, std::string> data_;
};

// Orders values for sorting: null first, then by number or by byte text.
int compareValues(const Value& a, const Value& b);

}  // namespace mivora
