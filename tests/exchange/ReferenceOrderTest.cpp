// Orders given as text: Mivora's CSV export edited in a spreadsheet, and
// number;name;ONID-TSID-SID lines; the options of applying an order.
#include "ExchangeTestSupport.h"
#include "exchange/ApplyOrder.h"
#include "exchange/CsvWriter.h"
#include "exchange/EnglishTexts.h"
#include "exchange/ExportPages.h"
#include "exchange/ReferenceOrder.h"

#include <algorithm>
#include <random>

namespace mivora::exchange_test {
namespace {

// Gives the Services page as CSV text in UTF-8 under English titles. Names read back from it must
// go through cp1251FromUtf8 before they are compared with names from the database.
std::string exportCsv(const TDM_V2x& dm) {
    return csvText(exportTextTable(exportRows(dm, ExportPage::Services, englishTexts().titleOf)));
}

// Parses the text against the same database that the order is then applied to. A parse error is
// recorded as a test failure but does not stop the test here, so callers also check the report.
ApplyOrderReport applyText(OpenDatabase& db, const std::string& text,
                           const ApplyOrderOptions& options = {}) {
    const ReferenceList reference = parseReferenceList(text, db.dm);
    EXPECT_TRUE(reference.ok()) << reference.error;
    return applyOrder(db.editor, reference, options);
}

TEST(ReferenceOrder, ExportReorderedInASpreadsheetComesBackInThatOrder) {
    OpenDatabase db{demoFile()};
    // The spreadsheet: rows shuffled (TV and radio alike), old numbers kept, saved with
    // semicolons and LF as some spreadsheets do.
    const Records rows = parseCsv(exportCsv(db.dm));
    // Row 0 holds the titles and is kept out of the shuffle. The fixed seed gives the same order
    // on every run.
    std::vector<std::vector<std::string>> body(rows.begin() + 1, rows.end());
    std::shuffle(body.begin(), body.end(), std::mt19937(5));
    std::string edited;
    for (std::size_t c = 0; c < rows[0].size(); ++c)
        edited += (c ? ";" : "") + rows[0][c];
    edited += "\n";
    std::vector<std::string> tvOrder, radioOrder;
    for (const auto& row : body) {
        std::string line;
        // Each cell is quoted, so a semicolon inside a cell does not split it.
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? ";" : "") + ("\"" + row[c] + "\"");
        edited += line + "\n";
    }
    const ApplyOrderReport report = applyText(db, edited);
    ASSERT_TRUE(report.applied()) << report.error;
    EXPECT_TRUE(report.allMatched()) << applyOrderText(report);
    // The column is found by its title. If "Name" were missing, the index would equal the number
    // of columns and the check below would stop the test before any row is indexed with it.
    const auto nameColumn = static_cast<std::size_t>(
        std::find(rows[0].begin(), rows[0].end(), "Name") - rows[0].begin());
    ASSERT_LT(nameColumn, rows[0].size());
    for (const auto& row : body) {
        // Splits the shuffled rows into TV and radio by looking each name up among the TV
        // services. Applying an order changes places but not names, so the lookup also works on
        // the reordered database.
        const std::string name = cp1251FromUtf8(row[nameColumn]);
        const auto tv = serviceNames(db.dm, 1);
        (std::find(tv.begin(), tv.end(), name) != tv.end() ? tvOrder : radioOrder).push_back(name);
    }
    EXPECT_EQ(serviceNames(db.dm, 1), tvOrder);
    EXPECT_EQ(serviceNames(db.dm, 0), radioOrder);
    // Exported again, the file gives the order it was given.
    const Records again = parseCsv(exportCsv(db.dm));
    std::vector<std::string> names;
    for (std::size_t r = 1; r < again.size(); ++r)
        names.push_back(cp1251FromUtf8(again[r][nameColumn]));
    // The export lists all TV services before the radio services, so the two expected orders are
    // joined the same way.
    std::vector<std::string> expected = tvOrder;
    expected.insert(expected.end(), radioOrder.begin(), radioOrder.end());
    EXPECT_EQ(names, expected);
}

TEST(ReferenceOrder, PlainLinesWithBomCrlfBlanksAndNumbersFromZero) {
    OpenDatabase db{demoFile()};
    // Das Erste HD is 1-1019-10301; ZDF HD is found by its name alone.
    const std::string text =
        "\xEF\xBB\xBF"
        "1;  Das Erste HD  ;1-1019-10301  \r\n"
        "0;ZDF HD ;\r\n"
        "\r\n";
    // The numbers decide the order, not the position of the lines: ZDF HD has 0 and comes before
    // Das Erste HD with 1. The byte order mark, the blanks around fields and the empty last line
    // must not get in the way.
    const ApplyOrderReport report = applyText(db, text);
    ASSERT_TRUE(report.applied());
    EXPECT_EQ(report.matched, 2u);
    const auto tv = serviceNames(db.dm, 1);
    ASSERT_GE(tv.size(), 2u);
    EXPECT_EQ(tv[0], "ZDF HD");
    EXPECT_EQ(tv[1], "Das Erste HD");
}

TEST(ReferenceOrder, AmbiguousNamesStayUnmatched) {
    OpenDatabase db{demoFile()};
    // Two services share the name; the line does not say which.
    db.dm.ServiceTable.setFilter("");
    const std::string first = serviceNames(db.dm, 1)[0];
    // The second TV service is selected under its old name and then given the name of the first,
    // so that two services share it.
    ASSERT_TRUE(db.selectService(serviceNames(db.dm, 1)[1]));
    db.dm.ServiceTable.edit();
    db.dm.ServiceTableName->setValue(first);
    db.dm.ServiceTable.post();
    // The line leaves the third field empty, so only the name could identify the service. With two
    // candidates, neither is picked and the line is reported as unmatched.
    const ApplyOrderReport report = applyText(db, "1;" + utf8FromCp1251(first) + ";\n");
    EXPECT_EQ(report.matched, 0u);
    ASSERT_EQ(report.unmatchedInReference.size(), 1u);
}

TEST(ReferenceOrder, ScopeStartNumberAndGroup) {
    // Both lines name TV channels and give no ids. Each block below opens its own database, so one
    // set of options cannot affect the next.
    const std::string text = "1;ZDF HD;\n2;Das Erste HD;\n";
    {
        OpenDatabase db{demoFile()};
        const auto radio = serviceNames(db.dm, 0);
        ApplyOrderOptions options;
        options.scope = OrderScope::Tv;
        // Listed channels begin at number 3, and unlisted ones move up to fill 1 and 2. The checks
        // rely on before[0] being one of the two listed channels, which is why before[1] ends up
        // first.
        options.startAt = 3;
        const auto before = serviceNames(db.dm, 1);
        ASSERT_TRUE(applyText(db, text, options).applied());
        const auto tv = serviceNames(db.dm, 1);
        EXPECT_EQ(tv[0], before[1]);  // arte HD and PHOENIX HD keep 1 and 2
        EXPECT_EQ(tv[1], before[2]);
        EXPECT_EQ(tv[2], "ZDF HD");
        EXPECT_EQ(tv[3], "Das Erste HD");
        EXPECT_EQ(serviceNames(db.dm, 0), radio);
    }
    {
        OpenDatabase db{demoFile()};
        ApplyOrderOptions options;
        // The scope also limits matching: the lines name TV channels, so none is matched and the
        // TV order stays as it was.
        options.scope = OrderScope::Radio;
        const auto tv = serviceNames(db.dm, 1);
        const ApplyOrderReport report = applyText(db, text, options);
        EXPECT_EQ(report.matched, 0u);  // both are TV
        EXPECT_EQ(serviceNames(db.dm, 1), tv);
    }
    {
        OpenDatabase db{demoFile()};
        const auto tv = serviceNames(db.dm, 1);
        const Table& fav = db.dm.FavTable;
        // Collects the channel names of one group in place order. Places count from 1, and the
        // rows of all groups share the one table, so each row is checked for its group.
        auto members = [&](std::int64_t group) {
            std::vector<std::string> names;
            for (int place = 1; place <= fav.totalCount(); ++place)
                if (fav.valueOf(fav.rowIdAtPlace(place), *db.dm.FavTableGroupFav_Code) ==
                    Value(group))
                    names.push_back(
                        fav.valueOf(fav.rowIdAtPlace(place), fav.field("SeviceName")).asText());
            return names;
        };
        // A group that holds neither channel yet.
        std::int64_t group = 0;
        // Stops at the first group from 0 to 15 that holds neither channel. Reaching 16 means
        // there is none, which the assertion below catches. Only such a group makes both channels
        // join.
        while (group < 16) {
            const auto names = members(group);
            if (std::find(names.begin(), names.end(), "ZDF HD") == names.end() &&
                std::find(names.begin(), names.end(), "Das Erste HD") == names.end())
                break;
            ++group;
        }
        ASSERT_LT(group, 16);
        // Read before the order is applied: the present members must keep their order, with the
        // two new ones following in the order of the text.
        std::vector<std::string> expected = members(group);
        expected.push_back("ZDF HD");
        expected.push_back("Das Erste HD");
        ApplyOrderOptions options;
        options.group = group;
        const ApplyOrderReport report = applyText(db, text, options);
        ASSERT_TRUE(report.applied()) << report.error;
        EXPECT_EQ(report.joined, 2u);
        EXPECT_EQ(serviceNames(db.dm, 1), tv);
        EXPECT_EQ(members(group), expected);
        // A find result of 0 means that the report begins with this line.
        EXPECT_EQ(applyOrderText(report).find("Matched: 2 services, 2 joined the group\n"), 0u);
    }
}

TEST(ReferenceOrder, RefusesBadTextNamingTheLine) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    struct Case {
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {std::string("\x7F"
                     "ELF\x02\x01\x00\x00\x89PNG",
                     12),
         "line 1: the text is not UTF-8"},
        {"1;A;1-2-3\n2;B\n", "line 2: 2 fields where 3 are expected"},
        {"1;A;1-2-3\nx;B;1-2-4\n", "line 2: \"x\" is not a channel number"},
        {"1;A;1-2\n", "line 1: \"1-2\" is not ONID-TSID-SID"},
        {"1;A;1-2-70000\n", "line 1: \"1-2-70000\""},
        {"N,Name,SID\n1,A,10\n2,B\n", "line 3: 2 fields where the title line has 3"},
        {"N,Name,SID\n1,A,ten\n", "line 2: \"ten\" is not a SID"},
        {"N,Name\n1,\"A\n", "line 2: a quoted field is not closed"},
        {"\n\n", "the text holds no channels"},
    };
    for (const Case& c : cases) {
        const ReferenceList list = parseReferenceList(c.text, dm);
        EXPECT_FALSE(list.ok()) << c.text;
        // Only part of the message has to match, so a case may give just its beginning.
        EXPECT_NE(list.error.find(c.message), std::string::npos) << c.text << "\n" << list.error;
    }
}

}  // namespace
}  // namespace mivora::exchange_test
