#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

// The largest text file an import reads; anything bigger is refused unread.
inline constexpr qint64 kLargestImportFile = 16 * 1024 * 1024;

// A whole file read for an import, or the reason it was not.
struct TextFileRead {
    std::string bytes;
    std::string error;  // UTF-8, names the file
    bool ok() const { return error.empty(); }
};

TextFileRead readImportFile(const QString& path);

// The text without a UTF-8 byte order mark.
std::string_view withoutBom(std::string_view text);

// 0 when the text is UTF-8 without NUL bytes, else the 1-based line of the first
// byte that is not.
int firstLineNotUtf8(std::string_view text);

// The lines of a text ending in LF or CRLF, the line ends removed.
template <typename Visit>
void forEachLine(std::string_view text, Visit&& visit) {
    int line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view current = text.substr(0, end);
        if (!current.empty() && current.back() == '\r')
            current.remove_suffix(1);
        if (!visit(++line, current))
            return;
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

// Blanks and tabs around the text removed.
std::string_view trimmed(std::string_view text);

// "line 12", as messages about a text name the place.
std::string lineText(int line);

// A whole number, blanks around it allowed; none for anything else.
std::optional<std::int64_t> wholeNumberIn(std::string_view text);

// The records of a CSV text as spreadsheets write it (RFC 4180 with LF or CRLF):
// quoted fields may hold the separator, doubled quotes and line breaks. Each record
// knows the line it begins on. Empty, with the reason in error, when a quote is not closed.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};
std::vector<CsvRecord> csvRecords(std::string_view text, char separator, std::string& error);

}  // namespace mivora
