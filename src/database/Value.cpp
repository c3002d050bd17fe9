/*
 * Converts a field value to the type a caller asks for, and orders two values for sorting. Each
 * conversion tests the stored alternative and falls back to a default instead of failing. asFloat
 * and asBoolean handle their own type and texts, then leave the rest to asInteger.
 */
#include "database/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mivora {

std::int64_t Value::convertedInteger() const {
    if (auto* d = std::get_if<double>(&data_)) {
        // Rounding has no meaningful integer for infinity or NaN. Finite halves go away from zero:
        // 2.5 gives 3, -2.5 gives -3.
        if (!std::isfinite(*d))
            return 0;
        return static_cast<std::int64_t>(std::llround(*d));
    }
    if (auto* b = std::get_if<bool>(&data_))
        return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&data_)) {
        std::int64_t out = 0;
        // Parsing stops at the first character that does not fit, so "12abc" gives 12; without
        // leading digits out stays 0.
        std::from_chars(s->data(), s->data() + s->size(), out);
        return out;
    }
    return 0;
}

double Value::asFloat() const {
    if (auto* d = std::get_if<double>(&data_))
        return *d;
    if (auto* s = std::get_if<std::string>(&data_)) {
        double out = 0;
        std::from_chars(s->data(), s->data() + s->size(), out);
        return out;
    }
    return static_cast<double>(asInteger());
}

bool Value::asBoolean() const {
    if (auto* b = std::get_if<bool>(&data_))
        return *b;
    if (auto* s = std::get_if<std::string>(&data_))
        return *s == "True" || *s == "true" || *s == "1";
    return asInteger() != 0;
}

std::string Value::asText() const {
    if (auto* s = std::get_if<std::string>(&data_))
        return *s;
    if (auto* i = std::get_if<std::int64_t>(&data_))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&data_)) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, *d);
        // to_chars writes no terminating zero, so the end comes from res.ptr.
        return std::string(buf, res.ptr);
    }
    if (auto* b = std::get_if<bool>(&data_))
        return *b ? "True" : "False";
    return {};
}

int compareValues(const Value& a, const Value& b) {
    // Null against 5 gives 0 - 1 = -1, and two nulls give 0.
    if (a.isNull() || b.isNull())
        return (a.isNull() ? 0 : 1) - (b.isNull() ? 0 : 1);
    if (a.isText() && b.isText()) {
        const std::string sa = a.asText();
        const std::string sb = b.asText();
        // Byte order of Windows-1251 is alphabetical for Cyrillic letters.
        int c = sa.compare(sb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // One float makes the comparison a float one, so 2 sorts below 2.5 instead of being compared
    // with a rounded 3.
    if (a.isFloat() || b.isFloat()) {
        double x = a.asFloat(), y = b.asFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    std::int64_t x = a.asInteger(), y = b.asInteger();
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace mivora
