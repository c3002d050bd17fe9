/*
 * Translates text between Windows-1251 bytes, QString and UTF-8 through lookup tables that are
 * filled on first use and only read afterwards. Decoding indexes a table by byte, and encoding
 * goes the other way through a table indexed by character. UTF-8 output has its own ready-made
 * sequences and needs no QString in between, while UTF-8 input passes through QString and then the
 * same encoder.
 */
#include "textcoding/Cp1251.h"

#include <array>
#include <cstdint>

namespace mivora {

namespace {

// Unicode of the bytes 80h to FFh; C0h to FFh are the letters U+0410 to U+044F.
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Sizes byteOf, so it must be at least the largest value in kUpperHalf; a higher entry there would
// make the constructor write past the array.
constexpr char16_t kHighestMapped = 0x2122;

struct CodePage {
    std::array<char16_t, 256> unicode{};
    std::array<std::string, 256> utf8;
    // Byte by Unicode up to the highest character of the code page; 0 = none.
    std::array<unsigned char, kHighestMapped + 1> byteOf{};

    // Fills all three tables in one pass. Byte C0h, for instance, gives U+0410 and the UTF-8 bytes
    // D0h 90h; byte 88h gives U+20AC and the three bytes E2h 82h ACh.
    CodePage() {
        for (int b = 0; b < 256; ++b) {
            const char16_t u = b < 0x80   ? char16_t(b)
                               : b < 0xC0 ? kUpperHalf[b - 0x80]
                                          : char16_t(0x0410 + (b - 0xC0));
            unicode[std::size_t(b)] = u;
            // Byte 0 is left out because 0 marks an empty slot in byteOf; byteFor answers U+0000
            // itself.
            if (b > 0)
                byteOf[u] = static_cast<unsigned char>(b);
            std::string& s = utf8[std::size_t(b)];
            if (u < 0x80) {
                s.push_back(static_cast<char>(u));
            } else if (u < 0x800) {
                s.push_back(static_cast<char>(0xC0 | (u >> 6)));
                s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
            } else {
                s.push_back(static_cast<char>(0xE0 | (u >> 12)));
                s.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
                s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
            }
        }
    }

    char byteFor(char32_t u) const {
        if (u == 0)
            return '\0';
        if (u <= kHighestMapped && byteOf[u] != 0)
            return static_cast<char>(byteOf[u]);
        return '?';
    }
};

const CodePage& codePage() {
    static const CodePage page;
    return page;
}

}  // namespace

char16_t unicodeOfCp1251(unsigned char byte) {
    return codePage().unicode[byte];
}

QString fromCp1251(std::string_view bytes) {
    const CodePage& page = codePage();
    // Every byte maps to exactly one UTF-16 unit, so the loop below fills the whole uninitialized
    // string.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(page.unicode[static_cast<unsigned char>(c)]);
    return text;
}

std::string toCp1251(const QString& text) {
    const CodePage& page = codePage();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A pair of surrogates is one character, and no Windows-1251 one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.push_back('?');
            // Skips the low half, which would otherwise add a second question mark.
            ++i;
            continue;
        }
        out.push_back(page.byteFor(c.unicode()));
    }
    return out;
}

// Adds to what out already holds and does not clear it, so a caller can build one string from
// several pieces.
void appendUtf8FromCp1251(std::string& out, std::string_view cp1251) {
    const CodePage& page = codePage();
    for (const char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            out += page.utf8[b];
    }
}

std::string utf8FromCp1251(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    appendUtf8FromCp1251(out, cp1251);
    return out;
}

std::string cp1251FromUtf8(std::string_view utf8) {
    return toCp1251(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace mivora
