// The name key under which the search box and every comparison of lists see two names
// as the same.
#include "textcoding/Cp1251.h"
#include "textcoding/NameKey.h"

#include <QString>

#include <gtest/gtest.h>

namespace mivora {
namespace {

std::string cp(const char* utf8) {
    return toCp1251(QString::fromUtf8(utf8));
}

TEST(NameKey, NamesThatDifferOnlyInCaseBlanksAndControlBytesShareOneKey) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {cp("Первый канал"), cp("ПЕРВЫЙ  КАНАЛ "), true},
        {cp("Ёлка ТВ"), cp("елка тв"), true},
        {cp("ёлка"), cp("ЕЛКА"), true},
        {cp("УКРАЇНА 24"), cp("україна 24"), true},
        {"\x01" + cp("Россия 1"), cp("Россия 1"), true},  // code-page selector
        {"\x15"
         "Das Erste",
         "das erste", true},  // another selector
        {"\x86"
         "BBC"
         "\x87"
         " One",
         "BBC One", true},  // emphasis on and off
        {"  n-tv\t\t HD ", "N-TV HD", true},
        {"Sport 1", "Sport1", false},  // blanks are not dropped
        {"A\x01"
         "B",
         "AB", false},  // a selector only leads
        {cp("Кино"), "Kino", false},
        {"", "   ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameKey(c.a) == nameKey(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(nameKey("  \x86  Eins  Zwei  "), "eins zwei");
}

TEST(NameKey, TheBufferFormGivesTheSameKeyAndForgetsThePreviousName) {
    std::string buffer = "left over";
    nameKeyInto(buffer, cp("  ПЯТНИЦА!  "));
    EXPECT_EQ(buffer, nameKey(cp("пятница!")));
    nameKeyInto(buffer, "");
    EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace mivora
