#include "textcoding/Cp1251.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

// The window, the settings and the dump each had a converter of their own; these are
// the characters on which they disagreed.
TEST(Cp1251, CharactersOnBothSidesOfTheCodePage) {
    struct Case {
        const char* utf8;
        std::string cp1251;
    };
    const Case cases[] = {
        {"Ёж", "\xA8\xE6"},
        {"€№ѓ", "\x88\xB9\x83"},
        {"\xC2\x98", "\x98"},  // the byte without a letter keeps its place
        {"\x1A", "\x1A"},      // a control character is no substitution
        {"中", "?"},           // not in the code page: "?" and never 1Ah
        {"ä", "?"},
        {"\xF0\x9F\x98\x80", "?"},  // a character outside the BMP is one "?"
        {"a\xFF"
         "b",
         "a?b"},  // bytes that are not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1251FromUtf8(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(toCp1251(QString::fromUtf8(c.utf8)), c.cp1251) << c.utf8;
    }
}

TEST(Cp1251, EveryByteSurvivesARoundTripOnEveryPath) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = fromCp1251(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1251(text), all);
    EXPECT_EQ(utf8FromCp1251(all), text.toUtf8().toStdString());
    EXPECT_EQ(cp1251FromUtf8(utf8FromCp1251(all)), all);
    EXPECT_EQ(text.at(0xC0), QChar(0x0410));
    EXPECT_EQ(text.at(0xFF), QChar(0x044F));
}

}  // namespace
}  // namespace mivora
