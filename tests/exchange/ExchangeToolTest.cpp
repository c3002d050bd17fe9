// mivora-fdu export, diff and apply-order: outputs and exit statuses.
#include "ExchangeTestSupport.h"
#include "ToolRunSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace mivora::exchange_test {
namespace {

namespace fs = std::filesystem;

using mivora::testing::ToolRun;

// Each test gets the demo database as a file and judges the tool by its output and exit code.
class ExchangeTool : public mivora::testing::ToolTest {
protected:
    ExchangeTool() : ToolTest("mivora-exchange-") {}
    // The base SetUp may skip the test, and a skip returns only from the function that asks for
    // it, so IsSkipped is checked before the file is written.
    void SetUp() override {
        ToolTest::SetUp();
        if (!IsSkipped())
            demo_ = write("demo.fdu", demoFile());
    }
    std::string path(const std::string& name) const { return pathOf(name); }

    std::string demo_;
};

// TV and radio in one table say which list each row is in, N counting within it; the
// transponder carries its polarisation, timer dates have four-digit years.
TEST_F(ExchangeTool, ExportSaysTheListThePolarisationAndWholeDates) {
    const Records services = parseCsv(run("export '" + demo_ + "'").out);
    ASSERT_GT(services.size(), 2u);
    const auto& titles = services[0];
    // A title that is not there gives titles.size(); the check on transponder below turns that
    // into a failure before it indexes a row.
    const auto column = [&](const std::string& title) {
        return static_cast<std::size_t>(std::find(titles.begin(), titles.end(), title) -
                                        titles.begin());
    };
    ASSERT_EQ(column("Type"), 0u);
    const std::size_t n = column("N"), transponder = column("Transponder");
    ASSERT_LT(transponder, titles.size());
    // operator[] starts each list at 0, so the pre-increment expects 1 for its first row: TV, TV,
    // Radio must be numbered 1, 2, 1.
    std::map<std::string, int> last;
    for (std::size_t r = 1; r < services.size(); ++r) {
        const auto& row = services[r];
        ASSERT_TRUE(row[0] == "TV" || row[0] == "Radio") << row[0];
        EXPECT_EQ(std::stoi(row[n]), ++last[row[0]]) << r;
        const std::string& tp = row[transponder];
        EXPECT_TRUE(tp.ends_with(" H") || tp.ends_with(" V")) << tp;
    }
    EXPECT_GT(last["TV"], 0);
    EXPECT_GT(last["Radio"], 0);

    const Records timers = parseCsv(run("export '" + demo_ + "' --table timers").out);
    ASSERT_GT(timers.size(), 1u);
    const std::size_t date = static_cast<std::size_t>(
        std::find(timers[0].begin(), timers[0].end(), "Start date") - timers[0].begin());
    ASSERT_LT(date, timers[0].size());
    for (std::size_t r = 1; r < timers.size(); ++r) {
        const std::string& text = timers[r][date];
        // Four year digits, two dashes and four more characters make 10. A two-digit year would
        // give 8 and stop here, before the characters are looked at.
        ASSERT_EQ(text.size(), 10u) << text;
        EXPECT_TRUE(text[4] == '-' && text[7] == '-' && text.starts_with("20")) << text;
    }
}

TEST_F(ExchangeTool, ExportWritesCsvAndTheDumpsRows) {
    ASSERT_EQ(run("export '" + demo_ + "' --table tv --output '" + path("tv.csv") + "'").exitCode,
              0);
    const Records csv = parseCsv(read(path("tv.csv")));
    ASSERT_GT(csv.size(), 1u);
    EXPECT_EQ(csv[0][0], "Type");
    EXPECT_EQ(csv[0][1], "N");
    EXPECT_EQ(csv[1][2], "Das Erste HD");

    const ToolRun json = run("export '" + demo_ + "' --table tv --format json");
    ASSERT_EQ(json.exitCode, 0);
    const auto rows = nlohmann::json::parse(json.out);
    // The JSON export is held against the table's own rows as dump prints them, cut down to TypCh
    // 1, so it carries the table's fields and not the grid's titled texts.
    const auto dump = nlohmann::json::parse(run("dump '" + demo_ + "'").out)["ServiceTable"];
    nlohmann::json tv = nlohmann::json::array();
    for (const auto& row : dump)
        if (row["TypCh"] == 1)
            tv.push_back(row);
    EXPECT_EQ(rows, tv);
    EXPECT_EQ(rows.size(), csv.size() - 1);

    EXPECT_EQ(run("export '" + demo_ + "' --table nothing").exitCode, 2);
    EXPECT_EQ(run("export '" + demo_ + "' --format xml").exitCode, 2);
    // For export, 2 means arguments it cannot use and 1 a file that is not there.
    EXPECT_EQ(run("export '" + path("missing.fdu") + "'").exitCode, 1);
}

TEST_F(ExchangeTool, DiffExitsByTheOutcome) {
    const ToolRun same = run("diff '" + demo_ + "' '" + demo_ + "'");
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "No differences.\n");

    // The second file differs in one name alone, so exactly one difference is due, reported as a
    // rename and not as one service removed and another added.
    OpenDatabase changed{demoFile()};
    changed.dm.ServiceTable.setFilter("");
    changed.dm.ServiceTable.setValueOf(changed.dm.ServiceTable.rowIdByCode(0),
                                       *changed.dm.ServiceTableName, "Renamed");
    const std::string other = write("other.fdu", changed.save());
    const ToolRun different = run("diff '" + demo_ + "' '" + other + "' --json");
    EXPECT_EQ(different.exitCode, 1);
    const auto json = nlohmann::json::parse(different.out);
    EXPECT_EQ(json["equal"], false);
    ASSERT_EQ(json["differences"].size(), 1u);
    EXPECT_EQ(json["differences"][0]["kind"], "renamed");

    // For diff, 1 already means that the files differ, so a missing file gives 2, as a missing
    // argument does.
    EXPECT_EQ(run("diff '" + demo_ + "' '" + path("missing.fdu") + "'").exitCode, 2);
    EXPECT_EQ(run("diff '" + demo_ + "'").exitCode, 2);
}

TEST_F(ExchangeTool, ApplyOrderWritesTheFileAndTellsWhetherAllMatched) {
    const std::string out = path("out.fdu");
    // The first file gives the order and the second is rearranged. Against itself there is nothing
    // to move, so the result must show no difference.
    EXPECT_EQ(run("apply-order '" + demo_ + "' '" + demo_ + "' --output '" + out + "'").exitCode,
              0);
    EXPECT_EQ(run("diff '" + demo_ + "' '" + out + "'").exitCode, 0);

    OpenDatabase fewer{demoFile()};
    fewer.dm.ServiceTable.setFilter("");
    // The reference loses one service, so the full list has one row without a counterpart: the
    // tool has to count it in its output and exit with 1.
    fewer.dm.ServiceTable.first();
    fewer.dm.ServiceTable.deleteRecord();
    const std::string reference = write("fewer.fdu", fewer.save());
    const ToolRun partly =
        run("apply-order '" + reference + "' '" + demo_ + "' --output '" + out + "' --favourites");
    EXPECT_EQ(partly.exitCode, 1);
    EXPECT_NE(partly.out.find("Not in the reference: 1\n"), std::string::npos) << partly.out;
    EXPECT_TRUE(fs::exists(out));

    // Without --output or without the reference file the status is 2, which keeps 1 for a partial
    // match.
    EXPECT_EQ(run("apply-order '" + demo_ + "' '" + demo_ + "'").exitCode, 2);
    EXPECT_EQ(
        run("apply-order '" + path("missing.fdu") + "' '" + demo_ + "' --output '" + out + "'")
            .exitCode,
        2);
}

}  // namespace
}  // namespace mivora::exchange_test
