#pragma once

#include "database/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

class Table;

// A parsed filter text: comparisons "Field=n" or "Field>n" joined by "and".
// Parsed once per filter change and then evaluated per row.
class FilterExpression {
public:
    enum class Op { Equal, Greater };
    struct Comparison {
        int fieldIndex;
        Op op;
        std::int64_t literal;
    };

    // Throws FilterError naming the text when it is not a valid filter for table.
    static FilterExpression parse(const std::string& text, const Table& table);

    bool isEmpty() const { return comparisons_.empty(); }
    const std::vector<Comparison>& comparisons() const { return comparisons_; }

    // A comparison with a field without a value is false. valueOf(fieldIndex)
    // gives the row's value of a field.
    template <typename ValueOf>
    bool matches(const ValueOf& valueOf) const {
        for (const Comparison& c : comparisons_) {
            const Value v = valueOf(c.fieldIndex);
            if (v.isNull())
                return false;
            const std::int64_t x = v.asInteger();
            if (c.op == Op::Equal ? x != c.literal : x <= c.literal)
                return false;
        }
        return true;
    }

private:
    std::vector<Comparison> comparisons_;
};

}  // namespace mivora
