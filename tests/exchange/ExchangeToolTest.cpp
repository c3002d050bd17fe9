// mivora-fdu export, diff and apply-order: outputs and exit statuses.
#include "ExchangeTestSupport.h"
#include "ToolRunSupport.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mivora::exchange_test {
namespace {

namespace fs = std::filesystem;

using mivora::testing::ToolRun;

// Runs the command line tool on files in the test's own directory, with the demo database already
// written there as demo_.
class ExchangeTool : public mivora::testing::ToolTest {
protected:
    ExchangeTool() : ToolTest("mivora-exchange-") {}
    void SetUp() override {
        ToolTest::SetUp();
        // The base class may skip the test in its SetUp; then no file is written and demo_ stays
        // empty.
        if (!IsSkipped())
            demo_ = write("demo.fdu", demoFile());
    }
    std::string path(const std::string& name) const { return pathOf(name); }

    std::string demo_;
};

TEST_F(ExchangeTool, ExportWritesCsvAndTheDumpsRows) {
    ASSERT_EQ(run("export '" + demo_ + "' --table tv --output '" + path("tv.csv") + "'").exitCode,
              0);
    const Records csv = parseCsv(read(path("tv.csv")));
    // More than the header must be there, or csv[1] below would be out of range.
    ASSERT_GT(csv.size(), 1u);
    EXPECT_EQ(csv[0][0], "N");
    EXPECT_EQ(csv[1][1], "Das Erste HD");

    const ToolRun json = run("export '" + demo_ + "' --table tv --format json");
    ASSERT_EQ(json.exitCode, 0);
    const auto rows = nlohmann::json::parse(json.out);
    // The expected rows come from the tool's own dump: its services with TypCh 1, kept in the
    // dump's order. The comparison therefore checks the order of the exported rows as well as
    // their values.
    const auto dump = nlohmann::json::parse(run("dump '" + demo_ + "'").out)["ServiceTable"];
    nlohmann::json tv = nlohmann::json::array();
    for (const auto& row : dump)
        if (row["TypCh"] == 1)
            tv.push_back(row);
    EXPECT_EQ(rows, tv);
    // The CSV has one record more than the JSON has rows, for its header.
    EXPECT_EQ(rows.size(), csv.size() - 1);

    // An unknown table or format ends with 2, a file that cannot be found with 1.
    EXPECT_EQ(run("export '" + demo_ + "' --table nothing").exitCode, 2);
    EXPECT_EQ(run("export '" + demo_ + "' --format xml").exitCode, 2);
    EXPECT_EQ(run("export '" + path("missing.fdu") + "'").exitCode, 1);
}

// The exit status tells the outcome: 0 for equal files, 1 for differences, 2 when the comparison
// could not be made, be it for a missing file or a missing argument.
TEST_F(ExchangeTool, DiffExitsByTheOutcome) {
    const ToolRun same = run("diff '" + demo_ + "' '" + demo_ + "'");
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "No differences.\n");

    OpenDatabase changed{demoFile()};
    changed.dm.ServiceTable.setFilter("");
    // Edits the service with code 0. Should that edit fail, the files would be equal and the
    // checks for status 1 and one difference would fail.
    changed.dm.ServiceTable.setValueByCode(0, *changed.dm.ServiceTableName, "Renamed");
    const std::string other = write("other.fdu", changed.save());
    const ToolRun different = run("diff '" + demo_ + "' '" + other + "' --json");
    EXPECT_EQ(different.exitCode, 1);
    const auto json = nlohmann::json::parse(different.out);
    EXPECT_EQ(json["equal"], false);
    ASSERT_EQ(json["differences"].size(), 1u);
    EXPECT_EQ(json["differences"][0]["kind"], "renamed");

    EXPECT_EQ(run("diff '" + demo_ + "' '" + path("missing.fdu") + "'").exitCode, 2);
    EXPECT_EQ(run("diff '" + demo_ + "'").exitCode, 2);
}

TEST_F(ExchangeTool, ApplyOrderWritesTheFileAndTellsWhetherAllMatched) {
    const std::string out = path("out.fdu");
    // A list ordered by itself must come out unchanged, which the diff after it confirms.
    EXPECT_EQ(run("apply-order '" + demo_ + "' '" + demo_ + "' --output '" + out + "'").exitCode,
              0);
    EXPECT_EQ(run("diff '" + demo_ + "' '" + out + "'").exitCode, 0);

    // The reference lacks the first service of the demo, so exactly one service of the file being
    // ordered has no counterpart in it.
    OpenDatabase fewer{demoFile()};
    fewer.dm.ServiceTable.setFilter("");
    fewer.dm.ServiceTable.first();
    fewer.dm.ServiceTable.deleteRecord();
    const std::string reference = write("fewer.fdu", fewer.save());
    const ToolRun partly =
        run("apply-order '" + reference + "' '" + demo_ + "' --output '" + out + "' --favourites");
    // A partial match gives 1 along with the count of unmatched services; it is not treated as the
    // failure that 2 stands for.
    EXPECT_EQ(partly.exitCode, 1);
    EXPECT_NE(partly.out.find("Not in the reference: 1\n"), std::string::npos) << partly.out;
    EXPECT_TRUE(fs::exists(out));

    // Without an output path the command is refused with 2, and a missing reference file gives the
    // same status.
    EXPECT_EQ(run("apply-order '" + demo_ + "' '" + demo_ + "'").exitCode, 2);
    EXPECT_EQ(
        run("apply-order '" + path("missing.fdu") + "' '" + demo_ + "' --output '" + out + "'")
            .exitCode,
        2);
}

}  // namespace
}  // namespace mivora::exchange_test
