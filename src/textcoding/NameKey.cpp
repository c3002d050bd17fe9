/*
 * Builds comparison keys for names in one pass over the bytes, with a fold table computed at
 * compile time. nameKeyInto does the work, and nameKey wraps it with a fresh string. Two names
 * match when their keys are equal byte for byte, so a change to the folding or to the blank rules
 * changes which names count as the same.
 */
#include "textcoding/NameKey.h"

#include <array>
#include <utility>

namespace mivora {

namespace {

constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> fold{};
    for (int b = 0; b < 256; ++b)
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
    for (int b = 0xC0; b <= 0xDF; ++b)  // А..Я
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
    // The letters Е and е also end at E5h, so all four share one key byte.
    fold[0xA8] = 0xE5;  // Ё
    fold[0xB8] = 0xE5;  // ё
    // The capitals of the other Cyrillic letters of the code page.
    const std::array<std::pair<int, int>, 14> pairs{{{0x80, 0x90},
                                                     {0x81, 0x83},
                                                     {0x8A, 0x9A},
                                                     {0x8C, 0x9C},
                                                     {0x8D, 0x9D},
                                                     {0x8E, 0x9E},
                                                     {0x8F, 0x9F},
                                                     {0xA1, 0xA2},
                                                     {0xA3, 0xBC},
                                                     {0xA5, 0xB4},
                                                     {0xAA, 0xBA},
                                                     {0xAF, 0xBF},    // Ї
                                                     {0xB2, 0xB3},    // І
                                                     {0xBD, 0xBE}}};  // Ѕ
    for (const auto& [upper, lower] : pairs)
        fold[static_cast<std::size_t>(upper)] = static_cast<unsigned char>(lower);
    return fold;
}

constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == 0xA0;  // A0h: no-break space
}

bool isEmphasis(unsigned char c) {
    return c == 0x86 || c == 0x87;
}

}  // namespace

// cp1251 must not point into out, whose content is cleared before the first byte is read.
void nameKeyInto(std::string& out, std::string_view cp1251) {
    out.clear();
    if (!cp1251.empty()) {
        const auto first = static_cast<unsigned char>(cp1251.front());
        // Just the first byte is tested: of 05h 05h 41h, the second 05h stays in the key.
        if (first >= 0x01 && first <= 0x1F)
            cp1251.remove_prefix(1);
    }
    bool blankPending = false;
    for (char c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        if (isEmphasis(byte))
            continue;
        if (isBlank(byte)) {
            // A blank is only noted here and written before the next kept byte, so blanks at
            // either end vanish: " Sky  News " gives "sky news". An emphasis byte between two
            // blanks does not split the run.
            blankPending = !out.empty();
            continue;
        }
        if (blankPending) {
            out += ' ';
            blankPending = false;
        }
        out += static_cast<char>(kFold[byte]);
    }
}

std::string nameKey(std::string_view cp1251) {
    std::string key;
    key.reserve(cp1251.size());
    nameKeyInto(key, cp1251);
    return key;
}

}  // namespace mivora
