// What mivora-fdu does when its output cannot take what it writes: devices, FIFOs,
// read-only files, an output that is one of its inputs, a standard output that fails.
#include "ToolRunSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mivora::test {
namespace {

namespace fs = std::filesystem;
using mivora::testing::ToolRun;

class ToolOutputs : public mivora::testing::ToolTest {
protected:
    ToolOutputs() : ToolTest("mivora-fdu-outputs-") {}
    void SetUp() override {
        ToolTest::SetUp();
        if (tool_.empty())
            return;
        demo_ = pathOf("demo.fdu");
        ASSERT_EQ(run("demo '" + demo_ + "'").exitCode, 0);
        demoBytes_ = read(demo_);
    }
    // A device node of the test's own: null (1, 3) or full (1, 7); empty where not allowed.
    std::string device(const std::string& name, unsigned minor) const {
        const std::string path = pathOf(name);
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? path : "";
    }
    // The tool with arguments, then the rest of a shell line; the status and the tool's stderr.
    ToolRun shell(const std::string& arguments, const std::string& rest) const {
        const std::string err = pathOf("shell-stderr");
        const std::string command = "'" + tool_ + "' " + arguments + " 2>'" + err + "' " + rest;
        const int status = std::system(("bash -c \"" + command + "\"").c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, read(err)};
    }
    std::string q(const std::string& path) const { return "'" + path + "'"; }

    std::string demo_, demoBytes_;
};

TEST_F(ToolOutputs, ExportOntoStreamsDevicesAndReadOnlyFiles) {
    const std::string null = device("null", 3), full = device("full", 7);
    if (null.empty() || full.empty())
        GTEST_SKIP() << "device nodes cannot be made here";
    const std::string locked = pathOf("locked.csv");
    std::ofstream(locked) << "keep";
    ::chmod(locked.c_str(), 0444);
    const std::string fifo = pathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    struct Case {
        std::string output;
        int exit;
        std::string message;
    };
    const std::vector<Case> cases{
        {null, 0, ""},
        {full, 1, "No space left on device"},
        {locked, 1, locked + " is read-only"},
        {fifo, 1, "no program is reading from this FIFO"},
        {pathOf("."), 1, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const ToolRun r = run("export " + q(demo_) + " --output " + q(c.output));
        EXPECT_EQ(r.exitCode, c.exit) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(read(locked), "keep");

    // Standard output named as a file is written where it points.
    const ToolRun out = run("export " + q(demo_) + " --output /dev/stdout");
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_TRUE(out.out.starts_with("Type,N,")) << out.out.substr(0, 40);
}

TEST_F(ToolOutputs, AnOutputThatIsAnInputIsRefusedAndLeftAlone) {
    ASSERT_EQ(::symlink(demo_.c_str(), pathOf("link.fdu").c_str()), 0);
    ASSERT_EQ(::link(demo_.c_str(), pathOf("hard.fdu").c_str()), 0);
    const std::string other = pathOf("other.fdu");
    fs::copy_file(demo_, other);
    const std::vector<std::pair<std::string, int>> commands{
        {"export " + q(demo_) + " --output " + q(demo_), 1},
        {"export " + q(demo_) + " --format json --output " + q(pathOf("link.fdu")), 1},
        {"resave " + q(demo_) + " " + q(pathOf("hard.fdu")), 1},
        {"apply-order " + q(other) + " " + q(demo_) + " --output " + q(demo_), 2},
        {"apply-order " + q(other) + " " + q(demo_) + " --output " + q(other), 2},
    };
    for (const auto& [command, exit] : commands) {
        SCOPED_TRACE(command);
        const ToolRun r = run(command);
        EXPECT_EQ(r.exitCode, exit);
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
        EXPECT_EQ(read(demo_), demoBytes_);
        EXPECT_EQ(read(other), demoBytes_);
    }
}

TEST_F(ToolOutputs, AStandardOutputThatFailsGivesAMessageAndStatusOne) {
    // A pipe whose reader stops early.
    const ToolRun piped =
        shell("dump " + q(demo_), "| head -c 10 >/dev/null; exit \\${PIPESTATUS[0]}");
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_NE(piped.err.find("cannot write to standard output"), std::string::npos) << piped.err;

    const std::string full = device("full", 7);
    if (full.empty())
        GTEST_SKIP() << "device nodes cannot be made here";
    for (const std::string command :
         {"dump " + q(demo_), "check " + q(demo_), "export " + q(demo_), "backups " + q(demo_)}) {
        SCOPED_TRACE(command);
        const ToolRun r = shell(command, ">" + q(full));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
}

TEST_F(ToolOutputs, MessagesShowControlCharactersEscapedOnOneLine) {
    const std::string hostile = pathOf("list\x1b[2J\nmivora-fdu: forged.fdu");
    const ToolRun r = run("dump '" + hostile + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("list\\e[2J\\nmivora-fdu: forged.fdu"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\nmivora-fdu: forged"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mivora::test
