/*
 * Checks when the recovery files of one program run are offered to another. Several RecoveryStore
 * objects on one folder play the parts of several runs, and destroying one plays the end of its
 * run. Files come in through write, show up in another store's pending list after that end, and go
 * away through discard or removeOwn.
 */
#include "recovery/RecoveryFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mivora {
namespace {

// The terminating zero is left out, so the stored bytes can be compared directly with the text.
std::vector<std::uint8_t> bytesOf(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

// A file that cannot be opened gives an empty array, which differs from the texts expected here
// and so fails the comparison.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RecoveryFiles, ARunningEditorsFilesAreOfferedOnlyOnceItHasEnded) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/mivora"));
    const QString original = dir.filePath(QStringLiteral("list.fdu"));
    // Held by pointer so that reset() can end this run while the other store lives on.
    auto running = std::make_unique<RecoveryStore>(folder);
    QString error;
    ASSERT_TRUE(running->write(original, bytesOf("first"), error)) << error.toStdString();
    // The second write for the same original replaces the first: one entry is found below, holding
    // "second".
    ASSERT_TRUE(running->write(original, bytesOf("second"), error));

    RecoveryStore later(folder);
    EXPECT_TRUE(later.pending().empty());
    EXPECT_TRUE(running->pending().empty());  // its own files
    running.reset();

    const std::vector<RecoveryEntry> pending = later.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].originalPath, original);
    EXPECT_EQ(readAll(pending[0].dataFile), QByteArray("second"));
    // secsTo counts from the saved time to now, so a file written 2 seconds ago gives 2.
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
    // Both runs have files for the same original in the same folder at this point. Only the files
    // of the calling store may go, so the entry left over must hold "earlier".
    current.removeOwn();
    earlier.reset();
    RecoveryStore next(dir.path());
    const std::vector<RecoveryEntry> pending = next.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(readAll(pending[0].dataFile), QByteArray("earlier"));
}

TEST(RecoveryFiles, ADamagedDescriptionIsSkipped) {
    QTemporaryDir dir;
    // The first text is not JSON at all. The second parses, but gives only a time and does not say
    // which file was being edited.
    for (const char* text : {"{not json", "{\"saved\": \"2026-01-01T00:00:00\"}"}) {
        QFile info(dir.filePath(QStringLiteral("0123456789abcdef-deadbeef0000.json")));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(text);
        info.close();
        // The data file is there under the same base name, so a missing data file cannot be the
        // reason for skipping the entry.
        QFile data(dir.filePath(QStringLiteral("0123456789abcdef-deadbeef0000.fdu")));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.close();
        EXPECT_TRUE(RecoveryStore(dir.path()).pending().empty()) << text;
    }
}

}  // namespace
}  // namespace mivora
