// mivora-fdu import-transponders, merge and apply-order with a text reference:
// outputs and exit statuses.
#include "ExchangeTestSupport.h"
#include "ToolRunSupport.h"

namespace mivora::exchange_test {
namespace {

using mivora::testing::ToolRun;

// Puts a demo list on disk for each test. A test then runs the tool on quoted paths and judges it
// by exit status, output text and the files it leaves.
class DataImportTool : public mivora::testing::ToolTest {
protected:
    DataImportTool() : ToolTest("mivora-import-") {}
    void SetUp() override {
        ToolTest::SetUp();
        // A skip raised in the base SetUp only returns from that method, so this one goes on
        // running and has to ask before it writes.
        if (!IsSkipped())
            demo_ = write("demo.fdu", demoFile());
    }
    std::string text(const std::string& name, const std::string& contents) const {
        return write(name, Bytes(contents.begin(), contents.end()));
    }
    // Keeps a path with spaces one argument. A single quote inside the path would end the quoting
    // early.
    std::string q(const std::string& path) const { return "'" + path + "'"; }

    std::string demo_;
};

TEST_F(DataImportTool, ImportTranspondersTellsWhatItDidAndChangesNothingTheSecondTime) {
    // The first row needs its frequency rounded; the second names a position the demo has no
    // satellite for.
    const std::string list = text("list.csv",
                                  "position;satellite;MHz;polarisation;kS/s\n"
                                  "36.0E;Eutelsat 36B;11727.5;L;27500\n"
                                  "36.1E;Express C;3675;V;1000\n");
    const std::string out = pathOf("out.fdu");
    const ToolRun first =
        run("import-transponders " + q(demo_) + " " + q(list) + " --output " + q(out));
    // The satellite at 36.1E is left out without --add-satellites.
    EXPECT_EQ(first.exitCode, 1) << first.err;
    EXPECT_NE(first.out.find("frequencies rounded to whole MHz: 1 (11727.5 MHz)"),
              std::string::npos)
        << first.out;
    // The line breaks on both sides pin a whole line, so the text cannot match as the end of a
    // longer one.
    EXPECT_NE(first.out.find("\n1 transponder added\n"), std::string::npos) << first.out;
    // Reads the first run's output back. The position option leaves out the 36.1E row, so nothing
    // is skipped and the status is 0 instead of 1.
    const ToolRun again = run("import-transponders " + q(out) + " " + q(list) +
                              " --positions 36E --output " + q(pathOf("again.fdu")));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("0 changes"), std::string::npos) << again.out;

    // The bad element stands on the second line, so the message has to count lines to name it.
    const std::string bad =
        text("bad.xml", "<satellites>\n<sat position=\"1900\"/>\n</satellites>");
    const ToolRun refused =
        run("import-transponders " + q(demo_) + " " + q(bad) + " --output " + q(pathOf("x.fdu")));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("line 2: <sat> position=\"1900\""), std::string::npos)
        << refused.err;
    // A refused import must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(pathOf("x.fdu")));
    // The same command without an output is refused as well.
    EXPECT_EQ(run("import-transponders " + q(demo_) + " " + q(list)).exitCode, 2);
}

TEST_F(DataImportTool, MergeAddsWhatIsMissingAndSaysWhatWasPresent) {
    // A demo with one channel less. The filter is cleared first, so that the deleted row is the
    // first of the whole table.
    OpenDatabase smaller{demoFile()};
    smaller.dm.ServiceTable.setFilter("");
    smaller.dm.ServiceTable.first();
    smaller.dm.ServiceTable.deleteRecord();
    const std::string file = write("smaller.fdu", smaller.save());
    const std::string out = pathOf("merged.fdu");
    const ToolRun merged = run("merge " + q(file) + " " + q(demo_) + " --output " + q(out));
    EXPECT_EQ(merged.exitCode, 1) << merged.err;  // the others were present
    // 1 added and 54 present make up the 55 channels of the demo.
    EXPECT_NE(merged.out.find("1 channel added, 54 channels already present"), std::string::npos)
        << merged.out;
    const ToolRun again =
        run("merge " + q(out) + " " + q(demo_) + " --tv --output " + q(pathOf("again.fdu")));
    EXPECT_NE(again.out.find("0 channels added"), std::string::npos) << again.out;
    // The two options contradict each other, so the command is refused.
    EXPECT_EQ(run("merge " + q(file) + " " + q(demo_) + " --skip-existing --add-all --output " +
                  q(pathOf("x.fdu")))
                  .exitCode,
              2);
}

TEST_F(DataImportTool, ApplyOrderTakesAnExportedListBack) {
    const std::string csv = pathOf("order.csv");
    // Asserted because the exported file is the input of the next run.
    ASSERT_EQ(run("export " + q(demo_) + " --output " + q(csv)).exitCode, 0);
    const ToolRun applied =
        run("apply-order " + q(csv) + " " + q(demo_) + " --output " + q(pathOf("same.fdu")));
    EXPECT_EQ(applied.exitCode, 0) << applied.out << applied.err;
    EXPECT_NE(applied.out.find("0 moved"), std::string::npos) << applied.out;
    // The byte 0xFF can occur nowhere in UTF-8 text.
    const std::string binary = write("binary.txt", Bytes{0x7F, 'E', 'L', 'F', 0, 0xFF});
    const ToolRun refused =
        run("apply-order " + q(binary) + " " + q(demo_) + " --output " + q(pathOf("x.fdu")));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("line 1: the text is not UTF-8"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace mivora::exchange_test
