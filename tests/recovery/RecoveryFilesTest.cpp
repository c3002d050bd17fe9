/*
 * Runs RecoveryStore on real temporary folders to check what one run leaves behind and what a
 * later store on the same folder offers as pending. A store object stands for one program run:
 * while it lives its changes are held back from other stores, and destroying it, by reset() or at
 * the end of a scope, plays the end of that run. Tests therefore control the lifetime of their
 * stores with care. Where a state comes from a kill or from damage, the .json, .fdu and lock files
 * are written or aged by hand.
 */
#include "recovery/RecoveryFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <memory>

namespace mivora {
namespace {

// strlen leaves out the terminating zero, so "first" becomes five bytes. Text with a zero inside
// would be cut there.
std::vector<std::uint8_t> bytesOf(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

// A file that cannot be opened reads as empty, so the comparison in the calling test is what
// reports it.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RecoveryFiles, ARunningEditorsFilesAreOfferedOnlyOnceItHasEnded) {
    QTemporaryDir dir;
    // Neither level of this path exists yet, so the store has to create both before a write can
    // succeed.
    const QString folder = dir.filePath(QStringLiteral("state/mivora"));
    const QString original = dir.filePath(QStringLiteral("list.fdu"));
    // Held by pointer so that this run can end in mid-test while the other store lives on.
    auto running = std::make_unique<RecoveryStore>(folder);
    QString error;
    ASSERT_TRUE(running->write(original, bytesOf("first"), error)) << error.toStdString();
    // The second write for the same original takes the place of the first: below, one entry with
    // "second" is offered.
    ASSERT_TRUE(running->write(original, bytesOf("second"), error));

    RecoveryStore later(folder);
    EXPECT_TRUE(later.pending().empty());
    EXPECT_TRUE(running->pending().empty());  // its own files
    running.reset();

    // The same store is asked again, so the answer has to follow the folder's present state and
    // not what was found at the first call.
    const std::vector<RecoveryEntry> pending = later.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].originalPath, original);
    EXPECT_EQ(readAll(pending[0].dataFile), QByteArray("second"));
    // secsTo() counts from the saved time up to now, so a copy saved five seconds ago gives 5 and
    // passes.
    EXPECT_LE(pending[0].saved.secsTo(QDateTime::currentDateTime()), 60);
    RecoveryStore::discard(pending[0]);
    EXPECT_TRUE(later.pending().empty());
}

TEST(RecoveryFiles, ARunRemovesOnlyItsOwnFiles) {
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("list.fdu"));
    auto earlier = std::make_unique<RecoveryStore>(dir.path());
    RecoveryStore current(dir.path());
    QString error;
    ASSERT_TRUE(earlier->write(original, bytesOf("earlier"), error));
    ASSERT_TRUE(current.write(original, bytesOf("current"), error));
    // Both runs wrote for the same original, so the files have to be told apart by run and not by
    // path.
    current.removeOwn();
    earlier.reset();
    RecoveryStore next(dir.path());
    const std::vector<RecoveryEntry> pending = next.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(readAll(pending[0].dataFile), QByteArray("earlier"));
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure ends this
// helper but not the test that called it. The file is closed when the QFile goes out of scope, so
// the bytes are on disk for the caller.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void age(const QString& path, int seconds) {
    // utimes() takes the access time first and the modification time second. Both are set to the
    // same moment, for example a minute ago for 60.
    const timeval old[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimes(path.toLocal8Bit().constData(), old), 0);
}

TEST(RecoveryFiles, ChangesWithoutAUsableDescriptionAreOfferedWithoutAPath) {
    // Three cases: broken JSON, valid JSON that lacks a path, and no description file at all. The
    // element type is spelled out because string literals and nullptr would not be deduced to one
    // type.
    for (const char* text : std::initializer_list<const char*>{
             "{not json", "{\"saved\": \"2026-01-01T00:00:00\"}", nullptr}) {
        QTemporaryDir dir;
        if (text)
            writeFile(dir.filePath(QStringLiteral("0123456789abcdef-deadbeef0000.json")), text);
        writeFile(dir.filePath(QStringLiteral("0123456789abcdef-deadbeef0000.fdu")), "changes");
        const std::vector<RecoveryEntry> pending = RecoveryStore(dir.path()).pending();
        ASSERT_EQ(pending.size(), 1u) << (text ? text : "no description");
        EXPECT_TRUE(pending[0].originalPath.isEmpty());
        // Two of the three cases have no readable time, yet the entry still needs a valid one
        // because entries are ordered by it.
        EXPECT_TRUE(pending[0].saved.isValid());
        EXPECT_EQ(readAll(pending[0].dataFile), QByteArray("changes"));
    }
    // A description of changes that are gone goes with them.
    QTemporaryDir dir;
    const QString orphan = dir.filePath(QStringLiteral("0123456789abcdef-deadbeef0000.json"));
    writeFile(orphan, "{\"path\": \"/x.fdu\"}");
    EXPECT_TRUE(RecoveryStore(dir.path()).pending().empty());
    // Listing is not a pure read: a description without its .fdu is deleted along the way.
    EXPECT_FALSE(QFileInfo::exists(orphan));
}

TEST(RecoveryFiles, AnEmptyLockLeftByAKillIsClearedOnceItIsOld) {
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("list.fdu"));
    QString session;
    {
        RecoveryStore killed(dir.path());
        QString error;
        ASSERT_TRUE(killed.write(original, bytesOf("changes"), error));
        // The store picks the lock's name, so it is read from the folder while the store is alive.
        // After the block the test can then put an empty file under that same name.
        for (const QString& name : QDir(dir.path()).entryList({"session-*.lock"}, QDir::Files))
            session = name;
    }
    ASSERT_FALSE(session.isEmpty());
    const QString lock = dir.filePath(session);
    writeFile(lock, "");  // the kill came while the lock was written
    EXPECT_TRUE(RecoveryStore(dir.path()).pending().empty()) << "a fresh lock may be a live run's";
    // The file stays empty and just its time changes, so age alone decides: fresh it hides the
    // changes, a minute old it no longer does.
    age(lock, 60);
    const std::vector<RecoveryEntry> pending = RecoveryStore(dir.path()).pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].originalPath, original);
    EXPECT_FALSE(QFileInfo::exists(lock));
}

TEST(RecoveryFiles, SeveralCrashedRunsOfOneFileAreOneEntryNewestFirst) {
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("list.fdu"));
    const QString other = dir.filePath(QStringLiteral("other.fdu"));
    // Run 0 writes both originals, runs 1 and 2 write list.fdu again. That makes four saved
    // copies, three of them for list.fdu.
    for (int run = 0; run < 3; ++run) {
        RecoveryStore crashed(dir.path());
        QString error;
        ASSERT_TRUE(crashed.write(original, bytesOf(run == 2 ? "newest" : "older"), error));
        if (run == 0)
            ASSERT_TRUE(crashed.write(other, bytesOf("other"), error));
        // More than a second passes between runs, so their stored times differ and the newest copy
        // can be told from the others.
        QThread::msleep(1100);  // descriptions keep the time to the second
    }
    RecoveryStore next(dir.path());
    std::vector<RecoveryEntry> pending = next.pending();
    // Four copies become two entries: list.fdu with "newest" in front and two in `older`, then
    // other.fdu, which was saved in the first run.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].originalPath, original);
    EXPECT_EQ(readAll(pending[0].dataFile), QByteArray("newest"));
    ASSERT_EQ(pending[0].older.size(), 2u);
    EXPECT_GE(pending[0].older[0].saved, pending[0].older[1].saved);
    EXPECT_EQ(pending[1].originalPath, other);
    // Discarding has to take the two older copies as well, or the next listing would offer
    // list.fdu again with "older".
    RecoveryStore::discard(pending[0]);
    pending = next.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].originalPath, other);

    // Moved aside: kept, and never offered again.
    const QString aside = next.moveAside(pending[0]);
    EXPECT_TRUE(next.pending().empty());
    // This entry was saved by a single run and has no older copies, so the two files belong to one
    // saved copy.
    EXPECT_EQ(QDir(aside).entryList(QDir::Files).size(), 2);
}

}  // namespace
}  // namespace mivora
