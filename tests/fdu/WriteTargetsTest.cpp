// Every writer meets every kind of target with the same outcome: the FDU save, the
// settings file, a plain text file and a command-line output that may be a stream.
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "fdu/ReplaceFile.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace mivora::test {
namespace {

namespace fs = std::filesystem;

// A device node of our own, never the machine's /dev: null (1, 3) or full (1, 7).
bool makeDevice(const std::string& path, unsigned minor) {
    // Creating a device node needs a privilege that ordinary users lack, so a false return here is
    // an expected result, and the test skips the case.
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

enum class Kind { Regular, Folder, Fifo, Device, Link };

// A path that cannot be examined counts as Regular, the same as a plain file, so this alone does
// not prove that a file exists. The test also compares contents for targets that must have been
// written.
Kind kindOf(const std::string& path) {
    struct stat info {};
    // lstat looks at the name itself and does not follow a link. With stat, a writer that swapped
    // a symbolic link for a regular file would go unnoticed, because both would come back as
    // Regular.
    if (::lstat(path.c_str(), &info) != 0)
        return Kind::Regular;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISFIFO(info.st_mode))
        return Kind::Fifo;
    if (S_ISCHR(info.st_mode))
        return Kind::Device;
    return Kind::Regular;
}

struct Outcome {
    bool written = false;
    std::string message;  // a part of the message when not written
};

struct Writer {
    const char* name;
    bool streams;  // FIFOs and character devices are written in place
    // Writes to path; the bytes a written target holds, or the message.
    std::function<Outcome(const std::string& path, std::string& expected)> write;
};

// The table is built on the first call and shared afterwards. Each entry makes its own data inside
// its function, so no state passes from one target to the next.
const std::vector<Writer>& writers() {
    static const std::vector<Writer> all{
        {"fdu save", false,
         [](const std::string& path, std::string& expected) {
             Database db;
             buildDemoDatabase(db.dm, db.fdu);
             const FduSaveResult saved = saveFduFile(db.dm, db.fdu, path);
             // The expected bytes come from a second database built in the same way, not from
             // reading the file back. This holds only while equal databases save to equal bytes,
             // so nothing that varies per save may enter the format unless this comparison changes
             // too.
             Database again;
             buildDemoDatabase(again.dm, again.fdu);
             const Bytes bytes = again.save();
             expected.assign(bytes.begin(), bytes.end());
             // The separator makes this message non-empty even without an error, so a refused save
             // always has its text compared with the target's message.
             return Outcome{saved.saved(), saved.error + ": " + saved.errorDetail};
         }},
        {"settings file", false,
         [](const std::string& path, std::string& expected) {
             IniFile ini;
             ini.writeString("Settings", "Key", "Value");
             expected = ini.toBytes();
             // The message stays empty because only a bool is taken from save. The test then skips
             // the text comparison and checks just the outcome and what is left on disk.
             return Outcome{ini.save(QString::fromStdString(path)), {}};
         }},
        {"text file", false,
         [](const std::string& path, std::string& expected) {
             expected = "a;b\r\n";
             const ReplaceResult r = replaceFile(path, expected);
             return Outcome{r.written, englishText(replaceFailure(path, r))};
         }},
        {"command-line output", true,
         [](const std::string& path, std::string& expected) {
             expected = "a;b\r\n";
             // The option is the one difference from the writer above, and it goes with streams
             // being true in this entry. Change both together, or the wrong column of the target
             // table is used.
             const ReplaceResult r = replaceFile(path, expected, ReplaceOptions{true});
             return Outcome{r.written, englishText(replaceFailure(path, r))};
         }},
    };
    return all;
}

struct Target {
    const char* name;
    // Makes the target in the folder; false when the system does not allow it here.
    std::function<bool(const Folder&, const std::string& path)> make;
    // The kind of the name itself after the attempt, whether written or refused. A symbolic link
    // that was written through must still be Link here.
    Kind kindAfter;
    // Outcome for writers that replace files and for those that write streams in place.
    bool writtenAsFile, writtenAsStream;
    const char* fileMessage;    // part of the message, empty when written
    const char* streamMessage;  // likewise for the stream writer
    // False for the null device although a stream writer succeeds on it, since it gives nothing
    // back to compare.
    bool contentsReplaced;      // a written regular file holds the new bytes
};

const std::vector<Target>& targets() {
    static const std::vector<Target> all{
        {"new file", [](const Folder&, const std::string&) { return true; }, Kind::Regular, true,
         true, "", "", true},
        {"regular file",
         [](const Folder&, const std::string& p) {
             writeText(p, "old");
             return ::chmod(p.c_str(), 0640) == 0;
         },
         Kind::Regular, true, true, "", "", true},
        {"read-only file",
         [](const Folder&, const std::string& p) {
             writeText(p, "old");
             // Mode bits do not stop root from opening a file for writing, and the device cases
             // need such rights. For the same outcome in both situations, the refusal cannot
             // depend on a failed open alone.
             return ::chmod(p.c_str(), 0444) == 0;
         },
         Kind::Regular, false, false, "is read-only", "is read-only", false},
        {"folder", [](const Folder&, const std::string& p) { return fs::create_directory(p); },
         Kind::Folder, false, false, "Is a directory", "Is a directory", false},
        {"FIFO without reader",
         [](const Folder&, const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         Kind::Fifo, false, false, "not a regular file", "no program is reading", false},
        {"null device", [](const Folder&, const std::string& p) { return makeDevice(p, 3); },
         Kind::Device, false, true, "not a regular file", "", false},
        {"full device", [](const Folder&, const std::string& p) { return makeDevice(p, 7); },
         Kind::Device, false, false, "not a regular file", "No space left on device", false},
        {"symbolic link",
         [](const Folder& f, const std::string& p) {
             writeText(f / "real", "old");
             // The link text is relative and resolves against the folder that holds the link, so
             // it reaches the file made one line earlier. Reading the target afterwards follows
             // the link and must find the new bytes.
             return ::symlink("real", p.c_str()) == 0;
         },
         Kind::Link, true, true, "", "", true},
        {"dangling link",
         [](const Folder&, const std::string& p) { return ::symlink("missing", p.c_str()) == 0; },
         Kind::Link, false, false, "symbolic link to missing, which does not exist",
         "symbolic link to missing, which does not exist", false},
        {"link loop",
         [](const Folder& f, const std::string& p) {
             // The two links name each other: target leads to loop-b, which leads back to target.
             // No file is ever reached, so resolving the path fails.
             return ::symlink("loop-b", p.c_str()) == 0 &&
                    ::symlink(p.c_str(), (f / "loop-b").c_str()) == 0;
         },
         Kind::Link, false, false, "loop", "loop", false},
        {"hard link",
         [](const Folder& f, const std::string& p) {
             writeText(p, "old");
             return ::link(p.c_str(), (f / "second-name").c_str()) == 0;
         },
         Kind::Regular, true, true, "", "", true},
    };
    return all;
}

// Runs the full product of both tables, so a new writer or target needs only a table entry. Each
// pair gets its own folder, which keeps leftovers of one case from deciding another.
TEST(WriteTargets, EveryWriterMeetsEveryTargetAlike) {
    for (const Writer& writer : writers())
        for (const Target& target : targets()) {
            SCOPED_TRACE(std::string(writer.name) + " onto " + target.name);
            Folder folder;
            const std::string path = folder / "target";
            // Device nodes need the right to make them; without it those cases are skipped.
            if (!target.make(folder, path)) {
                // Only the device targets may fail to be made. For any other kind a false return
                // is a test failure, so a broken setup cannot pass as a skipped case.
                EXPECT_EQ(target.kindAfter, Kind::Device) << "cannot make the target";
                continue;
            }
            std::string expected;
            const Outcome outcome = writer.write(path, expected);
            const bool written = writer.streams ? target.writtenAsStream : target.writtenAsFile;
            EXPECT_EQ(outcome.written, written) << outcome.message;
            const std::string message = writer.streams ? target.streamMessage : target.fileMessage;
            // The table holds only a part of each message, so a search is enough and the wording
            // around it may vary.
            if (!written && !outcome.message.empty())
                EXPECT_NE(outcome.message.find(message), std::string::npos) << outcome.message;
            EXPECT_EQ(kindOf(path), target.kindAfter);
            if (target.contentsReplaced)
                EXPECT_EQ(contents(path), expected);
            else if (target.kindAfter == Kind::Regular && !written && fs::exists(path))
                EXPECT_EQ(contents(path), "old");
            if (std::string(target.name) == "hard link") {
                // Both names must show the new bytes and still share one file. Renaming a new file
                // over the target would leave "old" under second-name and a link count of 1.
                EXPECT_EQ(contents(folder / "second-name"), expected);
                EXPECT_EQ(fs::hard_link_count(path), 2u);
            }
            // A refused write must not create the file that the link points to.
            if (std::string(target.name) == "dangling link")
                EXPECT_FALSE(fs::exists(folder / "missing"));
            EXPECT_FALSE(folder.hasTemporaries());
        }
}

TEST(WriteTargets, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    Folder folder;
    const std::string kept = folder / "kept", fresh = folder / "fresh";
    writeText(kept, "old");
    // Mode 0604 lets others read, which the umask 027 set below would take away. A file that was
    // simply created anew could not end up with it.
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    // The umask belongs to the whole process, so it is put back before the results are examined.
    // The checks in between are EXPECT, which do not leave the test before that happens.
    const mode_t mask = ::umask(027);
    EXPECT_TRUE(replaceFile(kept, std::string_view("new")).written);
    EXPECT_TRUE(replaceFile(fresh, std::string_view("new")).written);
    ::umask(mask);
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0604));
    // A new file starts from 0666, and 0666 without the bits of 027 is 0640.
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));
}

TEST(WriteTargets, AnOutputIsTheSameFileAsAnInputThroughEveryKindOfName) {
    Folder folder;
    const std::string file = folder / "list.fdu";
    writeText(file, "x");
    ASSERT_EQ(::symlink("list.fdu", (folder / "link").c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), (folder / "hard").c_str()), 0);
    writeText(folder / "other", "x");
    EXPECT_TRUE(isSameFile(file, file));
    EXPECT_TRUE(isSameFile(folder / "link", file));
    EXPECT_TRUE(isSameFile(folder / "hard", file));
    EXPECT_TRUE(isSameFile(folder / "./list.fdu", file));
    EXPECT_FALSE(isSameFile(folder / "other", file));
    // A name that does not exist yet cannot be the input, so an output that is still to be created
    // is accepted.
    EXPECT_FALSE(isSameFile(folder / "missing", file));
    EXPECT_EQ(englishText(outputIsInputMessage("a.csv", "a.fdu")),
              "a.csv is the input file a.fdu; choose another output file");
}

}  // namespace
}  // namespace mivora::test
