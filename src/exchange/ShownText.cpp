/*
 * Makes text of uncertain encoding printable in one pass from left to right. Plain ASCII is copied
 * and control characters are escaped. At a byte from 0x80 up the pass asks for the length of the
 * sequence there: 0 means that this byte alone is escaped, anything else is copied whole, C1
 * controls excepted. No input byte is dropped without a trace, and the functions share no state.
 */
#include "exchange/ShownText.h"

#include <cstdint>
#include <cstdio>

namespace mivora {

namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%0*X", prefix, digits, value);
    out += buffer;
}

// The length of a well-formed UTF-8 sequence at text[i] (not overlong, no surrogate,
// at most U+10FFFF), or 0.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<std::uint8_t>(text[k]);
    };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    std::uint32_t minimum = 0, code = 0;
    // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so they fail
    // here together with stray continuation bytes (80 to BF).
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, minimum = 0x800, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000, code = lead & 0x07;
    else
        return 0;
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum catches what the lead byte lets through: E0 80 80 decodes to 0, below 0x800, and
    // is refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

std::string printableText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<std::uint8_t>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            switch (c) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case 0x1B:
                    out += "\\e";
                    break;
                default:
                    appendHex(out, "\\x", c, 2);
            }
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(utf8, i);
        if (length == 0) {
            // Only this one byte is consumed, so the next is judged afresh: E2 41 becomes \xE2
            // followed by A.
            appendHex(out, "\\x", c, 2);
            ++i;
            continue;
        }
        // C1 controls, U+0080 to U+009F: C2 80 to C2 9F.
        if (length == 2 && c == 0xC2 && static_cast<std::uint8_t>(utf8[i + 1]) < 0xA0)
            appendHex(out, "\\u", static_cast<std::uint8_t>(utf8[i + 1]), 4);
        else
            out.append(utf8.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace mivora
