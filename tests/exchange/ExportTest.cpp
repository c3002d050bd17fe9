// Export: the grid's texts as CSV and JSON, read back by a CSV parser.
#include "ExchangeTestSupport.h"
#include "exchange/CellText.h"
#include "exchange/CsvWriter.h"
#include "exchange/EnglishTexts.h"
#include "exchange/ExportPages.h"

#include <cstdlib>

namespace mivora::exchange_test {
namespace {

// gtest makes a new fixture object for each test, so the renames and moves made in one test stay
// out of the next.
class ExportTest : public ::testing::Test {
protected:
    OpenDatabase db{demoFile()};
};

TEST_F(ExportTest, CsvOfAwkwardNamesReadsBackAsTheGridTexts) {
    const std::vector<const char*> names = {"Comma, inside",
                                            "Say \"hi\"",
                                            "Two\r\nlines",
                                            "Line\nfeed",
                                            "Bare\rreturn",
                                            "Первый канал",
                                            " leading blank",
                                            "",
                                            "\"",
                                            ",",
                                            "Ёлка, \"ёж\"\r\n"};
    Table& services = db.dm.ServiceTable;
    services.setFilter("");
    // Place i + 1 gives a row id, that gives the code, and the code gives the row to rename. The
    // name goes in as Windows-1251 while the last loop compares with the UTF-8 literal, so the
    // export has to convert it.
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(services.setValueOf(
            services.rowIdByCode(services
                                     .valueOf(services.rowIdAtPlace(static_cast<int>(i) + 1),
                                              *db.dm.ServiceTableCode)
                                     .asInteger()),
            *db.dm.ServiceTableName, cp(names[i])));

    const ExportRows rows = exportRows(db.dm, ExportPage::Services);
    const Records records = parseCsv(csvText(exportTextTable(rows)));

    // One record is the titles. A line break written without quotes would split its row in two and
    // raise the count, and the loop indexes records by row, so a wrong count has to stop the test.
    ASSERT_EQ(records.size(), rows.places.size() + 1);
    EXPECT_EQ(records[0].front(), "Type");
    EXPECT_EQ(records[0][1], "N");
    EXPECT_EQ(records[0][2], "Name");
    for (std::size_t r = 0; r < rows.places.size(); ++r)
        for (std::size_t c = 0; c < rows.columns.size(); ++c) {
            // The export puts Type in front of the grid's columns, and the titles are record 0, so
            // cell (r, c) is records[r + 1][c + 1]: column 0 is N in field 1, column 1 is Name in
            // field 2.
            const Field& field = *rows.columns[c].field;
            // places holds table places in export order, so r itself is not a place and has to go
            // through it.
            const std::string shown =
                cellText(field, services.valueOf(services.rowIdAtPlace(rows.places[r]), field));
            // The transponder's frequency is followed by its polarisation.
            if (&field == db.dm.ServiceTableTpName && !shown.empty())
                ASSERT_TRUE(records[r + 1][c + 1] == shown + " H" ||
                            records[r + 1][c + 1] == shown + " V")
                    << records[r + 1][c + 1];
            else
                ASSERT_EQ(records[r + 1][c + 1], shown)
                    << "row " << r << ", column " << rows.columns[c].title;
        }
    // The renamed services stand first among the TV services, in their order.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(records[i + 1][2], names[i]);
}

TEST(CsvText, EveryRecordKeepsItsFieldsWhateverTheyHold) {
    struct Case {
        std::vector<std::string> row;
        std::string written;
    };
    const std::vector<Case> cases = {
        {{""}, "\"\"\r\n"},  // an empty line would be read as no record at all
        {{"", ""}, ",\r\n"},
        {{"a\rb"}, "\"a\rb\"\r\n"},
        {{"plain", "x\ny"}, "plain,\"x\ny\"\r\n"},
    };
    for (const Case& c : cases) {
        TextTable table;
        // One title per field makes the header as wide as the row: T for one field, T,T for two.
        // Cutting off its 3 or 5 characters leaves the bare record.
        table.titles.assign(c.row.size(), "T");
        table.rows = {c.row};
        const std::string text = csvText(table);
        const std::string header = table.titles.size() == 1 ? "T\r\n" : "T,T\r\n";
        EXPECT_EQ(text.substr(header.size()), c.written);
    }
}

TEST_F(ExportTest, ServicesAreTvFirstThenRadioInListOrder) {
    Table& services = db.dm.ServiceTable;
    // A radio service moved to the very front stays behind every TV service.
    const int lastPlace = services.totalCount();
    const std::string radioName =
        services.valueOf(services.rowIdAtPlace(lastPlace), *db.dm.ServiceTableName).asText();
    ASSERT_EQ(services.valueOf(services.rowIdAtPlace(lastPlace), *db.dm.ServiceTableTypCh),
              Value(0));
    ASSERT_TRUE(services.moveRecord(lastPlace, 1));

    const ExportRows rows = exportRows(db.dm, ExportPage::Services);
    std::vector<std::int64_t> types;
    for (int place : rows.places)
        types.push_back(
            services.valueOf(services.rowIdAtPlace(place), *db.dm.ServiceTableTypCh).asInteger());
    ASSERT_FALSE(types.empty());
    // Read from the back, the values must not fall: 1, 1, 0 reads 0, 1, 1 and passes, while 0, 1
    // reads 1, 0 and fails.
    EXPECT_TRUE(std::is_sorted(types.rbegin(), types.rend()));  // 1 ... 1 0 ... 0
    // types has one entry per exported place, so an index found in it fits rows.places too. The
    // radio service moved to place 1 must lead the radio block: radio rows keep the table's order
    // among themselves.
    const auto firstRadio = std::find(types.begin(), types.end(), 0) - types.begin();
    EXPECT_EQ(services
                  .valueOf(services.rowIdAtPlace(rows.places[static_cast<std::size_t>(firstRadio)]),
                           *db.dm.ServiceTableName)
                  .asText(),
              radioName);
}

TEST_F(ExportTest, TimersSpeakEnglishAndShowTheTypeByName) {
    const EnglishTexts english = englishTexts();
    // The timer names go in through DataModuleCreate, before the load, so the fixture's database,
    // created without them, cannot serve here.
    TDM_V2x dm;
    dm.DataModuleCreate(english.timerNames);
    CFdu fdu;
    ASSERT_TRUE(loadFduBytes(dm, fdu, demoFile(), "demo.fdu").loaded());

    const TextTable table = exportTextTable(exportRows(dm, ExportPage::Timers, english.titleOf));
    EXPECT_EQ(table.titles,
              (std::vector<std::string>{"Mode", "Start date", "Start time", "Duration", "End time",
                                        "Weekdays", "Channel", "Type"}));
    // An empty table would pass the loop with nothing checked. The indexes in it follow the titles
    // above: 0 is Mode, 2 Start time, 7 Type.
    ASSERT_FALSE(table.rows.empty());
    for (const auto& row : table.rows) {
        EXPECT_TRUE(row[0] == "Off" || row[0] == "Once" || row[0] == "Daily" || row[0] == "Weekly")
            << row[0];
        EXPECT_TRUE(row[7] == "View" || row[7] == "Record") << row[7];
        EXPECT_NE(row[2].find(':'), std::string::npos);
    }
}

TEST_F(ExportTest, FavouritesCarryTheirGroup) {
    const TextTable table = exportTextTable(exportRows(db.dm, ExportPage::Favourites));
    ASSERT_EQ(table.titles.front(), "Group");
    // One row is due for each record of the table, so a favourite dropped from the export fails
    // here.
    EXPECT_EQ(table.rows.size(), static_cast<std::size_t>(db.dm.FavTable.totalCount()));
    for (const auto& row : table.rows)
        EXPECT_FALSE(row[0].empty());
}

// A page answers to its own name and to its table's name, and favourites also to the spelling
// without the u; an unknown name gives nullopt rather than some default page.
TEST(ExportPageNames, NamesAndTableNamesAreAccepted) {
    EXPECT_EQ(exportPageNamed("TV"), ExportPage::Tv);
    EXPECT_EQ(exportPageNamed("ServiceTable"), ExportPage::Services);
    EXPECT_EQ(exportPageNamed("favorites"), ExportPage::Favourites);
    EXPECT_EQ(exportPageNamed("nothing"), std::nullopt);
}

}  // namespace
}  // namespace mivora::exchange_test
