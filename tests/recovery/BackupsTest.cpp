/*
 * Checks the copies made before a file is overwritten: when one is made, how it is named, how many
 * stay and what can be read from it. A BackupSession stands for one run of the program and copies
 * a file at most once, so tests create a new session wherever they mean a new run. Each test works
 * in its own temporary folder with a clock it sets itself, which makes names and times
 * predictable.
 */
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "recovery/Backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivora {
namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE needs a function that returns void. It ends only this helper; the calling test
    // goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList namesOf(const std::vector<BackupEntry>& entries) {
    QStringList names;
    for (const BackupEntry& entry : entries)
        names << QFileInfo(entry.path).fileName();
    return names;
}

struct Place {
    // Has to stay the first member, because folder and file are built from it in order of
    // declaration. The backups folder itself is not created here.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("backups"));
    QString file = dir.filePath(QStringLiteral("channels.fdu"));
    QDateTime now = QDateTime(QDate(2026, 12, 21), QTime(1, 45, 0));
    BackupSession session() {
        // The session reads now through this object each time it asks for the time. Changing now
        // moves the clock of existing sessions too, and a Place must outlive its sessions.
        return BackupSession(folder, [this] { return now; });
    }
};

TEST(Backups, OnePerFileAndSessionNamedByTheTimeNewestFirst) {
    Place place;
    writeAll(place.file, "first contents");
    BackupSession first = place.session();
    QString error;
    ASSERT_TRUE(first.beforeOverwrite(place.file, error)) << error.toStdString();
    writeAll(place.file, "saved once");
    // The second call in one session succeeds without copying, so the backup keeps the contents
    // from before the first save.
    ASSERT_TRUE(first.beforeOverwrite(place.file, error));
    std::vector<BackupEntry> kept = listBackups(place.folder, place.file);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(QFileInfo(kept[0].path).fileName(), QStringLiteral("channels-20261221-014500.fdu"));
    EXPECT_EQ(readAll(kept[0].path), QByteArray("first contents"));
    EXPECT_EQ(kept[0].size, 14);

    // A new run copies again, also within the same second.
    BackupSession second = place.session();
    ASSERT_TRUE(second.beforeOverwrite(place.file, error));
    // 61 seconds change both minute and second, from 01:45:00 to 01:46:01. The copy with -2 counts
    // as newer than the plain name of the same second.
    place.now = place.now.addSecs(61);
    BackupSession third = place.session();
    ASSERT_TRUE(third.beforeOverwrite(place.file, error));
    EXPECT_EQ(namesOf(listBackups(place.folder, place.file)),
              (QStringList{"channels-20261221-014601.fdu", "channels-20261221-014500-2.fdu",
                           "channels-20261221-014500.fdu"}));
}

TEST(Backups, TheTwentyFirstPrunesTheOldestOfThatNameOnly) {
    Place place;
    writeAll(place.file, "contents");
    // This name begins with "channels-" like the backups of channels.fdu, so matching by prefix
    // alone would mix up the two files.
    const QString other = place.dir.filePath(QStringLiteral("channels-old.fdu"));
    writeAll(other, "other file");
    QString error;
    ASSERT_TRUE(place.session().beforeOverwrite(other, error));
    for (int run = 0; run < 21; ++run) {
        place.now = place.now.addSecs(1);
        // Needs a new session each time, since a single one would copy the file only once.
        ASSERT_TRUE(place.session().beforeOverwrite(place.file, error));
    }
    const std::vector<BackupEntry> kept = listBackups(place.folder, place.file);
    ASSERT_EQ(kept.size(), kBackupsKept);
    EXPECT_EQ(kept.front().time, place.now);
    // The copies are one second apart, so with 21 made and the oldest gone, the last one left is
    // 19 seconds before the newest.
    EXPECT_EQ(kept.back().time, place.now.addSecs(-19));
    EXPECT_EQ(listBackups(place.folder, other).size(), 1u);
}

TEST(Backups, NothingToCopyOrTurnedOffCopiesNothing) {
    Place place;
    QString error;
    BackupSession session = place.session();
    EXPECT_TRUE(session.beforeOverwrite(place.file, error));  // a new file
    writeAll(place.file, "contents");
    // A file this session has written itself holds nothing from before the run, so it needs no
    // copy.
    session.saved(place.file);  // written by this run
    EXPECT_TRUE(session.beforeOverwrite(place.file, error));
    BackupSession off = place.session();
    off.setEnabled(false);
    EXPECT_TRUE(off.beforeOverwrite(place.file, error));
    // The folder must not even be created as long as there is nothing to put in it.
    EXPECT_FALSE(QFileInfo::exists(place.folder));
}

TEST(Backups, AFolderThatCannotBeWrittenStopsTheSaveEachTime) {
    Place place;
    writeAll(place.file, "contents");
    // A plain file at this path keeps the folder from being created.
    writeAll(place.folder, "a file where the folder should be");
    BackupSession session = place.session();
    QString error;
    EXPECT_FALSE(session.beforeOverwrite(place.file, error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared to show that the second call reports the error anew. A failed attempt must not count
    // as the session's copy, or the next save would go ahead without one.
    error.clear();
    EXPECT_FALSE(session.beforeOverwrite(place.file, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Backups, TheBaseNameDropsOnlyAnFduExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/channels.fdu", "channels"}, {"/x/Channels.FDU", "Channels"},
        {"/x/list.bak", "list.bak"},     {"/x/.fdu", ".fdu"},
        {"/x/a.b.fdu", "a.b"},
    };
    for (const auto& [path, base] : cases)
        EXPECT_EQ(backupBaseName(QString::fromUtf8(path)), QString::fromUtf8(base)) << path;
}

TEST(Backups, ContentsAreCountedAsOpenReadsThem) {
    Place place;
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    buildDemoDatabase(dm, fdu);
    // Counted in the tables before saving, so the numbers do not depend on the reader under test.
    const int satellites = dm.SatelliteTable.totalCount();
    const int transponders = dm.TrTable.totalCount();
    const int channels = dm.ServiceTable.totalCount();
    ASSERT_TRUE(saveFduFile(dm, fdu, place.file.toStdString()).saved());
    const auto contents = readBackupContents(place.file);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->satellites, satellites);
    EXPECT_EQ(contents->transponders, transponders);
    EXPECT_EQ(contents->channels, channels);
    writeAll(place.file, "not an FDU file");
    // Contents that cannot be read as an FDU file give no result at all, rather than counts of
    // zero.
    EXPECT_FALSE(readBackupContents(place.file));
}

}  // namespace
}  // namespace mivora
