/*
 * Checks the INI store and the helpers that turn its values into integers, booleans and Unicode
 * text. IniFile keeps sections, keys and values as bytes in Windows-1251, in the order they were
 * read or written; load() and loadFromBytes() fill it, and save() writes the whole file anew.
 * Tests that save usually read back with a second object, so the result comes from the written
 * bytes and not from memory. A file above the size limit is refused by load(), and the object then
 * refuses to save over it.
 */
#include "SettingsTestSupport.h"
#include "settings/IniFile.h"
#include "settings/IniValues.h"
#include "textcoding/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

namespace mivora {
namespace {

using ::testing::ElementsAre;

TEST(IniFile, RoundTripKeepsWindows1251BytesAndKeyOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Mivora.ini");
    const std::string russian = test::windows1251("Открыть");
    // Guards the helper itself: seven letters have to give seven bytes. In UTF-8 they would take
    // fourteen, and the later comparisons would prove nothing about Windows-1251.
    ASSERT_EQ(russian, "\xCE\xF2\xEA\xF0\xFB\xF2\xFC");

    IniFile written;
    // The keys are written out of alphabetical order, so a store that sorted them would fail the
    // check on keys() below.
    written.writeString("TfrmMain", "Zeta", "1");
    written.writeString("TfrmMain", "Alpha", russian);
    // The value is split off at the first equals sign, and a semicolon inside it does not start a
    // comment.
    written.writeString("TfrmMain", "Mid", "a=b;c");
    written.writeString("Sat", "SatDBGrid.Name", "1,2,3,4,5,6,7");
    ASSERT_TRUE(written.save(path));

    // The bytes reach the file as they are, not converted to UTF-8.
    EXPECT_TRUE(test::readFile(path).contains(QByteArray::fromStdString("Alpha=" + russian)));

    IniFile read;
    ASSERT_TRUE(read.load(path));
    EXPECT_EQ(read.value("TfrmMain", "Alpha"), russian);
    EXPECT_EQ(read.value("TfrmMain", "Mid"), "a=b;c");
    EXPECT_THAT(read.keys("TfrmMain"), ElementsAre("Zeta", "Alpha", "Mid"));
    EXPECT_EQ(read.readString("Sat", "SatDBGrid.Name", "x"), "1,2,3,4,5,6,7");
    // "SatDBGrid.N" is the beginning of an existing key. Names have to match as a whole, so the
    // default is returned.
    EXPECT_EQ(read.readString("Sat", "SatDBGrid.N", "x"), "x");
}

TEST(IniFile, NamesIgnoreLetterCaseAndRewritesKeepTheirPlace) {
    IniFile file;
    // The spaces around the equals sign belong to neither the key nor the value.
    file.loadFromBytes("[TfrmMain]\r\nFlags = 1\r\nShowCmd=3\r\n");
    EXPECT_EQ(file.value("tfrmmain", "FLAGS"), "1");

    // Written in another letter case, the key is found and changed in place. It keeps its position
    // and the spelling it was first read with.
    file.writeString("TFRMMAIN", "flags", "2");
    EXPECT_EQ(file.value("TfrmMain", "Flags"), "2");
    EXPECT_THAT(file.keys("TfrmMain"), ElementsAre("Flags", "ShowCmd"));
}

TEST(IniFile, MissingOrUnreadableFileHasNoKeys) {
    QTemporaryDir dir;
    IniFile file;
    // Filled first, so that the checks below show a failed load() emptying the object and not just
    // leaving it empty.
    file.loadFromBytes("[A]\nk=v\n");

    EXPECT_FALSE(file.load(dir.filePath("absent.ini")));
    EXPECT_FALSE(file.hasSection("A"));
    EXPECT_FALSE(file.load(dir.path()));  // a folder
    // A FIFO nobody writes to: refused at once instead of waiting for a writer.
    const QString fifo = dir.filePath("Mivora.ini");
    // The FIFO has the usual file name, so nothing but its file type can tell load() not to open
    // and wait.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    EXPECT_FALSE(file.load(fifo));
    EXPECT_FALSE(file.load(QString()));
    EXPECT_EQ(file.readString("A", "k", "default"), "default");
}

TEST(IniFile, DamagedTextKeepsTheReadableKeys) {
    // Holds a byte order mark before the first header, lines without an equals sign, a zero byte,
    // invalid bytes, an unclosed header and a last line without a line break.
    constexpr char kDamaged[] =
        "\xEF\xBB\xBF[TfrmMain]\nno equals sign\n]][[\nFlags=7\n"
        "junk\0\xFF\xFE=binary\nShowCmd=3\n[Broken\nNormPos=1,2,3,4\n[Sat]\nX=1";
    IniFile file;
    // The length is passed because the text has a zero inside, where a plain C string would end.
    // The 1 taken off is the terminating zero.
    file.loadFromBytes(std::string(kDamaged, sizeof(kDamaged) - 1));
    EXPECT_EQ(file.value("TfrmMain", "Flags"), "7");
    EXPECT_EQ(file.value("TfrmMain", "ShowCmd"), "3");
    // As on Windows, a header without its bracket still starts a section of its own.
    EXPECT_FALSE(file.value("TfrmMain", "NormPos"));
    EXPECT_EQ(file.value("Broken", "NormPos"), "1,2,3,4");
    EXPECT_EQ(file.value("Sat", "X"), "1");
}

TEST(IniFile, EraseSectionLeavesTheOthers) {
    IniFile file;
    file.loadFromBytes("[Sat]\nSatDBGrid.N=1\n[Tp]\nTpDBGrid.N=2\n");
    // The section is named in another letter case than in the text and still has to be found.
    file.eraseSection("SAT");
    EXPECT_FALSE(file.hasSection("Sat"));
    EXPECT_EQ(file.value("Tp", "TpDBGrid.N"), "2");
}

TEST(IniFile, ValueWithLineBreakStaysOneKey) {
    IniFile file;
    // The line break is stored as a space. Written as it is, the rest of the value would be read
    // back as a key of its own.
    file.writeString("S", "Key", "first\nSecond=injected");
    IniFile reread;
    reread.loadFromBytes(file.toBytes());
    EXPECT_EQ(reread.value("S", "Key"), "first Second=injected");
    EXPECT_FALSE(reread.value("S", "Second"));
}

TEST(IniFile, SaveReplacesTheWholeFileOrReportsFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/Mivora.ini");
    // The old file is over 4000 bytes longer than the new one. If it were overwritten without
    // being cut, the rest would show in the size check below.
    test::writeFile(path, QByteArray("[Old]\n") + QByteArray(4000, 'x') + "=1\n");

    IniFile file;
    file.writeString("New", "k", "v");
    ASSERT_TRUE(file.save(path));
    IniFile reread;
    ASSERT_TRUE(reread.load(path));
    EXPECT_FALSE(reread.hasSection("Old"));
    EXPECT_EQ(test::readFile(path).size(), qsizetype(file.toBytes().size()));

    // A folder that cannot exist, because a file stands in its place.
    test::writeFile(dir.filePath("plain"), "data");
    // Besides returning false, a failed save must not touch the file that blocks the path.
    EXPECT_FALSE(file.save(dir.filePath("plain/Mivora.ini")));
    EXPECT_EQ(test::readFile(dir.filePath("plain")), "data");
}

TEST(IniValues, Integers) {
    // Spaces around the number and one sign are accepted. 2147483647 is the largest int, and one
    // more gives no value instead of wrapping round. Digits followed by anything else are refused
    // as a whole, so "12abc" is not read as 12.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12abc", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ini::parseInteger(text), expected) << '"' << text << '"';
    }
}

TEST(IniValues, Booleans) {
    // Letter case and outer spaces do not count. Of the numbers just 1 and 0 are accepted, so "2"
    // and "-1" are not taken as true.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"True", true},      {"TRUE", true},          {" true ", true},
        {"1", true},         {"False", false},        {"fAlSe", false},
        {"0", false},        {"", std::nullopt},      {"yes", std::nullopt},
        {"2", std::nullopt}, {"Truth", std::nullopt}, {"-1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ini::parseBoolean(text), expected) << '"' << text << '"';
    }
}

TEST(IniValues, UnicodeToWindows1251AndBack) {
    // The Chinese character has no place in Windows-1251 and becomes a question mark, so the way
    // back gives "?" and not the original. The euro sign is byte 88 and survives both ways, as
    // does the control character 1A.
    const QString text = QString::fromUtf8("Ёж € \u4E2D\x1A");
    const std::string bytes = toCp1251(text);
    EXPECT_EQ(bytes, "\xA8\xE6 \x88 ?\x1A");
    EXPECT_EQ(fromCp1251(bytes), QString::fromUtf8("Ёж € ?\x1A"));
}

}  // namespace
TEST(IniFile, AFileOverOneMebibyteIsNeitherReadNorReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mivora.ini"));
    // Tries both sides of the limit: a file of exactly that size is accepted, one byte more is
    // not.
    for (const qint64 size : {kLargestIniFileBytes, kLargestIniFileBytes + 1}) {
        QByteArray bytes = "[TfrmMain]\r\nKey=Value\r\n";
        // Semicolons fill the rest as one long comment line, so the key stays readable and size is
        // the one thing that differs.
        bytes += QByteArray(size - bytes.size(), ';');
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes out the buffered bytes before load() opens the same path.
        file.close();
        IniFile ini;
        const bool fits = size <= kLargestIniFileBytes;
        EXPECT_EQ(ini.load(path), fits) << size;
        EXPECT_EQ(ini.tooLarge(), !fits);
        EXPECT_EQ(ini.value("TfrmMain", "Key").has_value(), fits);
        // After a refused load the object holds this one key. Saving it would replace the user's
        // large file with a single line, so save() has to fail and leave the bytes as they were.
        ini.writeString("TfrmMain", "Key", "Other");
        EXPECT_EQ(ini.save(path), fits);
        if (!fits) {
            QFile again(path);
            ASSERT_TRUE(again.open(QIODevice::ReadOnly));
            EXPECT_EQ(again.readAll(), bytes);
        }
    }
}

}  // namespace mivora
