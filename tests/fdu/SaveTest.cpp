/*
 * Checks whole saves: the layout of the file image, the round trip through load and save, the
 * refusals, and the writing to disk. Saves run either to bytes in memory, which are taken apart
 * again and compared, or to files in a temporary folder. The image has 1024 zero bytes, a top
 * chunk header of 16 bytes and, from byte 1040, a directory of 64 slots followed by the sections,
 * whose offsets count from 1040. A save also changes the database, posting edits, renumbering rows
 * and clearing the modified mark, so several tests check that a refused or failed save leaves
 * those things alone.
 */
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "fdu/FduJson.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace mivora::test {
namespace {

namespace fs = std::filesystem;

// The order matters: entry k is the tag expected in directory slot k, and tests below pick
// sections by that index.
constexpr std::uint32_t kSavedTags[12] = {0xFD020100, 0xFD030400, 0xFD030200, 0xFD030300,
                                          0xFD030100, 0xFD030101, 0xFD040000, 0xFD040001,
                                          0xFD050100, 0xFD050200, 0xFD030500, 0xFD050300};

// Leaves out the file's name and length, which describe where the data came from and not the
// tables. The JSON is a separate object, so erasing from it does not touch the database.
nlohmann::ordered_json tablesOf(Database& db) {
    nlohmann::ordered_json json = databaseJson(db.dm, db.fdu);
    json.erase("FileName");
    json.erase("FileLength");
    return json;
}

// A file that cannot be opened gives an empty result, which then fails the comparison in the
// caller.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces earlier contents. The stream is a temporary that closes at the end of the statement, so
// the bytes are handed over before the function returns.
void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own for one test, removed with all its contents when the object goes. Process id
// and counter together keep the names apart, both between test programs running at once and
// between folders within one program.
class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() / ("mivora-save-test-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Counts direct entries only, not what lies in subfolders. Tests use it to notice temporary
    // files that a save left behind.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(path_), {}));
    }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// The first save may renumber rows, so the second one shows that this settles at once. The third
// comes from a database that was loaded, not built, and must still give the same bytes.
TEST(Save, LoadSaveLoadGivesTheSameTablesAndSavingTwiceTheSameBytes) {
    Database built;
    buildDemoDatabase(built.dm, built.fdu);
    const Bytes first = built.save();
    const Bytes second = built.save();
    EXPECT_EQ(first, second);

    Database loaded;
    ASSERT_TRUE(loaded.load(first).clean());
    const nlohmann::ordered_json once = tablesOf(loaded);
    const Bytes third = loaded.save();
    EXPECT_EQ(third, first);
    Database again;
    ASSERT_TRUE(again.load(third).clean());
    // Compares inside EXPECT_TRUE so that a failure prints the differences instead of two whole
    // trees.
    EXPECT_TRUE(tablesOf(again) == once) << differences(once, tablesOf(again));
}

TEST(Save, EmptyTablesGiveTwelveSectionsInTheirSlots) {
    Database db;
    const Bytes file = db.save();
    EXPECT_TRUE(
        std::all_of(file.begin(), file.begin() + 1024, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(get32At(file, 1024), 0xFD010000u);
    EXPECT_EQ(get32At(file, 1032), 0u);  // the directory's Check
    EXPECT_EQ(file[1036], 0);            // and Method
    EXPECT_EQ(get16At(file, 1040), 12);
    // The size in the top chunk header does not count what comes before byte 1040, so it has to be
    // added to get the file length.
    EXPECT_EQ(file.size(), 1040 + get32At(file, 1028));
    // Unused directory slots are filled with FFh, not zero. Each slot takes 92 bytes, the first
    // one starting at 1048.
    for (std::size_t slot = 12; slot < 64; ++slot)
        for (std::size_t b = 0; b < 92; ++b)
            ASSERT_EQ(file[1048 + 92 * slot + b], 0xFF) << slot;
    const std::vector<SavedSection> sections = savedSections(file);
    ASSERT_EQ(sections.size(), 12u);
    // The directory ends at 1048 + 64 * 92 = 6936, and the first section follows without a gap.
    EXPECT_EQ(sections[0].offset + 1040, 6936u);
    for (std::size_t k = 0; k < 12; ++k) {
        const SavedSection& s = sections[k];
        EXPECT_EQ(s.tag, kSavedTags[k]) << k;
        EXPECT_EQ(get32At(file, 1040 + s.offset), s.tag) << k;
        EXPECT_EQ((1040 + s.offset) % 4, 0u) << k;
        EXPECT_EQ(s.method, 1) << k;
        // For compressed sections the check field holds the unpacked length, not a checksum.
        EXPECT_EQ(s.check, s.payload.size()) << k;
        EXPECT_EQ(s.size, 16 + s.dataSize) << k;
        // A used slot fills only its first 12 bytes; the other 80 keep the FFh filling.
        for (std::size_t b = 12; b < 92; ++b)
            ASSERT_EQ(file[1048 + 92 * k + b], 0xFF) << k;
    }
    EXPECT_EQ(sections[1].payload, sectionPayload(0, 28));
    EXPECT_EQ(sections[8].payload.size(), 1855u);
    EXPECT_EQ(sections[10].payload.size(), 2067u);
}

TEST(Save, EveryReservedByteIsZero) {
    Database db;
    buildGeneratedDatabase(db.dm, db.fdu, {5, 20, 300, 400, 100, 500, 10});
    const Bytes file = db.save();
    const std::vector<SavedSection> sections = savedSections(file);
    // Tests the half-open range from up to but not including to, which must lie within the
    // payload.
    auto zeros = [](const Bytes& payload, std::size_t from, std::size_t to) {
        return std::all_of(payload.begin() + static_cast<std::ptrdiff_t>(from),
                           payload.begin() + static_cast<std::ptrdiff_t>(to),
                           [](std::uint8_t b) { return b == 0; });
    };
    // Bytes 0 and 1 of a section header hold the record count, so the check starts at byte 2.
    for (std::size_t k = 1; k < 12; ++k)
        EXPECT_TRUE(zeros(sections[k].payload, 2, 16)) << "section header of slot " << k;
    struct Reserved {
        std::uint32_t tag;
        std::size_t recordSize, from, to;
    };
    // The ranges begin right after the last field in use: satellite records, for example, end
    // their data with the LNB number at byte 36, so 37 to 48 must be zero.
    const Reserved reserved[] = {{0xFD030200, 48, 37, 48},
                                 {0xFD030400, 28, 15, 28},
                                 {0xFD030300, 16, 14, 16},
                                 {0xFD030100, 40, 30, 40},
                                 {0xFD030101, 40, 30, 40}};
    for (const Reserved& r : reserved) {
        const Bytes& payload = sectionOf(sections, r.tag).payload;
        // Runs over the whole records that the payload holds, whatever number the section header
        // gives.
        for (std::size_t i = 0; 16 + r.recordSize * (i + 1) <= payload.size(); ++i)
            ASSERT_TRUE(
                zeros(payload, 16 + r.recordSize * i + r.from, 16 + r.recordSize * i + r.to))
                << r.tag;
    }
    // Alignment bytes and everything after the last section are zero too.
    for (std::size_t k = 0; k + 1 < 12; ++k) {
        // Sections start on multiples of 4, so a section may be followed by filler bytes before
        // the next one begins.
        const std::size_t end = 1040 + sections[k].offset + sections[k].size;
        EXPECT_TRUE(zeros(file, end, 1040 + sections[k + 1].offset)) << k;
    }
}

TEST(Save, StoredSectionsReadBack) {
    for (FduPacking packing : {FduPacking::Stored, FduPacking::StoredWithChecksum}) {
        Database db;
        buildDemoDatabase(db.dm, db.fdu);
        db.fdu.packing = packing;
        const Bytes file = db.save();
        for (const SavedSection& s : savedSections(file)) {
            EXPECT_EQ(s.method, 0);
            // Stored sections use method 0 in both packings, and only the check field tells them
            // apart: 0 without a checksum, otherwise the CRC of the payload. The reader has to
            // accept both.
            EXPECT_EQ(s.check, packing == FduPacking::Stored
                                   ? 0u
                                   : CFdu::ChunkCrc(s.payload.data(), s.payload.size()));
        }
        Database loaded;
        EXPECT_TRUE(loaded.load(file).clean());
        EXPECT_EQ(loaded.dm.ServiceTable.recordCount(), db.dm.ServiceTable.recordCount());
    }
}

TEST(Save, TheFileHasTheLengthOfTheFileReadButNeverCutsASection) {
    Database db;
    Bytes padded = db.save();
    const std::size_t sectionsEnd = padded.size();
    // Loading remembers the length of the file, and the next save fills up to it with zeros. The
    // sections of the empty database end at the same place each time, so everything after
    // sectionsEnd must be filling.
    for (std::size_t length : {std::size_t{300000}, std::size_t{2000000}}) {
        padded.resize(length, 0);
        Database loaded;
        loaded.load(padded);
        const Bytes saved = loaded.save();
        ASSERT_EQ(saved.size(), length);
        EXPECT_TRUE(std::all_of(saved.begin() + static_cast<std::ptrdiff_t>(sectionsEnd),
                                saved.end(), [](std::uint8_t b) { return b == 0; }));
    }
    Database grown;
    buildDemoDatabase(grown.dm, grown.fdu);
    // A remembered length of 2000 is shorter even than the directory. It acts as a minimum only,
    // and the file grows to what the sections need.
    grown.fdu.FileLength = 2000;
    const Bytes whole = grown.save();
    EXPECT_EQ(whole.size(), 1040 + get32At(whole, 1028));
    Database back;
    EXPECT_TRUE(back.load(whole).clean());
}

TEST(Save, RefusesWhatTheReaderCouldNotReadBackAndWritesNothing) {
    // The table is given as a function because each case works on a database of its own, which
    // does not exist yet when the list is made.
    struct Case {
        Table* (*table)(TDM_V2x&);
        int rows;
        const char* message;
    };
    const Case cases[] = {
        {[](TDM_V2x& dm) { return &dm.SatelliteTable; }, 251,
         "Cannot save: SatelliteTable holds 251 satellites; an FDU file holds at most 250."},
        {[](TDM_V2x& dm) { return &dm.LnbTable; }, 68,
         "Cannot save: LnbTable holds 68 LNB configurations; an FDU file holds at most 67."},
        {[](TDM_V2x& dm) { return &dm.TrTable; }, 8001,
         "Cannot save: TrTable holds 8,001 transponders; an FDU file holds at most 8,000."},
    };
    TempFolder folder;
    const fs::path target = folder / "kept.fdu";
    // Three known bytes stand in the target, so a save that opened or emptied it before checking
    // the limits would show.
    writeFile(target, Bytes{1, 2, 3});
    for (const Case& c : cases) {
        Database db;
        Table& table = *c.table(db.dm);
        for (int i = 0; i < c.rows; ++i) {
            // Blank rows are enough, since the limit concerns their number and not what they
            // contain.
            table.append();
            table.post();
        }
        const FduSaveResult result = saveFduFile(db.dm, db.fdu, target.string());
        EXPECT_EQ(result.error, c.message);
        expectKeyedMessages(result);
        EXPECT_EQ(readFile(target), (Bytes{1, 2, 3}));
        // A count of 1 means that no temporary file was left next to the target, and the database
        // must still count as modified because nothing was saved.
        EXPECT_EQ(folder.entries(), 1u);
        EXPECT_TRUE(db.dm.isModified());
    }
}

// The record count in a section header has 16 bits, so 65,536 would be written as 0. The limit
// applies to one type of service, here radio with TypCh 0, and not to the table as a whole.
TEST(Save, RefusesServicesOfOneTypeBeyondTheSectionCount) {
    Database db;
    Table& services = db.dm.ServiceTable;
    for (int i = 0; i < 65536; ++i) {
        services.append();
        db.dm.ServiceTableTypCh->setValue(0);
        services.post();
    }
    Bytes bytes;
    const FduSaveResult result = saveFduBytes(db.dm, db.fdu, bytes);
    EXPECT_EQ(
        result.error,
        "Cannot save: ServiceTable holds 65,536 radio services; an FDU file holds at most 65,535.");
    expectKeyedMessages(result);
    EXPECT_TRUE(bytes.empty());
}

TEST(Save, RefusesADatabaseThatDoesNotFitTheImageAndKeepsItsNumbers) {
    Database db;
    Table& services = db.dm.ServiceTable;
    // Values that do not compress: the packed section alone is larger than the image.
    std::uint32_t noise = 12345;
    // A simple generator that wraps at 32 bits. Its fixed start value gives the same numbers in
    // every run, so the outcome does not depend on chance.
    auto next = [&] {
        return noise = noise * 1103515245u + 12345u;
    };
    // 60,000 stays below the limit of 65,535 per type, so the refusal comes from the size and not
    // from the count.
    for (int i = 0; i < 60000; ++i) {
        services.append();
        db.dm.ServiceTableTypCh->setValue(1);
        // N starts at 5 because a completed save would renumber it from 1. Finding 5 in the first
        // row afterwards shows that the refused save left the numbers alone.
        db.dm.ServiceTableN->setValue(i + 5);
        for (Field* field :
             {db.dm.ServiceTableSvcId, db.dm.ServiceTablePmtPid, db.dm.ServiceTablePcrPid,
              db.dm.ServiceTableVideoPid, db.dm.ServiceTableLogicalChNum})
            field->setValue(next() >> 16);
        db.dm.ServiceTableFavIdx->setValue(static_cast<std::int64_t>(next()));
        services.field("CaSystemId").setValue(static_cast<std::int64_t>(next()));
        services.post();
    }
    Bytes bytes;
    const FduSaveResult result = saveFduBytes(db.dm, db.fdu, bytes);
    EXPECT_NE(result.error.find("does not fit into an FDU file"), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("TV services"), std::string::npos) << result.error;
    expectKeyedMessages(result);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(services.valueOf(services.rowIdAt(0), *db.dm.ServiceTableN), Value(5));
}

// Compares one object that keeps saving with a fresh one per round. If the reused object kept
// bytes of a longer earlier image, they would turn up in the gaps or behind the sections of a
// shorter one.
TEST(Save, AFileObjectSavingAgainWritesNothingOfItsEarlierSaves) {
    auto savedAs = [](Database& db, FduPacking packing) {
        db.fdu.packing = packing;
        return db.save();
    };
    Database large;
    buildGeneratedDatabase(large.dm, large.fdu, {20, 60, 2000, 3000, 1000, 4000, 50});
    const Bytes largeFile = savedAs(large, FduPacking::Stored);
    Database demo;
    buildDemoDatabase(demo.dm, demo.fdu);
    const Bytes demoFile = savedAs(demo, FduPacking::Compressed);

    Database reused;
    // Stored, the largest database fills the image before it fails to fit.
    buildLargeDemoDatabase(reused.dm, reused.fdu);
    reused.fdu.packing = FduPacking::Stored;
    Bytes refused;
    // The refusal is a precondition: it leaves the reused object with an image filled by a save
    // that did not finish.
    ASSERT_FALSE(saveFduBytes(reused.dm, reused.fdu, refused).saved());
    // The order large, demo, large makes the image shrink and then grow again, and each file is
    // saved in both packings. Both objects load the same file first, so only their past differs.
    for (const Bytes* file : {&largeFile, &demoFile, &largeFile}) {
        for (FduPacking packing : {FduPacking::Stored, FduPacking::Compressed}) {
            Database fresh;
            ASSERT_TRUE(fresh.load(*file).clean());
            ASSERT_TRUE(reused.load(*file).clean());
            EXPECT_EQ(savedAs(reused, packing), savedAs(fresh, packing));
        }
    }
}

TEST(SaveFile, WritesThroughATemporaryFileAndKeepsPermissions) {
    TempFolder folder;
    const fs::path target = folder / "channels.fdu";
    writeFile(target, Bytes(10, 9));
    ::chmod(target.c_str(), 0640);
    Database db;
    buildDemoDatabase(db.dm, db.fdu);
    const FduSaveResult result = saveFduFile(db.dm, db.fdu, target.string());
    ASSERT_TRUE(result.saved()) << result.error;
    // One entry means that the temporary file has taken the target's place and not stayed beside
    // it. The mode 0640 must come from the old file, not from the defaults for new ones.
    EXPECT_EQ(folder.entries(), 1u);
    struct stat info {};
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    Database loaded;
    EXPECT_TRUE(loadFduFile(loaded.dm, loaded.fdu, target.string()).clean());
    EXPECT_EQ(loaded.dm.ServiceTable.recordCount(), db.dm.ServiceTable.recordCount());
}

TEST(SaveFile, WritesThroughASymbolicLink) {
    TempFolder folder;
    const fs::path target = folder / "real.fdu";
    const fs::path link = folder / "link.fdu";
    writeFile(target, Bytes(4, 1));
    fs::create_symlink(target, link);
    Database db;
    ASSERT_TRUE(saveFduFile(db.dm, db.fdu, link.string()).saved());
    EXPECT_TRUE(fs::is_symlink(link));
    // The link must still be a link, with the new bytes in the file it points to. Comparing with a
    // second save works because saving twice gives the same bytes.
    EXPECT_EQ(readFile(target), db.save());
    EXPECT_EQ(folder.entries(), 2u);
}

TEST(SaveFile, AFailedWriteLeavesNothingBehindAndReportsTheFile) {
    TempFolder folder;
    // The folder inside keeps taken.fdu from being empty, so it cannot simply be replaced by a
    // file. The second path fails for another reason: its parent folder does not exist.
    fs::create_directories(folder / "taken.fdu" / "inside");
    const std::string cases[] = {(folder / "taken.fdu").string(),
                                 (folder / "missing" / "x.fdu").string()};
    for (const std::string& path : cases) {
        Database db;
        db.dm.SatelliteTable.append();
        db.dm.SatelliteTable.post();
        db.dm.SatelliteTable.edit();
        // With a single row a completed save would set N to 1, so 9 can remain only if the failed
        // save left the numbering as it was.
        db.dm.SatelliteTableN->setValue(9);
        db.dm.SatelliteTable.post();
        const FduSaveResult result = saveFduFile(db.dm, db.fdu, path);
        EXPECT_EQ(result.error, "Cannot create file " + path);
        EXPECT_FALSE(result.errorDetail.empty());
        EXPECT_TRUE(db.dm.isModified());
        EXPECT_EQ(
            db.dm.SatelliteTable.valueOf(db.dm.SatelliteTable.rowIdAt(0), *db.dm.SatelliteTableN),
            Value(9));
    }
    // Only taken.fdu may be there: no temporary file, and no folder named missing created on the
    // way.
    EXPECT_EQ(folder.entries(), 1u);
    EXPECT_TRUE(fs::exists(folder / "taken.fdu" / "inside"));
}

TEST(Drivers, SavingPostsPendingEditsAndMarksTheDatabaseSaved) {
    Database db;
    buildDemoDatabase(db.dm, db.fdu);
    db.dm.SatelliteTable.first();
    db.dm.SatelliteTable.edit();
    db.dm.SatelliteTableName->setValue(std::string("Renamed"));
    // This row is appended but not posted, next to an edit still open in another table. The save
    // has to post both, or the new name and the new row would be absent from the file.
    db.dm.AlarmTable.append();
    const Bytes file = db.save();
    EXPECT_FALSE(db.dm.isModified());
    for (Table* table : db.dm.tables())
        EXPECT_FALSE(table->isEditing()) << table->name();
    // A save starts the favourite counters again, as a load does.
    EXPECT_EQ(db.fdu.FavCount[0], 0);
    Database loaded;
    loaded.load(file);
    EXPECT_EQ(loaded.fdu.FavCount[0], 16);
    EXPECT_EQ(loaded.dm.SatelliteTable.valueOf(loaded.dm.SatelliteTable.rowIdAt(0),
                                               *loaded.dm.SatelliteTableName),
              Value("Renamed"));
    EXPECT_EQ(loaded.dm.AlarmTable.recordCount(), db.dm.AlarmTable.recordCount());
}

TEST(Drivers, ViewsAreAttachedAgainWhateverTheLoadEndsWith) {
    Bytes corrupt = makeFile({makeChunk(0xFD030200, sectionPayload(1, 48), Packing::Compressed)});
    // 1024 + 16 + 5896 = 6936 is where the first section starts, and 16 more skips its header. The
    // flipped byte is thus the first one of the compressed data, while the directory stays intact.
    corrupt[1024 + 16 + 5896 + 16] ^= 0xFF;
    // The loads fail at different depths: a file too short to reach the top chunk, a section that
    // does not unpack, and a top chunk with a tag other than FD010000h.
    const Bytes cases[] = {Bytes(10, 0), corrupt,
                           makeTopChunkFile(makeChunk(0xFD030000, Bytes(4, 1)))};
    for (const Bytes& file : cases) {
        Database db;
        db.dm.SatelliteTable.append();
        db.dm.SatelliteTable.post();
        EXPECT_TRUE(db.dm.isModified());
        const FduLoadResult result = db.load(file);
        EXPECT_FALSE(result.loaded());
        // The appended row had marked the database as modified, and even a failed load clears that
        // mark. The tables must also have their controls enabled again, or views would stop
        // following them.
        EXPECT_FALSE(db.dm.isModified());
        for (Table* table : db.dm.tables())
            EXPECT_FALSE(table->controlsDisabled()) << table->name();
        EXPECT_EQ(db.dm.SatelliteTable_DataSource.table(), &db.dm.SatelliteTable);
    }
}

}  // namespace
}  // namespace mivora::test
