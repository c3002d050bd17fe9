// Text that leaves for other programs: spreadsheets never run a cell as a formula, and
// terminals and line-based readers never see a control character of a name.
#include "ExchangeTestSupport.h"
#include "exchange/CsvWriter.h"
#include "exchange/DatabaseDiff.h"
#include "exchange/ShownText.h"

#include <algorithm>

namespace mivora::exchange_test {
namespace {

TEST(CsvFormulas, CellsASpreadsheetWouldRunAreWrittenAsText) {
    // Each pair holds a cell and the CSV field expected for it. The apostrophe is added first and
    // quoting follows, so in the HYPERLINK case it stands inside the quotes. A leading minus is
    // left alone only before a complete number: "-12.5" passes, while "-", "-1." and "- 1" get the
    // apostrophe.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+49 123", "'+49 123"},
        {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rReturn", "\"'\rReturn\""},
        // Numbers, also negative ones, stay numbers; so does what starts otherwise.
        {"-12.5", "-12.5"},
        {"-3", "-3"},
        {"11778", "11778"},
        {"a=b", "a=b"},
        {"", ""},
        {"-", "'-"},
        {"-1.", "'-1."},
        {"- 1", "'- 1"},
    };
    for (const auto& [cell, written] : cases) {
        TextTable table;
        table.titles = {"T", "U"};
        table.rows = {{cell, "x"}};
        EXPECT_EQ(csvText(table), "T,U\r\n" + written + ",x\r\n") << cell;
        // Raw: as it stands.
        std::string raw = written;
        // The raw form differs only by the apostrophe, which is either the first character or the
        // one after the opening quote. Quoting and doubled quotes remain.
        if (raw.starts_with("'"))
            raw.erase(0, 1);
        else if (raw.starts_with("\"'"))
            raw.erase(1, 1);
        EXPECT_EQ(csvText(table, false), "T,U\r\n" + raw + ",x\r\n") << cell;
    }
}

TEST(ShownText, ControlsAndEscapesBecomeVisible) {
    // Control characters are shown as escapes, and bytes that are not valid UTF-8, such as the
    // overlong C0 AF, are shown one by one. U+009B is a control character although its encoding is
    // valid, while the no-break space U+00A0 stays as it is.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Plain name", "Plain name"},
        {"Первый канал", "Первый канал"},
        {"Line\nfeed\r\t", "Line\\nfeed\\r\\t"},
        {"\x1b[2J\x1b]0;title\x07", "\\e[2J\\e]0;title\\x07"},
        {"c1 \xC2\x9B"
         "31m",
         "c1 \\u009B31m"},
        {"del\x7f", "del\\x7F"},
        {"bad \xFF\xC3", "bad \\xFF\\xC3"},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"nbsp\xC2\xA0ok", "nbsp\xC2\xA0ok"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(printableText(text), shown) << shown;
    // The length is passed because the string would otherwise end at the zero byte.
    EXPECT_EQ(printableText(std::string("a\0b", 3)), "a\\x00b");
}

TEST(ShownText, ANameWithALineBreakGivesOneReportLinePerFinding) {
    // Both databases start from the same file, so the one renamed service is the only difference.
    // Its new name contains a line break followed by text that looks like a finding of its own.
    OpenDatabase before{demoFile()}, after{demoFile()};
    Table& services = after.dm.ServiceTable;
    services.first();
    services.edit();
    after.dm.ServiceTableName->setValue(cp("Forged\nservice added: TV 1 \"Fake\"\x1b[31m"));
    services.post();
    const std::string text = diffText(diffDatabases(before.dm, after.dm));
    // A raw line break from the name would add a third line here.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;  // the finding, the count
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_NE(text.find("Forged\\nservice added"), std::string::npos) << text;
}

}  // namespace
}  // namespace mivora::exchange_test
