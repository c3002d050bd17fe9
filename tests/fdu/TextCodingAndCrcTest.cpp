/*
 * Checks the helpers that need no loaded database: the chunk checksum, the status texts and the
 * coding of text between stored and editor bytes. Decoding goes through a 256-entry table and
 * encoding through its inverse, so the tests check the tables themselves first and then the
 * functions, in both directions. Decoding also ends at a zero byte or a maximum length and drops
 * two codes, which is where a round trip can lose bytes.
 */
#include "FduTestSupport.h"
#include "fdu/FduTextCoding.h"

#include <gtest/gtest.h>

#include <set>

namespace mivora::test {
namespace {

TEST(ChunkCrc, MatchesTheCheckValuesOfCrc32Mpeg2) {
    const std::string digits = "123456789";
    EXPECT_EQ(CFdu::ChunkCrc(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()),
              0x0376E6E7u);
    // This CRC starts from FFFFFFFFh and has no final inversion, so empty input returns the start
    // value. The null pointer must not be read when the length is 0.
    EXPECT_EQ(CFdu::ChunkCrc(nullptr, 0), 0xFFFFFFFFu);
    const std::uint8_t zero = 0;
    EXPECT_EQ(CFdu::ChunkCrc(&zero, 1), 0x4E08BFB4u);
}

// Besides the known codes, this tries a gap between them (1), the first code past the end (12) and
// a negative one. Each must fall back to the same text.
TEST(StatusText, GivesEachCodeItsText) {
    const std::pair<int, const char*> cases[] = {
        {0, "OK"},
        {2, "Canceled"},
        {5, "Insufficient memory"},
        {6, "No file found"},
        {7, "File crashed"},
        {8, "Creating file failed"},
        {9, "Invalid FDU format"},
        {10, "Bad checksum"},
        {11, "FDU Version not supported"},
        {1, "Unknown error"},
        {12, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(fduStatusText(code), text) << code;
}

TEST(TextCoding, DecodingIsAPermutationAndEncodingItsInverse) {
    const auto& decode = storedToEditorTable();
    const auto& encode = editorToStoredTable();
    // A set drops duplicates, so 256 images mean that no two stored bytes decode to the same
    // editor byte. Without that, no inverse could exist.
    std::set<int> images(decode.begin(), decode.end());
    EXPECT_EQ(images.size(), 256u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(encode[decode[static_cast<std::size_t>(b)]], b);
}

TEST(TextCoding, EveryByteButTheEmphasisCodesComesBackUnchanged) {
    // Zero is left out because it ends the text, and 86h and 87h because decoding drops them; each
    // would give an empty string.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x86 || b == 0x87)
            continue;
        const std::uint8_t stored[] = {static_cast<std::uint8_t>(b), 0};
        const std::string text = CFdu::DecodeText(stored, 32);
        // This must stop the test on failure, since the next line reads the first character.
        ASSERT_EQ(text.size(), 1u) << b;
        EXPECT_EQ(static_cast<std::uint8_t>(CFdu::EncodeText(text)[0]), b) << b;
    }
}

// From А to я the two codes differ by 10h, as in B0h to C0h. The other letters follow no such rule
// and need entries of their own.
TEST(TextCoding, MapsLettersBetweenIso8859_5AndWindows1251) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0xB0, 0xC0},                // А
        {0xD0, 0xE0},                // а
        {0xEF, 0xFF},                // я
        {0xA7, 0xAF},                // Ї
        {0xA4, 0xAA},                // Є
        {0xA6, 0xB2},                // І
        {0xF4, 0xBA},                // є
        {0xF6, 0xB3},                // і
        {0xF7, 0xBF},                // ї
        {0xA1, 0xA8},                // Ё
        {0xF1, 0xB8},                // ё
        {0x41, 0x41}, {0x05, 0x05},  // a selector byte passes
        {0x80, 0xA4},                // bytes the letters displaced move to codes left free
        {0x9F, 0xBB},
    };
    for (const auto& [stored, editor] : cases) {
        const std::uint8_t bytes[] = {stored, 0};
        EXPECT_EQ(static_cast<std::uint8_t>(CFdu::DecodeText(bytes, 32)[0]), editor) << int(stored);
        EXPECT_EQ(static_cast<std::uint8_t>(
                      CFdu::EncodeText(std::string(1, static_cast<char>(editor)))[0]),
                  stored);
    }
    // П is CFh in the editor and BFh when stored.
    EXPECT_EQ(CFdu::EncodeText(cp("Привет")), std::string("\xBF\xE0\xD8\xD2\xD5\xE2"));
}

TEST(TextCoding, DecodingStopsAtZeroOrTheMaximumAndDropsEmphasisCodes) {
    const std::uint8_t emphasis[] = {'A', 0x86, 'B', 0x87, 'C', 0};
    EXPECT_EQ(CFdu::DecodeText(emphasis, 32), "ABC");
    // No zero follows the forty bytes, so only the maximum keeps decoding within the array.
    std::uint8_t forty[40];
    std::fill(std::begin(forty), std::end(forty), 'x');
    EXPECT_EQ(CFdu::DecodeText(forty, 32).size(), 32u);
    const std::uint8_t early[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(CFdu::DecodeText(early, 4), "ab");
    // The encoded text carries no terminating zero.
    EXPECT_EQ(CFdu::EncodeText("Hello").size(), 5u);
}

}  // namespace
}  // namespace mivora::test
