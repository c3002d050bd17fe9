// A load that appends rows as they stand gives what a load row by row gives: every
// field of every row, the findings, the window fields the rules write and the cursors.
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "HostileFiles.h"
#include "database/WindowFields.h"
#include "fdu/FduJson.h"

#include <gtest/gtest.h>

#include <map>

namespace mivora::test {
namespace {

// Keeps the last text written to each field, so two loads are compared by how the fields end up,
// not by how often or in what order they were written. The prefix in the key keeps panel 1, spin 1
// and day 1 apart in the one map.
class RecordedFields : public WindowFields {
public:
    void setStatusPanelText(int panel, const std::string& text) override {
        shown["panel " + std::to_string(panel)] = text;
    }
    void setSpinEditText(SpinEdit edit, const std::string& text) override {
        shown["spin " + std::to_string(static_cast<int>(edit))] = text;
    }
    // A fixed answer, so both ways of loading meet the same panel state.
    bool isWeekdayPanelVisible() const override { return true; }
    void setWeekdayBoxChecked(int day, bool checked) override {
        shown["day " + std::to_string(day)] = checked ? "1" : "0";
    }
    std::map<std::string, std::string> shown;
};

// Copies of everything a load leaves behind. The database is gone by the time two of these are
// compared, so nothing in here may point into it.
struct Loaded {
    nlohmann::ordered_json tables;
    std::vector<std::string> findings;
    std::map<std::string, std::string> fields;
    // This list, the places and the next codes hold one entry per table, in the order of
    // dm.tables().
    std::vector<Value> cursors;
    std::vector<int> places;
    std::vector<std::int64_t> nextCodes;
    std::vector<std::int32_t> counters;
    std::vector<std::string> satelliteNames;
    std::vector<std::int64_t> frequencies;
};

// Loads into a new database each time, so the second load of a file cannot lean on anything the
// first one left.
Loaded load(const Bytes& file, bool inBulk) {
    Database db;
    RecordedFields fields;
    // Set before the load, or the writes made during it would be missed.
    db.dm.setWindowFields(&fields);
    db.fdu.loadInBulk = inBulk;
    Loaded loaded;
    loaded.findings = db.load(file).findings();
    loaded.tables = databaseJson(db.dm, db.fdu);
    loaded.fields = fields.shown;
    for (Table* table : db.dm.tables()) {
        // The cursor is asked for first, since a table may end without a current row; an empty
        // Value then stands in its place and keeps the list in step with the tables.
        loaded.cursors.push_back(table->hasCurrent() ? table->field("Code").value() : Value());
        loaded.places.push_back(table->recNo());
        loaded.nextCodes.push_back(table->nextCode());
    }
    loaded.counters.assign(db.fdu.FavCount.begin(), db.fdu.FavCount.end());
    loaded.satelliteNames = db.dm.SatNameCache;
    loaded.frequencies = db.dm.TpFreqCache;
    // fields is declared after db and so is destroyed before it. Without this line the database
    // would hold a dangling pointer while it is torn down.
    db.dm.setWindowFields(nullptr);
    return loaded;
}

// Only the saved bytes leave this function; the database they were built in is not shared with the
// loads under test.
Bytes generated(const DemoSize& size) {
    Database db;
    buildGeneratedDatabase(db.dm, db.fdu, size);
    return db.save();
}

constexpr std::uint32_t kLnbs = 0xFD030400;
constexpr std::uint32_t kSatellites = 0xFD030200;
constexpr std::uint32_t kTransponders = 0xFD030300;
constexpr std::uint32_t kTvServices = 0xFD030100;
constexpr std::uint32_t kRadioServices = 0xFD030101;
constexpr std::uint32_t kServiceNames = 0xFD040000;
constexpr std::uint32_t kNetworkNames = 0xFD040001;
constexpr std::uint32_t kFavGroups = 0xFD030500;
constexpr std::uint32_t kTimers = 0xFD050200;

// Satellites first to first + count - 1, every other one on an LNB the file may lack.
Bytes satellites(std::uint16_t count, char letter) {
    Bytes payload = sectionPayload(count, 48);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* r = record(payload, 48, i);
        r[0] = static_cast<std::uint8_t>(letter);
        // The name is the letter and one digit, such as B3, so a row shows which of two sections
        // it came from. From the eleventh record on the digits start again.
        r[1] = static_cast<std::uint8_t>('0' + i % 10);
        r[32] = static_cast<std::uint8_t>(i * 7);
        r[34] = static_cast<std::uint8_t>(i);
        // Odd records get 255 and even ones their own index. With 7 satellites and 5 LNBs the even
        // ones ask for 0, 2, 4 and 6, and 6 is past the last LNB.
        r[36] = i % 2 ? 255 : static_cast<std::uint8_t>(i);
    }
    return payload;
}

// The seed makes two sections differ in the same slot, so a row that kept older values shows up.
// With seed 40, byte 3 of record 2 is 40 + 26 + 15 = 81.
Bytes lnbs(std::uint16_t count, std::uint8_t seed) {
    Bytes payload = sectionPayload(count, 28);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* r = record(payload, 28, i);
        for (std::size_t b = 0; b < 15; ++b)
            r[b] = static_cast<std::uint8_t>(seed + 13 * i + 5 * b);
    }
    return payload;
}

// Slot i on satellite i % satellites (some of them missing), every fifth slot empty.
Bytes transponders(std::uint16_t count, std::uint16_t satellites) {
    Bytes payload = sectionPayload(count, 16);
    for (std::size_t i = 0; i < count; ++i) {
        // The skipped record stays as sectionPayload made it, but it still takes up its slot, so
        // the slots after it keep their index.
        if (i % 5 == 4)
            continue;
        std::uint8_t* r = record(payload, 16, i);
        put16At(payload, 16 + 16 * i, static_cast<std::uint16_t>(10700 + i));
        // With 12 slots, a modulus of 6 and only 4 satellites in the section, slots 5, 10 and 11
        // ask for satellites 5, 4 and 5, which are not there.
        r[8] = static_cast<std::uint8_t>(i % satellites);
        r[10] = static_cast<std::uint8_t>(i % 3);
        r[12] = static_cast<std::uint8_t>(i);
    }
    return payload;
}

// Services on transponders 0 to count - 1 (the empty slots among them), in some groups.
Bytes services(std::uint16_t count, std::uint16_t firstName) {
    Bytes payload = sectionPayload(count, 40);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = 16 + 40 * i;
        put16At(payload, r, static_cast<std::uint16_t>(100 + i));
        // A caller with two sections passes where the first one's names end: 9 TV services use
        // names 0 to 8, so the radio services start at 9.
        put16At(payload, r + 12, static_cast<std::uint16_t>(firstName + i));
        put16At(payload, r + 14, static_cast<std::uint16_t>(i));
        // 37 leaves 1 when divided by 9, so this is i % 9. Service 5 gets 5, which is groups 0 and
        // 2; services 0 and 9 get no group, and no bit above bit 3 is ever set.
        put32At(payload, r + 16, static_cast<std::uint32_t>(i * 37 % 9));
        payload[r + 26] = static_cast<std::uint8_t>(i);
    }
    return payload;
}

// One timer per case: kept, an empty record, a time that is none, and services that
// exist or not, TV and radio.
Bytes timers() {
    Bytes payload = sectionPayload(8, 20);
    const std::uint8_t cases[8][5] = {
        // start hour, end hour, service, radio, days
        {20, 21, 0, 0, 0x02}, {23, 1, 1, 1, 0xFE}, {0, 0, 0, 0, 0},  {24, 1, 0, 0, 0},
        {5, 5, 200, 0, 0x10}, {7, 8, 2, 1, 0x04},  {9, 10, 0, 1, 0}, {12, 13, 3, 0, 0x80},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        std::uint8_t* r = record(payload, 20, i);
        r[0] = static_cast<std::uint8_t>(i * 7);
        r[1] = cases[i][0];
        r[4] = static_cast<std::uint8_t>(i * 3);
        r[5] = cases[i][1];
        // Record 2 keeps its zero here. It is not a record of zeros throughout: its bytes 0, 4 and
        // 16 hold 14, 6 and 0x20.
        if (i != 2)
            put16At(payload, 16 + 20 * i + 2, static_cast<std::uint16_t>(59000 + i));
        r[10] = cases[i][2];
        // The radio flag is the lowest bit, beside a value of 0, 1 or 2 in the upper half: record
        // 5 gives 0x20 | 1 = 0x21.
        r[16] = static_cast<std::uint8_t>(0x10 * (i % 3) | cases[i][3]);
        r[17] = static_cast<std::uint8_t>(i % 2);
        r[18] = cases[i][4];
    }
    return payload;
}

Bytes groups(std::size_t slots) {
    Bytes payload(16 + 128 * slots, 0);
    // The header of this section holds a length in bytes, not a number of records: 5 slots give
    // 640.
    put16At(payload, 0, static_cast<std::uint16_t>(128 * slots));
    for (std::size_t g = 0; g < slots; ++g)
        payload[16 + 128 * g] = static_cast<std::uint8_t>('A' + g);
    return payload;
}

std::vector<std::string> names(std::size_t count, const std::string& prefix) {
    std::vector<std::string> list;
    // Every fourth name is a single blank, so names that are there but show nothing are covered
    // too.
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(i % 4 == 3 ? std::string(" ") : prefix + std::to_string(i));
    // Needs a count of at least 2.
    list[1].insert(list[1].begin(), '\x05');  // a code-page selector
    return list;
}

// Every section the readers key by index, repeated in part, with the names before the
// services in one directory and after them in the next, and groups only in part.
Bytes repeatedSections() {
    const Bytes first = makeDirectory({
        makeChunk(kLnbs, lnbs(3, 1)),
        makeChunk(kSatellites, satellites(4, 'A')),
        makeChunk(kTransponders, transponders(12, 6)),
        makeChunk(kServiceNames, namesPayload(names(30, "Early "))),
        makeChunk(kTvServices, services(9, 0)),
        makeChunk(kFavGroups, groups(5)),
    });
    // The second directory has more rows than the first for the same indexes, 5 LNBs after 3 and
    // 20 transponders after 12, so rows are both met again and added. Its 5 late names do not
    // reach the radio services, which ask for names 9 to 22.
    const Bytes second = makeDirectory({
        makeChunk(kLnbs, lnbs(5, 40)),
        makeChunk(kSatellites, satellites(7, 'B')),
        makeChunk(kTransponders, transponders(20, 7)),
        makeChunk(kRadioServices, services(14, 9)),
        makeChunk(kServiceNames, namesPayload(names(5, "Late "))),
        makeChunk(kNetworkNames, namesPayload(names(3, "Net "))),
        makeChunk(kFavGroups, groups(16)),
        makeChunk(kTimers, timers()),
    });
    return makeFile({first, second});
}

// Timers beyond what the section can hold: the first section's are kept, the rest in part.
Bytes timersBeyondTheLimit() {
    std::vector<hostile::Bytes> top = hostile::groundwork();
    top.push_back(hostile::storedChunk(kTvServices, services(3, 0)));
    top.push_back(hostile::storedChunk(kRadioServices, services(2, 0)));
    top.push_back(hostile::storedChunk(kTimers, timers()));
    // 65535 is the largest count a 16-bit field can hold. The records take 1,310,700 bytes, more
    // than a whole FDU file, so the chunk has to be compressed.
    Bytes many = sectionPayload(0xFFFF, 20);
    for (std::size_t i = 0; i < 0xFFFF; ++i) {
        std::uint8_t* r = record(many, 20, i);
        r[1] = static_cast<std::uint8_t>(i % 24);
        // The value runs from 59000 to 59299 and is never zero, so none of these records is empty
        // in the way record 2 of timers() is.
        put16At(many, 16 + 20 * i + 2, static_cast<std::uint16_t>(59000 + i % 300));
        r[5] = static_cast<std::uint8_t>((i + 1) % 24);
        r[18] = static_cast<std::uint8_t>(i);
    }
    top.push_back(hostile::compressedChunk(kTimers, many));
    return hostile::fileOf(hostile::directoryChunk(top));
}

// Services and their favourites, with no group section: every group is made up.
Bytes withoutGroups() {
    std::vector<hostile::Bytes> top = hostile::groundwork();
    // Takes the group section away, which relies on groundwork() putting it last.
    top.pop_back();
    top.push_back(hostile::storedChunk(kTvServices, services(6, 0)));
    return hostile::fileOf(hostile::directoryChunk(top));
}

// Services and their names, then a stream that stops the load: no name pass.
Bytes stoppedAfterTheNames() {
    Bytes corrupt = makeChunk(kTvServices, services(4, 0), Packing::Compressed);
    // The damage is in the last byte, so the chunk's header and the start of its stream are
    // intact. The chunk also stands last in the file, after the sections that must already have
    // been read.
    corrupt.back() ^= 0xFF;
    return makeFile({makeChunk(kTransponders, transponders(8, 1)),
                     makeChunk(kTvServices, services(6, 0)),
                     makeChunk(kServiceNames, namesPayload(names(6, "Name "))), corrupt});
}

TEST(BulkLoad, GivesWhatARowByRowLoadGives) {
    Database demo;
    buildDemoDatabase(demo.dm, demo.fdu);
    const Bytes tvOnly = makeTopChunkFile(hostile::storedChunk(
        0xFD030100, hostile::servicePayload(5, 0x10003)));  // no directory: no name pass
    // TV services come twice with radio services between them, so the second TV section adds to a
    // table whose last rows are of the other kind.
    std::vector<hostile::Bytes> twice = hostile::groundwork();
    twice.push_back(hostile::storedChunk(0xFD030100, hostile::servicePayload(4, 5)));
    twice.push_back(hostile::storedChunk(0xFD030101, hostile::servicePayload(3, 0)));
    twice.push_back(hostile::storedChunk(0xFD030100, hostile::servicePayload(2, 1)));
    const std::pair<const char*, Bytes> files[] = {
        {"demo", demo.save()},
        {"generated", generated({3, 5, 40, 120, 30, 200, 6})},
        {"no favourites in the last service", hostile::fileOf(hostile::directoryChunk(twice))},
        {"services without a directory", tvOnly},
        {"services in every group", hostile::servicesInAllGroups(7)},
        {"many directories", hostile::servicesWithManyDirectories(9, 2, 3)},
        {"timers", hostile::repeatedTimerSections(2, 5)},
        {"cut short", hostile::damagedServices(12, true)},
        {"sections repeated", repeatedSections()},
        {"timers beyond the limit", timersBeyondTheLimit()},
        {"no group section", withoutGroups()},
        {"stopped after the names", stoppedAfterTheNames()},
    };
    for (const auto& [name, file] : files) {
        // The load row by row is the yardstick; the load in bulk is held to it.
        const Loaded rowByRow = load(file, false);
        const Loaded inBulk = load(file, true);
        // Compared with == inside EXPECT_TRUE so that a failure prints only the differences and
        // not two whole databases.
        EXPECT_TRUE(inBulk.tables == rowByRow.tables)
            << name << "\n"
            << differences(rowByRow.tables, inBulk.tables);
        EXPECT_EQ(inBulk.findings, rowByRow.findings) << name;
        EXPECT_EQ(inBulk.fields, rowByRow.fields) << name;
        EXPECT_EQ(inBulk.cursors, rowByRow.cursors) << name;
        EXPECT_EQ(inBulk.places, rowByRow.places) << name;
        EXPECT_EQ(inBulk.nextCodes, rowByRow.nextCodes) << name;
        EXPECT_EQ(inBulk.counters, rowByRow.counters) << name;
        EXPECT_EQ(inBulk.satelliteNames, rowByRow.satelliteNames) << name;
        EXPECT_EQ(inBulk.frequencies, rowByRow.frequencies) << name;
    }
}

}  // namespace
}  // namespace mivora::test
