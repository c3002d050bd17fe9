/*
 * Converts names between their stored bytes and the editor's, one byte at a time through two
 * 256-entry tables. The decode table is built first and the encode table is derived from it, so a
 * change to the mapping belongs in makeTables() alone. Decoding also stops at a zero byte and
 * drops two control codes, which encoding does not put back.
 */
#include "fdu/FduTextCoding.h"

#include <cstring>

namespace mivora {

namespace {

struct CodingTables {
    std::array<std::uint8_t, 256> decode{};
    std::array<std::uint8_t, 256> encode{};
};

// Starts from the identity and overwrites ranges. The result must stay a permutation: stored A2h
// takes editor code 80h, so stored 80h has to move, to A4h.
CodingTables makeTables() {
    CodingTables t;
    for (int b = 0; b < 256; ++b)
        t.decode[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    // Cyrillic of ISO/IEC 8859-5 to the same letters of Windows-1251.
    const std::uint8_t upper[16][2] = {
        {0xA0, 0xA0}, {0xA1, 0xA8}, {0xA2, 0x80}, {0xA3, 0x81}, {0xA4, 0xAA}, {0xA5, 0xBD},
        {0xA6, 0xB2}, {0xA7, 0xAF}, {0xA8, 0xA3}, {0xA9, 0x8A}, {0xAA, 0x8C}, {0xAB, 0x8E},
        {0xAC, 0x8D}, {0xAD, 0xAD}, {0xAE, 0xA1}, {0xAF, 0x8F},
    };
    const std::uint8_t lower[16][2] = {
        {0xF0, 0xB9}, {0xF1, 0xB8}, {0xF2, 0x90}, {0xF3, 0x83}, {0xF4, 0xBA}, {0xF5, 0xBE},
        {0xF6, 0xB3}, {0xF7, 0xBF}, {0xF8, 0xBC}, {0xF9, 0x9A}, {0xFA, 0x9C}, {0xFB, 0x9E},
        {0xFC, 0x9D}, {0xFD, 0xA7}, {0xFE, 0xA2}, {0xFF, 0x9F},
    };
    for (const auto& pair : upper)
        t.decode[pair[0]] = pair[1];
    for (const auto& pair : lower)
        t.decode[pair[0]] = pair[1];
    for (int b = 0xB0; b <= 0xEF; ++b)
        t.decode[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b + 0x10);
    // The stored bytes 80h-9Fh whose codes the letters took move to the
    // Windows-1251 codes the letters left free.
    const std::uint8_t moved[14][2] = {
        {0x80, 0xA4}, {0x81, 0xA5}, {0x83, 0xA6}, {0x8A, 0xA9}, {0x8C, 0xAB},
        {0x8D, 0xAC}, {0x8E, 0xAE}, {0x8F, 0xB0}, {0x90, 0xB1}, {0x9A, 0xB4},
        {0x9C, 0xB5}, {0x9D, 0xB6}, {0x9E, 0xB7}, {0x9F, 0xBB},
    };
    for (const auto& pair : moved)
        t.decode[pair[0]] = pair[1];
    // Inverts the table. If two stored bytes shared a target, the later would win and another
    // entry would stay 0.
    for (int b = 0; b < 256; ++b)
        t.encode[t.decode[static_cast<std::size_t>(b)]] = static_cast<std::uint8_t>(b);
    return t;
}

// Built once, on the first call; C++ makes that initialization thread-safe.
const CodingTables& tables() {
    static const CodingTables t = makeTables();
    return t;
}

constexpr std::uint8_t kEmphasisOn = 0x86;
constexpr std::uint8_t kEmphasisOff = 0x87;

}  // namespace

const std::array<std::uint8_t, 256>& storedToEditorTable() {
    return tables().decode;
}

const std::array<std::uint8_t, 256>& editorToStoredTable() {
    return tables().encode;
}

std::string decodeStoredText(const std::uint8_t* stored, std::size_t maxLength) {
    if (maxLength == 0)
        return {};  // an empty span may give no bytes at all to look at
    // A name may fill its field without a terminator, so the search stops at maxLength.
    const void* zero = std::memchr(stored, 0, maxLength);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - stored)
             : maxLength;
    std::string text(reinterpret_cast<const char*>(stored), length);
    // Bytes below 80h stand for themselves, so most names are done here.
    std::uint8_t high = 0;
    // The OR of all bytes reaches 80h exactly when one of them does.
    for (std::size_t i = 0; i < length; ++i)
        high |= stored[i];
    if (high < 0x80)
        return text;
    const auto& decode = tables().decode;
    std::size_t out = 0;
    // Compacts in place: out never passes i, and resize() cuts the leftover tail.
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = stored[i];
        if (b != kEmphasisOn && b != kEmphasisOff)
            text[out++] = static_cast<char>(decode[b]);
    }
    text.resize(out);
    return text;
}

std::string encodeStoredText(std::string_view text) {
    const auto& encode = tables().encode;
    std::string stored(text.size(), '\0');
    // The cast to an unsigned byte matters where char is signed: a negative index would fall
    // outside the table.
    for (std::size_t i = 0; i < text.size(); ++i)
        stored[i] = static_cast<char>(encode[static_cast<std::uint8_t>(text[i])]);
    return stored;
}

}  // namespace mivora
