/*
 * Scans the text once from front to back and throws std::runtime_error at the first breach of the
 * format rather than repairing it. Each turn of the outer loop reads one field, quoted or bare,
 * and then its terminator: a comma keeps the record open, CRLF stores it. Empty text gives no
 * records.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace mivora {

using Records = std::vector<std::vector<std::string>>;

// A strict RFC 4180 reader, independent of the writer: quoted fields may hold
// commas, quotes (doubled) and line breaks; every record ends with CRLF.
inline Records parseCsv(const std::string& text) {
    Records records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    throw std::runtime_error("unterminated quote");
                if (text[i] == '"') {
                    // A doubled quote stands for one quote and the field goes on, so "a""b" reads
                    // as a"b; a single quote closes the field.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                if (text[i] == '"' || text[i] == '\n')
                    throw std::runtime_error("bare quote or line break");
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            record.push_back(std::move(field));
            // A moved-from string has no specified value, so it is cleared before the next field
            // is appended to it.
            field.clear();
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            throw std::runtime_error("field not ended by comma or CRLF");
        }
    }
    // Reached with an open record when the text ends right after a comma, as in "a,".
    if (!record.empty() || !field.empty())
        throw std::runtime_error("last record not ended by CRLF");
    return records;
}

}  // namespace mivora
