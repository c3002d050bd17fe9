/*
 * Reads typed text as a 64-bit integer, trimming blanks at both ends and leaving the digits to
 * std::from_chars.
 */
#include "editor/WholeNumber.h"

#include <charconv>

namespace mivora {

std::optional<std::int64_t> parseWholeNumber(std::string_view text) {
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t';
    };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is dropped here; "+-5" would otherwise
    // read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text and overflow set error; "12a" stops before the end.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace mivora
