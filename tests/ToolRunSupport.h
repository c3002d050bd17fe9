#pragma once

// A fixture for tests that run the command-line tool (found through MIVORA_FDU) in a
// folder of their own, with what it printed and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mivora::testing {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ToolTest : public ::testing::Test {
protected:
    explicit ToolTest(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}

    void SetUp() override {
        const char* tool = std::getenv("MIVORA_FDU");
        if (!tool)
            GTEST_SKIP() << "MIVORA_FDU is not set";
        tool_ = tool;
        folder_ =
            std::filesystem::temp_directory_path() / (folderPrefix_ + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    // arguments as a shell would take them (paths quoted by the caller).
    ToolRun run(const std::string& arguments) const {
        const std::filesystem::path out = folder_ / "stdout", err = folder_ / "stderr";
        const std::string command =
            "'" + tool_ + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
    }
    // Writes the bytes into the folder; the file's path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string pathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string tool_;
    std::filesystem::path folder_;

private:
    std::string folderPrefix_;
};

}  // namespace mivora::testing
