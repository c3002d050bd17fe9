#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How values are spelled in the settings and language files. Files are single-byte
// Windows-1251 text; the helpers here read and write that text and the numbers and
// booleans kept in it.
namespace mivora::ini {

// Without leading and trailing blanks and control characters (all bytes up to 20h).
std::string trimmed(std::string_view text);

// Equal but for the letter case of A-Z, as Windows compares INI and component names.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A decimal integer with an optional sign and surrounding blanks that fits in int.
std::optional<int> parseInteger(std::string_view text);

// What a number in the settings file may hold: positions on the virtual desktop and
// sizes of windows, panels and columns. A number outside its range counts as one that
// cannot be read, so that no layout arithmetic overflows and no window takes gigabytes.
struct IntegerRange {
    int lowest;
    int highest;
};
inline constexpr IntegerRange kCoordinates{-32768, 32767};
inline constexpr IntegerRange kExtents{0, 16384};
std::optional<int> parseIntegerIn(std::string_view text, IntegerRange range);

// "True"/"False" in any letter case, or "1"/"0", with surrounding blanks.
std::optional<bool> parseBoolean(std::string_view text);
std::string formatBoolean(bool value);

// Comma-separated integers; an entry that is not a number is empty.
std::vector<std::optional<int>> parseIntegerList(std::string_view text);
std::string formatIntegerList(const std::vector<int>& values);

}  // namespace mivora::ini
