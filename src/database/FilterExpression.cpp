/*
 * Turns a filter text into a list of comparisons by recursive descent over one position, pos_.
 * parse() reads comparisons joined by "and"; comparison() checks the field against the table and
 * then reads operator and number. Every helper moves pos_ past what it consumed, and errors leave
 * through fail() as a FilterError. The field names are resolved to indexes here, so evaluating a
 * row needs no name lookup.
 */
#include "database/FilterExpression.h"

#include "database/DatabaseError.h"
#include "database/Table.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace mivora {

namespace {

class FilterParser {
public:
    FilterParser(const std::string& text, const Table& table) : text_(text), table_(table) {}

    // A blank text gives an empty list, which matches every row. "SatIdx=3 and Freq>100" gives two
    // comparisons.
    std::vector<FilterExpression::Comparison> parse() {
        std::vector<FilterExpression::Comparison> out;
        skipBlanks();
        if (atEnd())
            return out;
        out.push_back(comparison());
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            // When the next character cannot start a word, this is empty and the check below
            // refuses it.
            const std::string word = identifier();
            if (!equalsIgnoringCase(word, "and"))
                fail("\"and\" expected");
            skipBlanks();
            out.push_back(comparison());
        }
        return out;
    }

private:
    FilterExpression::Comparison comparison() {
        const std::string fieldName = identifier();
        if (fieldName.empty())
            fail("field name expected");
        const Field* field = table_.findField(fieldName);
        if (!field)
            fail("no field \"" + fieldName + "\" in " + table_.name());
        // Lookup and calculated fields are refused because they are not stored. Boolean, Time and
        // Date count as numeric here.
        if (!field->isStored() || !field->isNumeric())
            fail("field \"" + fieldName + "\" cannot be compared with a number");
        skipBlanks();
        FilterExpression::Op op;
        if (peek() == '=')
            op = FilterExpression::Op::Equal;
        else if (peek() == '>')
            op = FilterExpression::Op::Greater;
        else
            fail("\"=\" or \">\" expected after \"" + fieldName + "\"");
        ++pos_;
        skipBlanks();
        return {field->index(), op, integer()};
    }

    std::int64_t integer() {
        const std::size_t start = pos_;
        if (peek() == '-' || peek() == '+')
            ++pos_;
        while (std::isdigit(static_cast<unsigned char>(peek())))
            ++pos_;
        std::int64_t value = 0;
        // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
        const char* first = text_.data() + start + (text_[start] == '+' ? 1 : 0);
        auto res = std::from_chars(first, text_.data() + pos_, value);
        // Covers missing digits, a lone sign and numbers that do not fit 64 bits.
        if (res.ec != std::errc() || res.ptr != text_.data() + pos_)
            fail("whole number expected");
        return value;
    }

    std::string identifier() {
        const std::size_t start = pos_;
        while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // Only a is lowered, so b must be given in lower case.
    static bool equalsIgnoringCase(const std::string& a, const char* b) {
        std::size_t i = 0;
        for (; i < a.size() && b[i]; ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
                return false;
        return i == a.size() && !b[i];
    }

    void skipBlanks() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    [[noreturn]] void fail(const std::string& why) const {
        throw FilterError("Filter \"" + text_ + "\" cannot be used: " + why);
    }

    // Both are references: the parser must not outlive the text and the table it was given.
    const std::string& text_;
    const Table& table_;
    std::size_t pos_ = 0;
};

}  // namespace

FilterExpression FilterExpression::parse(const std::string& text, const Table& table) {
    FilterExpression expr;
    expr.comparisons_ = FilterParser(text, table).parse();
    return expr;
}

}  // namespace mivora
