/*
 * Builds chunk files in memory, damages chosen bytes, loads them into a Database and checks the
 * tables, the file fields and the messages. The outcome depends on where the damage is: a bad
 * directory slot is left out while the others load, a corrupt compressed stream ends the load but
 * keeps what was read, a failing top chunk empties the tables, and a file without the marker is
 * refused. makeFile puts section chunks behind a directory, while makeTopChunkFile puts one chunk
 * straight at the top. The last tests go through loadFduFile and the temporary folder.
 */
#include "FduTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace mivora::test {
namespace {

// Tags are stored with the low byte first, so the 0xFD marker is byte 3 of a chunk. The tests
// below also change the packed length at byte 4, the check value at byte 8, the packing method at
// byte 12 and the data from byte 16.
constexpr std::uint32_t kDirectory = 0xFD010000;
constexpr std::uint32_t kVersion = 0xFD020100;
constexpr std::uint32_t kSatellites = 0xFD030200;
constexpr std::uint32_t kTvServices = 0xFD030100;

// A 16-byte header with the count comes first, then 48 bytes per record with the name at its
// start. The copy has no length check, so names must stay shorter than the 36 bytes before the
// next value set.
Bytes satellitesPayload(const std::vector<std::string>& names) {
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(names.size()), 48);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::uint8_t* r = record(payload, 48, i);
        std::memcpy(r, names[i].data(), names[i].size());
        r[36] = 255;
    }
    return payload;
}

Bytes satellites(const std::vector<std::string>& names, Packing packing = Packing::Stored) {
    return makeChunk(kSatellites, satellitesPayload(names), packing);
}

Bytes tvServices(std::uint16_t count) {
    Bytes payload = sectionPayload(count, 40);
    for (std::size_t i = 0; i < count; ++i)
        record(payload, 40, i)[0] = static_cast<std::uint8_t>(i + 1);
    return makeChunk(kTvServices, payload);
}

// Takes up to 16 bytes of text and leaves three zeros, so that even a full text of 16 has a zero
// byte behind it.
Bytes version(const std::string& text) {
    Bytes payload(19, 0);
    std::memcpy(payload.data(), text.data(), std::min<std::size_t>(text.size(), 16));
    return makeChunk(kVersion, payload);
}

std::vector<Value> names(Database& db) {
    return db.column(db.dm.SatelliteTable, "Name");
}

TEST(Chunks, StoredChunksLoadWithAndWithoutChecksum) {
    for (Packing packing : {Packing::Stored, Packing::StoredWithCrc, Packing::Compressed}) {
        Database db;
        const FduLoadResult result = db.load(makeFile({satellites({"Astra"}, packing)}));
        EXPECT_TRUE(result.loaded());
        EXPECT_EQ(names(db), std::vector<Value>{"Astra"}) << int(packing);
    }
}

TEST(Chunks, AFailingDirectorySlotIsLeftOutAndTheRestLoads) {
    // Each case damages one thing: a bit of the check value, the method, the marker, or the
    // length, which says 5000 where the chunk is far shorter. 0xFD0A0000 has the marker but no
    // reader.
    Bytes badCrc = satellites({"Bad"}, Packing::StoredWithCrc);
    badCrc[8] ^= 1;
    Bytes method2 = satellites({"Two"});
    method2[12] = 2;
    Bytes noMarker = satellites({"None"});
    noMarker[3] = 0;
    Bytes unknownTag = makeChunk(0xFD0A0000, Bytes(4, 1));
    Bytes emptyChunk = makeRawChunk(kSatellites, 0, 0, 0, {});
    Bytes tooLong = satellites({"Long"});
    put32At(tooLong, 4, 5000);

    const std::pair<Bytes, const char*> cases[] = {
        {badCrc, "bad checksum"},
        {method2, "unknown packing method 2"},
        {noMarker, "no chunk starts there"},
        {unknownTag, "no reader"},
        {emptyChunk, "empty"},
        {tooLong, "runs past the end"},
    };
    for (const auto& [bad, reason] : cases) {
        Database db;
        // The good section stands after the bad one, so its two services show that the load went
        // on.
        const FduLoadResult result = db.load(makeFile({bad, tvServices(2)}));
        EXPECT_TRUE(result.loaded()) << reason;
        EXPECT_EQ(db.dm.SatelliteTable.recordCount(), 0) << reason;
        EXPECT_EQ(db.dm.ServiceTable.recordCount(), 2) << reason;
        EXPECT_TRUE(mentions(result, reason)) << reason;
        EXPECT_TRUE(mentions(result, "Directory slot 0")) << reason;
    }
}

TEST(Chunks, CompressedChunksThatDoNotUnpackToTheirLengthFail) {
    const Bytes good = satellites({"Astra"}, Packing::Compressed);
    // In a compressed chunk byte 8 holds the unpacked length, not a checksum. It is set to zero,
    // to one byte over 16 MiB, and to ten more than the stream gives.
    Bytes checkZero = good;
    put32At(checkZero, 8, 0);
    Bytes huge = good;
    put32At(huge, 8, (16u << 20) + 1);
    Bytes shorter = good;
    put32At(shorter, 8, get32At(good, 8) + 10);
    const std::pair<Bytes, const char*> cases[] = {
        {checkZero, "empty"},
        {huge, "more than any FDU file holds"},
        {shorter, "fewer than"},
    };
    for (const auto& [bad, reason] : cases) {
        Database db;
        const FduLoadResult result = db.load(makeFile({bad, tvServices(1)}));
        EXPECT_TRUE(result.error.empty()) << reason;
        EXPECT_EQ(db.dm.SatelliteTable.recordCount(), 0) << reason;
        EXPECT_EQ(db.dm.ServiceTable.recordCount(), 1) << reason;
        EXPECT_TRUE(mentions(result, reason)) << reason;
    }
}

TEST(Chunks, DataBeyondTheUnpackedLengthIsCutOff) {
    Bytes payload = satellitesPayload({"A", "B"});
    Bytes chunk = makeChunk(kSatellites, payload, Packing::Compressed);
    put32At(chunk, 8, 16 + 48);  // room for the first record only; the count still says 2
    Database db;
    const FduLoadResult result = db.load(makeFile({chunk}));
    EXPECT_TRUE(result.error.empty());
    // Two messages come from two steps: unpacking drops the bytes past the given length, and the
    // section reader then finds one record where the count says 2.
    EXPECT_EQ(names(db), std::vector<Value>{"A"});
    EXPECT_TRUE(mentions(result, "the rest was dropped"));
    EXPECT_TRUE(mentions(result, "the data holds 1"));
}

TEST(Chunks, ACorruptStreamEndsTheLoadWithErrorKeepingWhatWasRead) {
    Bytes corrupt = satellites({"Later"}, Packing::Compressed);
    corrupt[16] ^= 0xFF;  // the zlib header
    Database db;
    // The order matters: the services before the corrupt chunk stay, and the satellites after it
    // are not reached.
    const FduLoadResult result = db.load(makeFile({tvServices(3), corrupt, satellites({"Never"})}));
    EXPECT_EQ(result.error, "The file could not be read.");
    EXPECT_FALSE(result.tablesEmptied);
    EXPECT_EQ(db.dm.ServiceTable.recordCount(), 3);
    EXPECT_EQ(db.dm.SatelliteTable.recordCount(), 0);
    EXPECT_TRUE(mentions(result, "corrupt"));
}

TEST(Directory, SlotsAreReadUpToCountSkippingUnusedOnes) {
    Database db;
    // The empty Bytes makes an unused slot in the middle, which is skipped and does not end the
    // directory.
    db.load(makeFile({satellites({"A"}), {}, tvServices(1)}, 3));
    EXPECT_EQ(db.dm.SatelliteTable.recordCount(), 1);
    EXPECT_EQ(db.dm.ServiceTable.recordCount(), 1);

    Database fewer;
    fewer.load(makeFile({satellites({"A"}), tvServices(1)}, 1));
    EXPECT_EQ(fewer.dm.ServiceTable.recordCount(), 0);

    Database many;
    const FduLoadResult result = many.load(makeFile({satellites({"A"}), tvServices(1)}, 70));
    EXPECT_TRUE(mentions(result, "Count 70 read as 64"));
    EXPECT_EQ(many.dm.ServiceTable.recordCount(), 1);
}

TEST(Directory, OffsetsOutsideTheDataFailWithoutReading) {
    Database db;
    // 0xFFFFFFF0 is close to the end of 32 bits: adding a 16-byte chunk header to it in 32-bit
    // arithmetic gives 0, which would pass a plain end check. 5896 is where the inner chunk lands,
    // the one good offset of the three.
    const FduLoadResult result = db.load(
        makeTopChunkFile(makeDirectoryWithOffsets({0xFFFFFFF0, 1u << 30, 5896}, tvServices(2))));
    EXPECT_EQ(db.dm.ServiceTable.recordCount(), 2);
    EXPECT_TRUE(mentions(result, "Directory slot 0"));
    EXPECT_TRUE(mentions(result, "Directory slot 1"));
    EXPECT_TRUE(mentions(result, "points beyond the end of the data"));
}

TEST(Directory, AChunkIsReadOnceHoweverManySlotsPointAtIt) {
    // The shared chunk is itself a directory, holding five services. Read once per slot, it would
    // give 64 times 5, or 320.
    const Bytes inner = makeDirectory({tvServices(5)});
    const std::vector<std::uint32_t> sameOffset(64, 5896);
    Database db;
    const FduLoadResult result =
        db.load(makeTopChunkFile(makeDirectoryWithOffsets(sameOffset, inner)));
    EXPECT_EQ(db.dm.ServiceTable.recordCount(), 5);
    EXPECT_EQ(db.fdu.TvCount, 5);
    EXPECT_TRUE(mentions(result, "already points at this chunk"));
}

TEST(Directory, NestingStopsAtASmallDepth) {
    // Wraps the services in depth directories. Four levels load and the fifth is refused, which
    // bounds the recursion for a file made of directories within directories.
    auto nested = [](int depth) {
        Bytes chunk = tvServices(1);
        for (int i = 0; i < depth; ++i)
            chunk = makeDirectory({chunk});
        return makeTopChunkFile(chunk);
    };
    Database shallow;
    EXPECT_TRUE(shallow.load(nested(4)).loaded());
    EXPECT_EQ(shallow.dm.ServiceTable.recordCount(), 1);
    Database deep;
    const FduLoadResult result = deep.load(nested(5));
    EXPECT_EQ(deep.dm.ServiceTable.recordCount(), 0);
    EXPECT_TRUE(mentions(result, "nested too deeply"));
}

TEST(TopChunk, AnySectionMayStandAtTheTop) {
    Database db;
    EXPECT_TRUE(db.load(makeTopChunkFile(satellites({"Only"}))).loaded());
    EXPECT_EQ(names(db), std::vector<Value>{"Only"});
}

TEST(TopChunk, AFailingTopChunkEmptiesTheTablesWithoutAMessage) {
    Bytes badCrc = makeDirectory({satellites({"A"})});
    put32At(badCrc, 8, 12345);
    const Bytes cases[] = {
        makeTopChunkFile(makeChunk(0xFD030000, Bytes(8, 1))),  // a marker but no reader
        makeTopChunkFile(makeRawChunk(kDirectory, 0, 0, 0, {})),
        makeTopChunkFile(badCrc),
    };
    for (const Bytes& file : cases) {
        Database db;
        const FduLoadResult result = db.load(file, "new.fdu");
        EXPECT_TRUE(result.error.empty());
        EXPECT_TRUE(result.tablesEmptied);
        // A successful load leaves sixteen groups, so 0 here shows that not even unnamed groups
        // were added. The file name and length are still taken over from the failed file.
        EXPECT_EQ(db.dm.GroupFavTable.recordCount(), 0);
        EXPECT_EQ(db.fdu.FileName, "new.fdu");
        EXPECT_EQ(db.fdu.FileLength, file.size());
        EXPECT_TRUE(mentions(result, "Nothing was loaded"));
    }
}

TEST(TopChunk, AFileWithoutMarkerOrTooShortIsRefused) {
    Bytes noMarker = makeFile({satellites({"A"})});
    // The top chunk starts at byte 1024, which puts its marker at 1027. A file of 1027 bytes ends
    // just before that byte.
    noMarker[1027] = 0xFC;
    const Bytes cases[] = {noMarker, Bytes(1027, 0), Bytes{}};
    for (const Bytes& file : cases) {
        Database db;
        db.fdu.FileName = "earlier.fdu";
        const FduLoadResult result = db.load(file, "later.fdu");
        EXPECT_EQ(result.status, FduStatus::InvalidFormat);
        EXPECT_EQ(result.error, "Invalid FDU format");
        // A refused file leaves the earlier name in place, but the length becomes that of the
        // refused file.
        EXPECT_EQ(db.fdu.FileName, "earlier.fdu");
        EXPECT_EQ(db.fdu.FileLength, file.size());
    }
}

TEST(TopChunk, ALargeFileKeepsItsLengthEvenWhenItsTopChunkFails) {
    Bytes file = makeTopChunkFile(makeChunk(0xFD030000, Bytes(8, 1)));
    file.resize(2000000, 0);
    Database db;
    EXPECT_TRUE(db.load(file).tablesEmptied);
    EXPECT_EQ(db.fdu.FileLength, 2000000u);
}

TEST(Version, ReadsUpToItsZeroByteAndKeepsThePreviousWhenMissing) {
    Database db;
    db.load(makeFile({version("0123456789ABCDEF")}));
    EXPECT_EQ(db.fdu.VersionText, "0123456789ABCDEF");
    db.load(makeFile({satellites({"A"})}));
    EXPECT_EQ(db.fdu.VersionText, "0123456789ABCDEF");

    Bytes longText(200, 'v');
    const FduLoadResult result = db.load(makeFile({makeChunk(kVersion, longText)}));
    EXPECT_EQ(db.fdu.VersionText, std::string(127, 'v'));
    EXPECT_TRUE(mentions(result, "cut to 127"));
}

TEST(Version, IsWrittenAsSixteenBytesAndThreeZeros) {
    Database db;
    db.fdu.VersionText = "0123456789ABCDEFGH";
    const Bytes payload = db.savedPayload(kVersion);
    EXPECT_EQ(payload.size(), 19u);
    EXPECT_EQ(std::string(payload.begin(), payload.begin() + 16), "0123456789ABCDEF");
    EXPECT_EQ(payload[16] | payload[17] | payload[18], 0);
    db.fdu.VersionText = "V1";
    const Bytes shortText = db.savedPayload(kVersion);
    EXPECT_EQ(std::count(shortText.begin() + 2, shortText.end(), 0), 17);
}

TEST(LoadFile, AFileThatCannotBeOpenedChangesNothing) {
    Database db;
    db.fdu.FileName = "kept.fdu";
    db.fdu.FileLength = 77;
    const std::string missing =
        (std::filesystem::temp_directory_path() / "mivora-no-such-file.fdu").string();
    const FduLoadResult result = loadFduFile(db.dm, db.fdu, missing);
    EXPECT_EQ(result.error, "Cannot open file " + missing);
    EXPECT_FALSE(result.errorDetail.empty());
    EXPECT_EQ(db.fdu.FileName, "kept.fdu");
    EXPECT_EQ(db.fdu.FileLength, 77u);
    // On some systems a folder can be opened for reading and fails only when it is read; it has to
    // give the same message. rfind from position 0 tests how the text begins.
    const FduLoadResult folder =
        loadFduFile(db.dm, db.fdu, std::filesystem::temp_directory_path().string());
    EXPECT_EQ(folder.error.rfind("Cannot open file ", 0), 0u);
}

TEST(LoadFile, AFileLargerThanAnyFduFileIsNotRead) {
    const auto path = std::filesystem::temp_directory_path() / "mivora-container-huge.fdu";
    // The temporary stream closes at the end of the statement, so the file exists and is closed
    // before it is resized.
    std::ofstream(path, std::ios::binary).put('x');
    std::filesystem::resize_file(path, 300u << 20);  // sparse: nothing is written
    Database db;
    db.fdu.FileLength = 5;
    const FduLoadResult result = loadFduFile(db.dm, db.fdu, path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(result.status, FduStatus::InvalidFormat);
    EXPECT_EQ(openFailureMessage(result, path.string()),
              "Invalid FDU format\nFile: " + path.string() +
                  "\nThe file is 314,572,800 bytes, far more than an FDU file holds (1,048,576).");
    // The size is refused before FileLength is set, unlike a file refused by its marker, whose
    // length is recorded.
    EXPECT_EQ(db.fdu.FileLength, 5u);
}

TEST(LoadFile, ReadsTheFileFromDisk) {
    const auto path = std::filesystem::temp_directory_path() / "mivora-container-test.fdu";
    const Bytes file = makeFile({satellites({"Disk"})});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    Database db;
    const FduLoadResult result = loadFduFile(db.dm, db.fdu, path.string());
    std::filesystem::remove(path);
    EXPECT_TRUE(result.loaded());
    EXPECT_EQ(names(db), std::vector<Value>{"Disk"});
    EXPECT_EQ(db.fdu.FileName, path.string());
    EXPECT_EQ(db.fdu.FileLength, file.size());
}

}  // namespace
}  // namespace mivora::test
