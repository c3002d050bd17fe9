/*
 * Runs the mivora-fdu command line tool and checks its exit status and what it prints on each
 * stream. Input files come from the tool's own demo command or from the chunk builders, are placed
 * in the test's folder and are passed as quoted paths. The cases expect status 0 for success, 1
 * for a file that is damaged, refused, missing or cannot be written, and 2 for wrong usage. Where
 * a resave is refused, they also check that no output file appears.
 */
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "HostileFiles.h"
#include "ToolRunSupport.h"
#include "recovery/Backups.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mivora::test {
namespace {

namespace fs = std::filesystem;

using mivora::testing::ToolRun;

class MivoraFdu : public mivora::testing::ToolTest {
protected:
    MivoraFdu() : ToolTest("mivora-fdu-test-") {}
    // Written into the test's folder; the path quoted for the command line.
    std::string file(const std::string& name, const Bytes& bytes) {
        return "'" + write(name, bytes) + "'";
    }
    // Only names the file and creates nothing, so it also serves for outputs the tool is to write
    // and for files meant to be missing. The single quotes keep the path one argument.
    std::string path(const std::string& name) { return "'" + pathOf(name) + "'"; }
};

TEST_F(MivoraFdu, DemoDumpCheckAndResave) {
    ASSERT_EQ(run("demo " + path("demo.fdu")).exitCode, 0);
    const ToolRun check = run("check " + path("demo.fdu"));
    EXPECT_EQ(check.exitCode, 0) << check.out;

    const ToolRun dump = run("dump " + path("demo.fdu"));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(dump.out);
    // ordered_json keeps the keys as the tool printed them, so walking the iterator checks their
    // order as well as their names.
    auto key = json.begin();
    for (const char* name : {"FileName", "FileLength", "VersionText", "SatelliteTable", "LnbTable",
                             "TrTable", "ServiceTable", "GroupFavTable", "FavTable", "AlarmTable"})
        EXPECT_EQ((key++).key(), name);
    const auto& timer = json["AlarmTable"][0];
    EXPECT_EQ(timer["STime"], "23:30:00");
    EXPECT_EQ(timer["SDate"], "2024-12-31");
    EXPECT_EQ(timer["SvcName"], "Первый канал");
    EXPECT_EQ(json["ServiceTable"][0]["CodePage"], nullptr);
    EXPECT_EQ(json["ServiceTable"][0]["IsAc3"], false);
    EXPECT_EQ(json["SatelliteTable"][0]["USALS"], 19.2);

    ASSERT_EQ(run("resave " + path("demo.fdu") + " " + path("again.fdu")).exitCode, 0);
    const ToolRun again = run("dump " + path("again.fdu"));
    nlohmann::ordered_json first = json, second = nlohmann::ordered_json::parse(again.out);
    // The two dumps come from files with different names, so that key is removed from both;
    // everything else must survive the resave unchanged.
    first.erase("FileName");
    second.erase("FileName");
    EXPECT_EQ(first, second);
}

TEST_F(MivoraFdu, ReportsDamageAndRefusals) {
    Bytes badCrc = makeChunk(0xFD030400, sectionPayload(1, 28), Packing::StoredWithCrc);
    // Byte 8 is the lowest byte of the check field. Flipping one bit makes the CRC disagree with
    // the payload while the sizes stay right, so the checksum is the one thing wrong.
    badCrc[8] ^= 1;
    const std::string damaged = file("damaged.fdu", makeFile({badCrc}));
    const ToolRun check = run("check " + damaged);
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find("Directory slot 0 (LNB configurations): bad checksum."),
              std::string::npos)
        << check.out;
    // The same damage that makes check exit with 1 does not stop a dump.
    EXPECT_EQ(run("dump " + damaged).exitCode, 0);

    // Longer than the smallest FDU file, 1,028 bytes, but with zeros where the header of the top
    // chunk belongs.
    const std::string refused = file("refused.fdu", Bytes(2000, 0));
    const ToolRun dump = run("dump " + refused);
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_NE(dump.err.find("Invalid FDU format"), std::string::npos);
    // A refused dump must leave standard output empty, so that whoever reads it as JSON gets no
    // partial text.
    EXPECT_TRUE(dump.out.empty());
    EXPECT_EQ(run("check " + refused).exitCode, 1);
    EXPECT_EQ(run("resave " + refused + " " + path("out.fdu")).exitCode, 1);
    EXPECT_FALSE(fs::exists(folder_ / "out.fdu"));
    EXPECT_EQ(run("dump " + path("missing.fdu")).exitCode, 1);
    // The folder no/such does not exist, so there is nowhere to write the output.
    EXPECT_EQ(run("resave " + damaged + " " + path("no/such/folder.fdu")).exitCode, 1);
}

TEST_F(MivoraFdu, EveryCommandNamesADamagedSectionAndWhy) {
    // The compressed data is cut short, so none of the 200 services can be read. Unlike the bad
    // checksum above, this makes dump fail too.
    const std::string damaged = file("cut.fdu", hostile::damagedServices(200, true));
    const std::string reason =
        "TV services section is damaged (the compressed data ends early); 0 of 200 services "
        "were read";
    for (const std::string& command :
         {"dump " + damaged, "resave " + damaged + " " + path("out.fdu"), "check " + damaged}) {
        const ToolRun result = run(command);
        EXPECT_EQ(result.exitCode, 1) << command;
        // The streams are joined because the test asks that the reason is printed, not on which
        // stream.
        EXPECT_NE((result.out + result.err).find(reason), std::string::npos)
            << command << "\n"
            << result.out << result.err;
    }
    EXPECT_FALSE(fs::exists(folder_ / "out.fdu"));
}

TEST_F(MivoraFdu, WrongUsageExitsWithTwo) {
    // Covers a missing command, too few and too many arguments, an unknown command and an unknown
    // option.
    for (const char* arguments :
         {"", "dump", "dump a b", "frobnicate x", "demo", "demo out --huge", "resave one"})
        EXPECT_EQ(run(arguments).exitCode, 2) << arguments;
}

// Each case: what the tool prints first and its exit status.
TEST_F(MivoraFdu, CommandLineSaysWhatWentWrongAndWhatThereIs) {
    // Kept without quotes, as the cases below add their own.
    const std::string demo = pathOf("demo.fdu");
    ASSERT_EQ(run("demo '" + demo + "'").exitCode, 0);
    const std::string commands = "one of: dump, resave, check";
    struct Case {
        std::string arguments;
        int exitCode;
        // Help and version texts that were asked for belong on standard output, complaints on
        // standard error. The other stream must stay empty.
        bool onStdout;
        std::string firstLine;  // a prefix of it
    };
    const Case cases[] = {
        {"--version", 0, true, "mivora-fdu 1.0"},
        {"--help", 0, true, "usage: mivora-fdu dump FILE"},
        {"help", 0, true, "usage: mivora-fdu dump FILE"},
        {"help export", 0, true, "usage: mivora-fdu export FILE [--table NAME]"},
        {"help apply-order", 0, true, "usage: mivora-fdu apply-order REFERENCE FILE --output OUT"},
        {"", 2, false, "usage: mivora-fdu dump FILE"},
        {"bogus", 2, false, "mivora-fdu: unknown command \"bogus\"; " + commands},
        {"--frobnicate", 2, false, "mivora-fdu: unknown command \"--frobnicate\"; " + commands},
        {"help bogus", 2, false, "mivora-fdu: unknown command \"bogus\"; " + commands},
        {"dump", 2, false, "usage: mivora-fdu dump FILE"},
        {"resave one", 2, false, "usage: mivora-fdu resave IN OUT"},
        {"export '" + demo + "' --format xml", 2, false,
         "mivora-fdu: unknown format \"xml\"; one of: csv, json"},
        {"export '" + demo + "' --table nope", 2, false,
         "mivora-fdu: unknown table \"nope\"; one of: "},
        {"export '" + demo + "' --bogus", 2, false, "usage: mivora-fdu export FILE"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
        const std::string& text = c.onStdout ? r.out : r.err;
        // Cuts the text at its first newline, then to the length of the expected prefix. For
        // "usage: mivora-fdu dump FILE" 27 characters are compared, and whatever follows on that
        // line is free to change. Without a newline find gives npos and the whole text is taken.
        EXPECT_EQ(text.substr(0, text.find('\n')).substr(0, c.firstLine.size()), c.firstLine)
            << c.arguments << "\n"
            << text;
        EXPECT_EQ((c.onStdout ? r.err : r.out), "") << c.arguments;
    }
    // One command's help is its usage lines only.
    const std::string exportHelp = run("help export").out;
    EXPECT_EQ(exportHelp.find("diff"), std::string::npos) << exportHelp;
}

TEST_F(MivoraFdu, BackupsListsTheCopiesOfAFileNewestFirst) {
    const fs::path dataHome = folder_ / "data";
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the text getenv points to. Afterwards
    // previous is used only to tell whether the variable was set.
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    Database db;
    buildDemoDatabase(db.dm, db.fdu);
    const std::string satellites = std::to_string(db.dm.SatelliteTable.totalCount());
    file("list.fdu", db.save());
    const QString list = QString::fromStdString((folder_ / "list.fdu").string());
    QDateTime time(QDate(2026, 3, 1), QTime(9, 30, 0));
    // Two sessions with clocks an hour apart, 09:30 and 10:30, give two copies whose order in the
    // listing can be told. The clock captures time by value, so each session keeps its own hour.
    for (int run = 0; run < 2; ++run, time = time.addSecs(3600)) {
        BackupSession session(QString::fromStdString((dataHome / "mivora/backups").string()),
                              [time] { return time; });
        QString error;
        ASSERT_TRUE(session.beforeOverwrite(list, error)) << error.toStdString();
    }

    // The tool looks for backups under XDG_DATA_HOME, so both runs must come before the variable
    // is put back.
    const ToolRun listed = run("backups " + file("list.fdu", db.save()));
    const ToolRun none = run("backups " + file("other.fdu", {}));
    // Restored ahead of the checks below, since a failing ASSERT leaves the test at once.
    if (previous)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    const auto newest = listed.out.find("2026-03-01 10:30:00");
    const auto oldest = listed.out.find("2026-03-01 09:30:00");
    // Both positions must be real before they are compared: a missing oldest entry would be npos,
    // the largest value, and the order check would pass.
    ASSERT_NE(newest, std::string::npos) << listed.out;
    ASSERT_NE(oldest, std::string::npos) << listed.out;
    EXPECT_LT(newest, oldest);
    EXPECT_NE(listed.out.find(satellites + " satellites"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("list-20260301-103000-"), std::string::npos);
    EXPECT_EQ(none.exitCode, 0);
    // rfind with position 0 can match only at the start, so this checks how the output begins.
    // Having no backups is an answer and not an error, hence status 0.
    EXPECT_EQ(none.out.rfind("No backups of " + pathOf("other.fdu"), 0), 0u) << none.out;
}

}  // namespace
}  // namespace mivora::test
