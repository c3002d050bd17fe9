// What a save may replace: regular files only, through links, keeping mode and links.
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "fdu/ReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace mivora::test {
namespace {

namespace fs = std::filesystem;

struct Demo : Database {
    Demo() { buildDemoDatabase(dm, fdu); }
    FduSaveResult saveTo(const std::string& path) { return saveFduFile(dm, fdu, path); }
};

TEST(SaveTarget, WhatIsNoRegularFileIsNeitherReplacedNorRead) {
    Folder folder;
    const std::string fifo = folder / "pipe.fdu";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    Demo db;
    const FduSaveResult saved = db.saveTo(fifo);
    EXPECT_EQ(saved.error, "Cannot create file " + fifo);
    EXPECT_EQ(saved.errorDetail, "not a regular file");
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A device stays a device, also for root, who may replace any name (a node of our
    // own, where the system lets us make one).
    const std::string device = folder / "full.fdu";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        EXPECT_EQ(db.saveTo(device).errorDetail, "not a regular file");
        EXPECT_TRUE(fs::is_character_file(device));
        ::unlink(device.c_str());
    }

    // Opening a FIFO with no writer returns at once instead of waiting for one.
    const FduLoadResult loaded = loadFduFile(db.dm, db.fdu, fifo);
    EXPECT_EQ(loaded.error, "Cannot open file " + fifo);
    EXPECT_EQ(loaded.errorDetail, "not a regular file");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"pipe.fdu"});
}

TEST(SaveTarget, ALinkIsFollowedAndTheFileKeepsModeAndHardLinks) {
    Folder folder;
    const std::string file = folder / "list.fdu";
    const std::string symlink = folder / "link.fdu";
    const std::string hardlink = folder / "second-name.fdu";
    writeText(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // The link text is relative and resolves from the link's own folder, not from the working
    // directory of the process.
    ASSERT_EQ(::symlink("list.fdu", symlink.c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), hardlink.c_str()), 0);

    Demo db;
    ASSERT_TRUE(db.saveTo(symlink).saved());
    EXPECT_TRUE(fs::is_symlink(symlink));
    const std::string written = contents(file);
    EXPECT_EQ(written.size(), db.save().size());
    // Written in place: both names still share one file, with the new contents.
    EXPECT_EQ(contents(hardlink), written);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Two links left means that the save did not put a new file under one of the names, which
    // would have split them.
    EXPECT_EQ(info.st_nlink, 2u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"link.fdu", "list.fdu", "second-name.fdu"}));

    // Once a single name is left, a save replaces the file and still keeps its mode.
    ASSERT_EQ(::unlink(hardlink.c_str()), 0);
    // A replacement is a new file, so its mode has to be carried over from the old one. The mask
    // 07777 also covers the set-id and sticky bits.
    ASSERT_TRUE(db.saveTo(file).saved());
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(SaveTarget, AReplacedFileKeepsItsOwnerWhereTheProcessMay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    Folder folder;
    const std::string file = folder / "shared.fdu";
    writeText(file, "old");
    // The numeric ids need no account behind them. They differ from those of root, under whom this
    // runs, so a new file that was not handed over would show.
    ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    Demo db;
    ASSERT_TRUE(db.saveTo(file).saved());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
}

TEST(SaveTarget, AReadOnlyFileIsRefusedAndSaveAsAnotherNameWorks) {
    Folder folder;
    const std::string file = folder / "locked.fdu";
    writeText(file, "keep me");
    // Mode bits alone do not stop root from writing, so for root the refusal has to come from
    // looking at the mode.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    Demo db;
    const FduSaveResult refused = db.saveTo(file);
    EXPECT_EQ(refused.error, file + " is read-only");
    EXPECT_TRUE(refused.errorDetail.empty());
    EXPECT_EQ(contents(file), "keep me");
    EXPECT_TRUE(db.saveTo(folder / "other.fdu").saved());
}

TEST(SaveTarget, NamesOfUpTo255BytesCanBeSaved) {
    Folder folder;
    // 255 bytes is the usual limit for one file name. A temporary name made by adding more than
    // five characters to the target's name would already fail at 250; the names used are short and
    // independent of the target, as in the next test.
    for (const std::size_t length : {250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".fdu";
        Demo db;
        const FduSaveResult saved = db.saveTo(folder / name);
        EXPECT_TRUE(saved.saved()) << length << ": " << saved.errorDetail;
    }
}

TEST(SaveTarget, TemporaryFilesLeftByAKilledSaveGoAtTheNextSave) {
    Folder folder;
    // A process id that no process has (above the kernel's limit), and one that is alive.
    const std::string dead = ".mivora-99999999-0.tmp";
    const std::string live = ".mivora-1-0.tmp";
    const std::string fresh = ".mivora-99999998-0.tmp";
    const std::string foreign = ".mivora-notes.tmp";
    for (const std::string& name : {dead, live, fresh, foreign})
        writeText(folder / name, std::string(1000, 'x'));
    // Old enough to be a leftover; the fresh one could still be being written elsewhere.
    const timeval old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    // Sets access and modification time back by an hour. A file goes if its name has the temporary
    // form, its process is gone and it is old; live, fresh and foreign each miss one of these.
    for (const std::string& name : {dead, live, foreign})
        ASSERT_EQ(::utimes((folder / name).c_str(), old), 0);

    Demo db;
    ASSERT_TRUE(db.saveTo(folder / "list.fdu").saved());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{live, fresh, foreign, "list.fdu"}));
    // The check looks at the name alone, so it still answers for a file that has just been
    // deleted.
    EXPECT_TRUE(isReplaceTemporaryName(dead));
    EXPECT_FALSE(isReplaceTemporaryName(foreign));
}

}  // namespace
}  // namespace mivora::test
