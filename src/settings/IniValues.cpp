/*
 * Parses and formats the numbers, booleans and lists kept in settings values. Each parser trims
 * its text and returns nothing for what it cannot read in full, which lets callers keep their
 * present value. Nothing here depends on the locale.
 */
#include "settings/IniValues.h"

#include <charconv>

namespace mivora::ini {

namespace {

bool isBlank(char c) {
    // The cast matters where char is signed: Cyrillic bytes from 80h up would be negative there
    // and count as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal sizes are also what makes indexing b with a's positions valid below.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// The whole trimmed text must be a number: " +12 " gives 12, while "12a", "+-5", a lone "+" and
// values too large for int give nothing.
std::optional<int> parseInteger(std::string_view text) {
    const std::string digits = trimmed(text);
    std::string_view rest = digits;
    // from_chars takes "-" but not "+".
    if (!rest.empty() && rest.front() == '+') {
        rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '-') {
            return std::nullopt;
        }
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be checked besides
    // the error code.
    if (error != std::errc() || end != rest.data() + rest.size()) {
        return std::nullopt;
    }
    return value;
}

// Both bounds are allowed values: with kExtents, 0 and 16384 pass and 16385 gives nothing.
std::optional<int> parseIntegerIn(std::string_view text, IntegerRange range) {
    const auto value = parseInteger(text);
    if (!value || *value < range.lowest || *value > range.highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> parseBoolean(std::string_view text) {
    const std::string word = trimmed(text);
    if (word == "1" || equalsIgnoringCase(word, "True")) {
        return true;
    }
    if (word == "0" || equalsIgnoringCase(word, "False")) {
        return false;
    }
    return std::nullopt;
}

std::string formatBoolean(bool value) {
    return value ? "True" : "False";
}

// Positions are kept, so a bad entry does not shift those after it: "3,,x" gives 3, empty, empty.
// The result is never without entries, since empty text gives one empty entry.
std::vector<std::optional<int>> parseIntegerList(std::string_view text) {
    std::vector<std::optional<int>> values;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma left, substr takes the rest of the text as the last entry.
        values.push_back(parseInteger(text.substr(0, comma)));
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return values;
}

std::string formatIntegerList(const std::vector<int>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace mivora::ini
