// Files built to break the reader: each must load in bounded work and memory and say
// what it left out. The benchmark runs the same fixtures at the sizes that were found.
#include "FduTestSupport.h"
#include "HostileFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mivora::test {
namespace {

constexpr std::uint32_t kTransponders = 0xFD030300;
constexpr std::uint32_t kTransponders1 = 0xFD030301;
constexpr std::uint32_t kNetworkNames = 0xFD040001;
constexpr std::uint32_t kSatellites = 0xFD030200;

Bytes transponderSlots(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& freqAndName) {
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(freqAndName.size()), 16);
    for (std::size_t i = 0; i < freqAndName.size(); ++i) {
        put16At(payload, 16 + 16 * i, freqAndName[i].first);
        put16At(payload, 16 + 16 * i + 10, freqAndName[i].second);
    }
    return payload;
}

TEST(HostileInput, NetworkNamesReachTheTranspondersReadBeforeTheirSection) {
    // Slots 0 and 1, two names, slot 2 (name 1), one name, slot 3 (name 0).
    Database db;
    const FduLoadResult result = db.load(makeFile({
        makeChunk(kTransponders, transponderSlots({{10700, 0}, {10800, 1}})),
        makeChunk(kNetworkNames, namesPayload({"first 0", "first 1"})),
        makeChunk(kTransponders1, transponderSlots({{0, 0}, {0, 0}, {10900, 1}})),
        makeChunk(kNetworkNames, namesPayload({"second 0"})),
        makeChunk(0xFD030302, transponderSlots({{0, 0}, {0, 0}, {0, 0}, {11000, 0}})),
    }));
    ASSERT_TRUE(result.loaded());
    // The newest section that knew a transponder names it; later ones keep no name.
    EXPECT_EQ(db.column(db.dm.TrTable, "NetName"),
              (std::vector<Value>{"second 0", "first 1", Value(), Value()}));
}

TEST(HostileInput, ManyDirectoriesAndNameSectionsLoadWhole) {
    Database db;
    ASSERT_TRUE(db.load(hostile::servicesWithManyDirectories(20, 3, 5)).clean());
    EXPECT_EQ(db.dm.ServiceTable.recordCount(), 40);
    EXPECT_EQ(db.dm.ServiceTableName->asText(), "SVC_1");

    ASSERT_TRUE(db.load(hostile::networkNamesInManySections(30, 3, 4)).clean());
    EXPECT_EQ(db.column(db.dm.TrTable, "NetName"), std::vector<Value>(30, Value("Net 2.3")));
}

TEST(HostileInput, TimersAndServicesBeyondWhatASaveWritesAreFindings) {
    {
        Database db;
        // The third section fills the table; the two after it are not even unpacked.
        const FduLoadResult result = db.load(hostile::repeatedTimerSections(5, 30000));
        EXPECT_TRUE(mentions(result,
                             "a save writes at most 65,535 timers; 24,465 more were not "
                             "read"));
        EXPECT_TRUE(mentions(result,
                             "the 65,535 timers a save writes were all read before the last 2 "
                             "timer sections; those were not read"));
        EXPECT_EQ(db.dm.AlarmTable.recordCount(), 65535);
        db.save();
    }
    {
        // The service-name section names every service of a save: 65,535 in all.
        Database db;
        std::vector<hostile::Bytes> chunks = hostile::groundwork();
        chunks.push_back(hostile::compressedChunk(0xFD030100, hostile::servicePayload(40000, 1)));
        chunks.push_back(hostile::compressedChunk(0xFD030101, hostile::servicePayload(40000, 1)));
        const FduLoadResult result = db.load(hostile::fileOf(hostile::directoryChunk(chunks)));
        EXPECT_TRUE(mentions(result,
                             "Section radio services: a save writes at most 65,535 "
                             "services in all; 14,465 records were not read."));
        EXPECT_EQ(db.dm.ServiceTable.recordCount(), 65535);
        EXPECT_EQ(db.dm.FavTable.recordCount(), 65535);
        db.save();
    }
}

TEST(HostileInput, FilesFarBeyondTheFormatAreRefusedAndDataAfterTheImageIsAFinding) {
    const Bytes real = hostile::fileOf(hostile::directoryChunk(hostile::groundwork()));
    {
        Database db;
        const FduLoadResult result = db.load(hostile::zeroPadded(real, (16u << 20) + 1));
        EXPECT_EQ(result.error, "Invalid FDU format");
        EXPECT_EQ(result.errorDetail,
                  "the file is 16,777,217 bytes, far more than an FDU file holds (1,048,576)");
    }
    {
        Database db;  // zeros after the image are what a save writes again
        EXPECT_TRUE(db.load(hostile::zeroPadded(real, 16u << 20)).clean());
        EXPECT_EQ(db.fdu.FileLength, 16u << 20);
    }
    // Data inside the padding, and in its last byte when the padding ends in part of a block.
    const std::pair<std::size_t, const char*> beyond[] = {
        {1500000, "(from byte 1,500,000)"},
        {(2u << 20) + 2, "(from byte 2,097,154)"},
    };
    for (const auto& [at, where] : beyond) {
        Database db;
        Bytes file = hostile::zeroPadded(real, std::max<std::size_t>(2u << 20, at + 1));
        file[at] = 1;
        const FduLoadResult result = db.load(file);
        EXPECT_TRUE(result.loaded());
        EXPECT_TRUE(mentions(result, std::string("data after its first 1,048,576 bytes, the most "
                                                 "an FDU file holds ") +
                                         where))
            << at;
    }
}

TEST(HostileInput, ADamagedCompressedSectionIsNamedWithItsReason) {
    const std::pair<bool, const char*> cases[] = {
        {true, "the compressed data ends early"},
        {false, "the compressed data is corrupt"},
    };
    for (const auto& [cutShort, reason] : cases) {
        Database db;
        const FduLoadResult result = db.load(hostile::damagedServices(1000, cutShort));
        EXPECT_FALSE(result.loaded());
        EXPECT_EQ(result.error, "The file could not be read.");
        EXPECT_EQ(openFailureMessage(result, "/media/usb/list.fdu"),
                  std::string("The file could not be read.\nFile: /media/usb/list.fdu\nThe TV "
                              "services section is "
                              "damaged (") +
                      reason + "); 0 of 1,000 services were read.");
        // check keeps zlib's own words.
        EXPECT_TRUE(mentions(result, "zlib:")) << reason;
    }
}

TEST(HostileInput, OpenFailuresSayWhatIsWrongInPlainWords) {
    Bytes text(2000, 'a');
    Bytes cut = makeFile({makeChunk(kSatellites, sectionPayload(3, 48))});
    cut.resize(cut.size() - 100);
    const std::pair<Bytes, std::string> cases[] = {
        {text,
         "Invalid FDU format\nFile: list.fdu\nThe file is not a channel database of the receiver "
         "(no FDU data at byte 1,024)."},
        {Bytes(1027, 0),
         "Invalid FDU format\nFile: list.fdu\nThe file is too short for a channel database (1,027 "
         "bytes; an FDU file has at least 1,028)."},
        {cut,
         "The file could not be read.\nFile: list.fdu\nThe file is cut short: its data needs "
         "7,112 bytes, the file has 7,012; nothing was loaded."},
    };
    for (const auto& [file, message] : cases) {
        Database db;
        const FduLoadResult result = db.load(file, "list.fdu");
        EXPECT_FALSE(result.loaded());
        EXPECT_EQ(openFailureMessage(result, "list.fdu"), message);
    }
}

TEST(HostileInput, AVersionTextLongerThanASaveWritesIsAFinding) {
    for (const std::size_t length : {16, 17, 127}) {
        Database db;
        const FduLoadResult result = db.load(makeFile({hostile::versionOfLength(length)}));
        EXPECT_EQ(db.fdu.VersionText.size(), length);
        EXPECT_EQ(mentions(result, "characters; a save writes only the first 16"), length > 16)
            << length;
    }
}

TEST(HostileInput, AChunkOneByteLongerThanItsBufferIsNotRead) {
    const Bytes satellites = sectionPayload(1, 48);
    for (const int extra : {0, 1}) {
        // As the top chunk: the file ends where the chunk says it ends, or a byte sooner.
        Bytes top = makeChunk(kSatellites, satellites);
        put32At(top, 4, static_cast<std::uint32_t>(satellites.size() + extra));
        Database db;
        EXPECT_EQ(db.load(makeTopChunkFile(top)).loaded(), extra == 0) << extra;

        // Inside a directory: the last chunk ends with the directory's payload.
        Bytes inner = makeChunk(kSatellites, satellites);
        put32At(inner, 4, static_cast<std::uint32_t>(satellites.size() + extra));
        const FduLoadResult result = db.load(makeFile({inner}));
        EXPECT_EQ(db.dm.SatelliteTable.recordCount(), extra == 0 ? 1 : 0) << extra;
        EXPECT_EQ(mentions(result, "runs past the end of the data"), extra == 1) << extra;
    }
}

TEST(HostileInput, StoredChunksCountAgainstTheWorkOfALoad) {
    // 64 stored chunks that overlap one another, each nearly the whole 2 MiB directory:
    // read one by one they would make 128 MiB of work from a 2 MiB file.
    const std::size_t tail = 2u << 20;
    Bytes region(tail, 0);
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t k = 0; k < 64; ++k) {
        const std::size_t at = 16 * k;
        put32At(region, at, 0xFD0A0000);  // a chunk without a reader
        put32At(region, at + 4, static_cast<std::uint32_t>(tail - at - 16));
        offsets.push_back(static_cast<std::uint32_t>(5896 + at));
    }
    Database db;
    const FduLoadResult result =
        db.load(makeTopChunkFile(makeDirectoryWithOffsets(offsets, region)));
    EXPECT_TRUE(result.loaded());
    EXPECT_TRUE(mentions(result, "repeats its data beyond any real database"));
}

}  // namespace
}  // namespace mivora::test
