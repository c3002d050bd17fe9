/*
 * Checks the copies that are taken of a file before it is overwritten, using real files in
 * temporary folders. A BackupSession is asked before each overwrite and copies a file at most
 * once; the listing functions then read the backup folder back, and pruning limits how many copies
 * stay. Beside a copy lies a JSON description with the same base name, holding the source path, a
 * counter and the counts of the contents. That description, not the file name, decides whose
 * backup a copy is. Sessions can take the time from a function, so the tests move the clock by
 * hand.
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
#include <sys/stat.h>

namespace mivora {
namespace {

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file is there.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces earlier contents. A failed ASSERT leaves only this helper, and the calling test carries
// on, so later failures may stem from here.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList namesOf(const std::vector<BackupEntry>& entries) {
    QStringList names;
    for (const BackupEntry& entry : entries)
        names << QFileInfo(entry.path).fileName();
    return names;
}

// The folder and file paths are built from dir, which must therefore stay the first member. The
// backup folder is only named here and not created.
struct Place {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("backups"));
    QString file = dir.filePath(QStringLiteral("channels.fdu"));
    QDateTime now = QDateTime(QDate(2026, 12, 21), QTime(1, 45, 0));
    BackupSession session() {
        // The clock reads now through this at the time of each call, so later changes to now reach
        // sessions that already exist. The Place must outlive them.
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
    // The same session is asked again after the contents changed. It agrees but makes no second
    // copy, so the backup keeps what the file held before the run.
    ASSERT_TRUE(first.beforeOverwrite(place.file, error));
    std::vector<BackupEntry> kept = listBackups(place.folder, place.file);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(QFileInfo(kept[0].path).fileName(), backupFileName(place.file, place.now));
    EXPECT_TRUE(QFileInfo(kept[0].path).fileName().startsWith("channels-20261221-014500-"));
    EXPECT_EQ(kept[0].sourcePath, QFileInfo(place.file).canonicalFilePath());
    EXPECT_EQ(readAll(kept[0].path), QByteArray("first contents"));
    // "first contents" is 14 bytes long.
    EXPECT_EQ(kept[0].size, 14);

    // A new run copies again, also within the same second.
    BackupSession second = place.session();
    ASSERT_TRUE(second.beforeOverwrite(place.file, error));
    const QDateTime firstTime = place.now;
    place.now = place.now.addSecs(61);
    BackupSession third = place.session();
    ASSERT_TRUE(third.beforeOverwrite(place.file, error));
    // The newest time comes first. The two copies of the same second are told apart by the number
    // 2 in the name, and the later one is listed before the earlier.
    EXPECT_EQ(namesOf(listBackups(place.folder, place.file)),
              (QStringList{backupFileName(place.file, place.now),
                           backupFileName(place.file, firstTime, 2),
                           backupFileName(place.file, firstTime)}));
}

TEST(Backups, TheTwentyFirstPrunesTheOldestOfThatNameOnly) {
    Place place;
    writeAll(place.file, "contents");
    // This name also starts with "channels-", so matching copies by that prefix alone would count
    // it with channels.fdu. Its copy is the oldest in the folder and would be the first to go.
    const QString other = place.dir.filePath(QStringLiteral("channels-old.fdu"));
    writeAll(other, "other file");
    QString error;
    ASSERT_TRUE(place.session().beforeOverwrite(other, error));
    for (int run = 0; run < 21; ++run) {
        place.now = place.now.addSecs(1);
        // Each run uses a new session, since one session would copy the file just once.
        ASSERT_TRUE(place.session().beforeOverwrite(place.file, error));
    }
    const std::vector<BackupEntry> kept = listBackups(place.folder, place.file);
    ASSERT_EQ(kept.size(), kBackupsKept);
    EXPECT_EQ(kept.front().time, place.now);
    // The runs are at seconds 1 to 21. Keeping 20 leaves seconds 2 to 21, so the oldest copy is 19
    // seconds before the last.
    EXPECT_EQ(kept.back().time, place.now.addSecs(-19));
    EXPECT_EQ(listBackups(place.folder, other).size(), 1u);
}

TEST(Backups, NothingToCopyOrTurnedOffCopiesNothing) {
    Place place;
    QString error;
    BackupSession session = place.session();
    // True means that the save may go ahead, not that a copy was made. All three calls here
    // succeed without one.
    EXPECT_TRUE(session.beforeOverwrite(place.file, error));  // a new file
    writeAll(place.file, "contents");
    session.saved(place.file);  // written by this run
    EXPECT_TRUE(session.beforeOverwrite(place.file, error));
    BackupSession off = place.session();
    off.setEnabled(false);
    EXPECT_TRUE(off.beforeOverwrite(place.file, error));
    // The folder itself must be absent too: it is not created until there is something to copy.
    EXPECT_FALSE(QFileInfo::exists(place.folder));
}

TEST(Backups, AFolderThatCannotBeWrittenStopsTheSaveEachTime) {
    Place place;
    writeAll(place.file, "contents");
    // A plain file in place of the folder blocks its creation for every user, whereas missing
    // permissions would not stop root.
    writeAll(place.folder, "a file where the folder should be");
    BackupSession session = place.session();
    QString error;
    EXPECT_FALSE(session.beforeOverwrite(place.file, error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the second refusal has to supply its own message. A failed copy must not
    // count as done, or the next save would overwrite the file without a backup.
    error.clear();
    EXPECT_FALSE(session.beforeOverwrite(place.file, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Backups, TheBaseNameDropsOnlyAnFduExtension) {
    // Covers the extension in either case, another extension that stays, a name that is nothing
    // but the extension, and a name with two dots that loses just the last part.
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
    // The counts are taken before saving, so they are independent of the file that is read
    // afterwards.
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
    EXPECT_FALSE(readBackupContents(place.file));
}

}  // namespace
}  // namespace mivora

namespace mivora {
namespace {

// Two files with the same name in different folders share one backup folder, so their copies
// cannot be told apart by name.
struct TwoFolders {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("backups"));
    QString home = dir.filePath(QStringLiteral("home/demo.fdu"));
    QString other = dir.filePath(QStringLiteral("other/demo.fdu"));
    TwoFolders() {
        // Opening a file for writing does not create its folder, so both folders must exist first.
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        QDir().mkpath(dir.filePath(QStringLiteral("other")));
        writeAll(home, "small file");
        writeAll(other, "large file");
    }
};

TEST(BackupsPerPath, TwoFilesOfOneNameInTwoFoldersSeeOnlyTheirOwn) {
    TwoFolders place;
    QDateTime now(QDate(2026, 5, 1), QTime(12, 0, 0));
    for (const QString& file : {place.home, place.other, place.home}) {
        now = now.addSecs(10);
        // The time is captured by value here, so each session keeps the moment of its own round,
        // 10 seconds after the previous one.
        BackupSession session(place.folder, [now] { return now; });
        QString error;
        ASSERT_TRUE(session.beforeOverwrite(file, error)) << error.toStdString();
    }
    // A copy from before backups named their path, and one whose description is lost.
    writeAll(QDir(place.folder).filePath("demo-20250101-080000.fdu"), "name only");
    const BackupListing home = listBackupsOf(place.folder, place.home);
    const BackupListing other = listBackupsOf(place.folder, place.other);
    ASSERT_EQ(home.own.size(), 2u);
    ASSERT_EQ(other.own.size(), 1u);
    for (const BackupEntry& entry : home.own) {
        EXPECT_EQ(readAll(entry.path), QByteArray("small file"));
        EXPECT_EQ(entry.sourcePath, QFileInfo(place.home).canonicalFilePath());
    }
    // The list is newest first, and the counter grows with each copy.
    EXPECT_GT(home.own[0].counter, home.own[1].counter);
    EXPECT_EQ(readAll(other.own[0].path), QByteArray("large file"));
    // Each lists the other's backup and the name-only copy as another file's, never its own.
    EXPECT_EQ(home.others.size(), 2u);
    // For the other file these are the two copies of home and the name-only one; for home they
    // were one and one.
    EXPECT_EQ(other.others.size(), 3u);
    EXPECT_EQ(home.others.back().sourcePath, QString());
    // Cutting the four characters of ".fdu" and adding ".json" gives the description's name.
    // Without it the copy moves from own to others, so the numbers go from 2 and 2 to 1 and 3.
    QFile::remove(home.own[0].path.chopped(4) + ".json");
    const BackupListing lost = listBackupsOf(place.folder, place.home);
    EXPECT_EQ(lost.own.size(), 1u);
    EXPECT_EQ(lost.others.size(), 3u);
}

// The order has to follow the counter and not the clock. Sorted by time, the last copy would look
// the oldest and be pruned at once.
TEST(BackupsPerPath, AClockThatGoesBackNeverPrunesTheNewestCopy) {
    Place place;
    QString error;
    // Twenty saves, then one with the clock (or the time zone) a day behind.
    for (int run = 0; run < 20; ++run) {
        writeAll(place.file, QByteArray("contents ") + QByteArray::number(run));
        place.now = place.now.addSecs(60);
        ASSERT_TRUE(place.session().beforeOverwrite(place.file, error));
    }
    writeAll(place.file, "the latest contents");
    place.now = place.now.addDays(-1);
    ASSERT_TRUE(place.session().beforeOverwrite(place.file, error));
    const std::vector<BackupEntry> kept = listBackups(place.folder, place.file);
    ASSERT_EQ(kept.size(), kBackupsKept);
    EXPECT_EQ(readAll(kept.front().path), QByteArray("the latest contents"));
    // Runs 0 to 19 and the late save make 21 copies, so "contents 0" is the one that goes.
    EXPECT_EQ(readAll(kept.back().path), QByteArray("contents 1"));
}

TEST(BackupsPerPath, LongNamesFitWithTheirDescription) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("b"));
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    // 255 bytes of ASCII, and of two-byte letters with an odd byte count left.
    for (const QString& name :
         {QString(251, QLatin1Char('n')) + ".fdu", QString(120, QChar(0x0416)) + "x.fdu"}) {
        // The first name is 251 + 4 = 255 bytes, the second 120 * 2 + 5 = 245 in UTF-8. Neither
        // leaves room for a time and a counter, so the backup's name must be shortened.
        const QString file = dir.filePath(name);
        writeAll(file, "contents");
        BackupSession session(folder, [now] { return now; });
        QString error;
        ASSERT_TRUE(session.beforeOverwrite(file, error)) << error.toStdString();
        const std::vector<BackupEntry> kept = listBackups(folder, file);
        ASSERT_EQ(kept.size(), 1u);
        const QString backup = QFileInfo(kept[0].path).fileName();
        // The description's ".json" is one byte longer than ".fdu", and it too must fit the usual
        // limit of 255 bytes for a file name.
        EXPECT_LE(backup.toUtf8().size() + 1, 255);
        EXPECT_TRUE(backup.contains("-20260102-030405-"));
        EXPECT_TRUE(backup.startsWith(name.left(10)));
    }
}

TEST(BackupsPerPath, AFolderOfOtherFilesAndDamagedDescriptionsIsNeverTheFilesOwn) {
    TwoFolders place;
    QDir().mkpath(place.folder);
    const QDir dir(place.folder);
    // Descriptions hold the canonical path, so the ones made here carry the same form. They then
    // fail for their own defect and not for a path that differs.
    const QString source = QFileInfo(place.home).canonicalFilePath();
    // Descriptions: not JSON, no path, no counter, for a missing copy, far too large.
    writeAll(dir.filePath("demo-20260101-000000-00000001.fdu"), "a");
    writeAll(dir.filePath("demo-20260101-000000-00000001.json"), "{not json");
    writeAll(dir.filePath("demo-20260101-000001-00000002.fdu"), "b");
    writeAll(dir.filePath("demo-20260101-000001-00000002.json"), "{\"counter\": 3}");
    writeAll(dir.filePath("demo-20260101-000002-00000003.fdu"), "c");
    writeAll(dir.filePath("demo-20260101-000002-00000003.json"),
             "{\"source\": \"" + source.toUtf8() + "\"}");
    writeAll(dir.filePath("demo-20260101-000003-00000004.json"),
             "{\"source\": \"" + source.toUtf8() + "\", \"counter\": 1}");
    writeAll(dir.filePath("demo-20260101-000004-00000005.fdu"), "e");
    // This one has the right source and a counter, so only its size of more than 100 KiB can rule
    // it out.
    writeAll(dir.filePath("demo-20260101-000004-00000005.json"),
             "{\"source\": \"" + source.toUtf8() + "\", \"counter\": 1, \"x\": \"" +
                 QByteArray(100 * 1024, 'x') + "\"}");
    // Files of other programs, a folder and a FIFO with a backup's name.
    writeAll(dir.filePath("notes.txt"), "hello");
    writeAll(dir.filePath("demo.json"), "{}");
    QDir().mkpath(dir.filePath("demo-20260101-000005.fdu"));
    ::mkfifo(dir.filePath("demo-20260101-000006.fdu").toLocal8Bit().constData(), 0644);

    const BackupListing listing = listBackupsOf(place.folder, place.home);
    // Even the copies whose description names this file are not its own, because a usable
    // description needs the counter as well.
    EXPECT_TRUE(listing.own.empty());
    // The four copies with a backup's name and no usable description.
    EXPECT_EQ(listing.others.size(), 4u);
    for (const BackupEntry& entry : listing.others)
        EXPECT_TRUE(entry.sourcePath.isEmpty());

    // A real backup beside them is the file's own, and pruning leaves the others alone.
    BackupSession session(place.folder);
    QString error;
    ASSERT_TRUE(session.beforeOverwrite(place.home, error)) << error.toStdString();
    EXPECT_EQ(listBackups(place.folder, place.home).size(), 1u);
    // Keeping 0 removes all of the file's own copies, the strongest test that copies of unknown
    // origin are left alone.
    pruneBackups(place.folder, place.home, 0);
    EXPECT_TRUE(listBackups(place.folder, place.home).empty());
    EXPECT_EQ(listBackupsOf(place.folder, place.home).others.size(), 4u);
}

TEST(BackupsPerPath, TheListingTakesTheCountsFromTheDescription) {
    Place place;
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    buildDemoDatabase(dm, fdu);
    ASSERT_TRUE(saveFduFile(dm, fdu, place.file.toStdString()).saved());
    QString error;
    ASSERT_TRUE(place.session().beforeOverwrite(place.file, error));
    std::vector<BackupEntry> kept = listBackups(place.folder, place.file);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(kept[0].contents);
    EXPECT_EQ(kept[0].contents->channels, dm.ServiceTable.totalCount());
    EXPECT_EQ(kept[0].contents->satellites, dm.SatelliteTable.totalCount());
    // The copy itself is not read again to list it.
    writeAll(kept[0].path, "damaged since");
    // The copy no longer holds a database, so counts that are still right can only come from the
    // description written with it.
    kept = listBackups(place.folder, place.file);
    ASSERT_TRUE(kept[0].contents);
    EXPECT_EQ(kept[0].contents->transponders, dm.TrTable.totalCount());
}

}  // namespace
}  // namespace mivora
