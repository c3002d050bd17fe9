#include "FduTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mivora::test {
namespace {

constexpr std::uint32_t kSatellites = 0xFD030200;
constexpr std::uint32_t kTransponders = 0xFD030300;
// TV and radio sections share one record layout. The section's identifier alone decides the type:
// TypCh 1 for this one, 0 for radio.
constexpr std::uint32_t kTv = 0xFD030100;
constexpr std::uint32_t kRadio = 0xFD030101;

// Two satellites and transponders in slots 0 and 3 (on satellites 1 and 0).
std::vector<Bytes> setUpChunks() {
    // Four slots of 16 bytes each, so slot 3 starts at 16 + 48. Nothing is put in slots 1 and 2,
    // and a service that refers to slot 1 is expected to find no transponder there.
    Bytes tps = sectionPayload(4, 16);
    put16At(tps, 16, 11000);
    // The word at offset 8 of a slot is the index of its satellite.
    put16At(tps, 16 + 8, 1);
    put16At(tps, 16 + 48, 12000);
    put16At(tps, 16 + 48 + 8, 0);
    return {makeChunk(kSatellites, sectionPayload(2, 48)), makeChunk(kTransponders, tps)};
}

// Holds values as they are stored, so packed ones such as audioWord, flags and sound are given
// already packed. A default record refers to transponder slot 0.
struct ServiceRecord {
    std::uint16_t svcId = 1, lcn = 0, pmt = 0, pcr = 0, video = 0, audioWord = 0, nameIndex = 0,
                  tpIdx = 0;
    std::uint32_t favIdx = 0, caSystemId = 0;
    std::uint16_t curCa = 0;
    std::uint8_t flags = 0, sound = 0;
    std::uint16_t resBit = 0;
};

Bytes servicePayload(const std::vector<ServiceRecord>& records) {
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(records.size()), 40);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ServiceRecord& s = records[i];
        const std::size_t at = 16 + 40 * i;
        // The order matters, because it fixes the offsets: nameIndex lands at byte 12 of the
        // record and tpIdx at byte 14. For record 1, tpIdx is therefore at 16 + 40 + 14 = 70.
        const std::uint16_t words[] = {s.svcId, s.lcn,       s.pmt,       s.pcr,
                                       s.video, s.audioWord, s.nameIndex, s.tpIdx};
        for (std::size_t w = 0; w < std::size(words); ++w)
            put16At(payload, at + 2 * w, words[w]);
        put32At(payload, at + 16, s.favIdx);
        put32At(payload, at + 20, s.caSystemId);
        put16At(payload, at + 24, s.curCa);
        payload[at + 26] = s.flags;
        payload[at + 27] = s.sound;
        // Bytes 30 to 39 of the record stay as sectionPayload made them.
        put16At(payload, at + 28, s.resBit);
    }
    return payload;
}

// Saving numbers the names anew, so an expected payload needs other name indexes than the loaded
// one. Each pair is a record number and its new index; record 1 is patched at 16 + 40 + 12 = 68.
Bytes withRecords(const Bytes& payload,
                  std::vector<std::pair<std::size_t, std::uint16_t>> nameIndexes) {
    Bytes copy = payload;
    for (const auto& [index, value] : nameIndexes)
        put16At(copy, 16 + 40 * index + 12, value);
    return copy;
}

TEST(Services, EveryFieldAndBitRoundTripsAtItsExtremes) {
    ServiceRecord low;
    low.tpIdx = 0;
    ServiceRecord high;
    high.svcId = high.lcn = high.pmt = high.pcr = high.video = 0xFFFF;
    high.audioWord = 0xFFFF;  // PID 1FFFh and all three audio flags
    high.nameIndex = 1;
    high.tpIdx = 3;
    high.favIdx = 0xFFFFFFFF;
    high.caSystemId = 0xCA000000;
    high.curCa = 0xFFFF;
    high.flags = 0xFF;
    high.sound = 0xFF;  // bit 7 is reserved
    high.resBit = 0xFFFF;
    const Bytes payload = servicePayload({low, high});
    std::vector<Bytes> chunks = setUpChunks();
    chunks.push_back(makeChunk(kTv, payload));
    Database db;
    db.load(makeFile(chunks));
    Table& svc = db.dm.ServiceTable;
    ASSERT_EQ(svc.recordCount(), 2);
    auto at = [&](const char* field) {
        return svc.valueOf(svc.rowIdAt(1), svc.field(field));
    };
    EXPECT_EQ(at("AudioPid"), Value(0x1FFF));
    EXPECT_EQ(at("IsAc3"), Value(true));
    EXPECT_EQ(at("AudioAuto"), Value(1));
    EXPECT_EQ(at("AudioRes"), Value(1));
    EXPECT_EQ(at("FavIdx"), Value(0xFFFFFFFFLL));
    EXPECT_EQ(at("CaSystemId"), Value(0xCA000000LL));
    EXPECT_EQ(at("CaSystem"), Value("UNKNOWN"));
    EXPECT_EQ(at("TunerNum"), Value(3));
    EXPECT_EQ(at("IsSkip"), Value(true));
    EXPECT_EQ(at("IsCas"), Value(true));
    EXPECT_EQ(at("IsLock"), Value(true));
    EXPECT_EQ(at("IsRenamed"), Value(1));
    EXPECT_EQ(at("IsEitAvail"), Value(3));
    EXPECT_EQ(at("SoundMode"), Value(7));
    EXPECT_EQ(at("SoundLevel"), Value(3));
    EXPECT_EQ(at("MarkBit"), Value(1));
    EXPECT_EQ(at("DelCheck"), Value(1));
    EXPECT_EQ(at("ResBit"), Value(0xFFFF));
    EXPECT_EQ(at("TypCh"), Value(1));
    EXPECT_EQ(at("SatIdx"), Value(0));  // from transponder slot 3
    EXPECT_EQ(svc.valueOf(svc.rowIdAt(0), svc.field("SatIdx")), Value(1));
    EXPECT_EQ(at("N"), Value(2));

    // Written, transponder slots 0 and 3 become positions 0 and 1.
    Bytes expected = withRecords(payload, {{0, 0}, {1, 1}});
    put16At(expected, 16 + 40 + 14, 1);
    expected[16 + 40 + 27] = 0x7F;  // the reserved bit is not kept
    EXPECT_EQ(db.savedPayload(kTv), expected);
}

// A value too wide for its field must lose its high bits without touching the neighbours. PID
// 2001h keeps 13 bits and becomes 1, TunerNum 5 becomes 1, IsEitAvail 6 becomes 2 in bits 6 and 7,
// SoundMode 9 becomes 1, and SvcId 10005h becomes 5.
TEST(Services, ValuesAreCutToTheirBitsWhenWritten) {
    Database db;
    Table& svc = db.dm.ServiceTable;
    svc.append();
    svc.field("AudioPid").setValue(0x2001);
    svc.field("TunerNum").setValue(5);
    svc.field("IsEitAvail").setValue(6);
    svc.field("SoundMode").setValue(9);
    svc.field("SvcId").setValue(0x10005);
    svc.field("TypCh").setValue(1);
    svc.post();
    const Bytes payload = db.savedPayload(kTv);
    EXPECT_EQ(get16At(payload, 16 + 10) >> 3, 1);
    EXPECT_EQ(payload[16 + 26], 1 | (2 << 6));
    EXPECT_EQ(payload[16 + 27], 1);
    EXPECT_EQ(get16At(payload, 16), 5);
}

// Most names belong to a single bit, but the lookup compares the whole value: 3 combines the bits
// of SECA and VICS and still gives no name.
TEST(Services, CaSystemNamesMatchWholeValuesOnly) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, ""},
        {1, "SECA"},
        {2, "VICS"},
        {3, ""},
        {4, "IRDT"},
        {8, "NDS"},
        {0x10, "CONAX"},
        {0x20, "CRYPTO"},
        {0x40, "PWRVU"},
        {0x80, "ALPHA"},
        {0x100, "BETAD"},
        {0x200, "BETA"},
        {0x400, "NAGR"},
        {0x800, "NAGR2"},
        {0x1000, "SKY"},
        {0x2000, "DCRYPT"},
        {0x4000, "XCRYPT"},
        {0x8000, "BEV"},
        {0x10000, "BISS"},
        {0x20000, ""},
        {0x40000, ""},
        {0x80000, ""},
        {0x100000, "FCARD"},
        {0xCA000000, "UNKNOWN"},
        {0xFFFFFFFF, ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(CFdu::CaSystemName(id), name) << std::hex << id;
}

TEST(Services, NumbersRunAcrossSectionsOfOneTypeAndRestartPerLoad) {
    std::vector<Bytes> chunks = setUpChunks();
    chunks.push_back(makeChunk(kTv, servicePayload({{}, {}})));
    chunks.push_back(makeChunk(kRadio, servicePayload({{}})));
    chunks.push_back(makeChunk(kTv, servicePayload({{}})));
    // A section without records adds no row and must not reset the radio count.
    chunks.push_back(makeChunk(kRadio, sectionPayload(0, 40)));
    Database db;
    // The second load must give the same numbers. Counters carried over would end at 6 and 2
    // instead of 3 and 1.
    for (int load = 0; load < 2; ++load) {
        db.load(makeFile(chunks));
        EXPECT_EQ(db.column(db.dm.ServiceTable, "N"), (std::vector<Value>{1, 2, 1, 3}));
        EXPECT_EQ(db.column(db.dm.ServiceTable, "TypCh"), (std::vector<Value>{1, 1, 0, 1}));
        EXPECT_EQ(db.fdu.TvCount, 3);
        EXPECT_EQ(db.fdu.RadioCount, 1);
    }
}

TEST(Services, MarkTheirTranspondersUsed) {
    std::vector<Bytes> chunks = setUpChunks();
    ServiceRecord onSlot3;
    onSlot3.tpIdx = 3;
    chunks.push_back(makeChunk(kTv, servicePayload({onSlot3})));
    Database db;
    db.load(makeFile(chunks));
    // TrTable has rows for slots 0 and 3 only, so slot 3 is the second row.
    EXPECT_EQ(db.column(db.dm.TrTable, "Used"), (std::vector<Value>{false, true}));
}

TEST(Services, ATransponderNotInTheFileLeavesTheSatelliteEmpty) {
    std::vector<Bytes> chunks = setUpChunks();
    ServiceRecord emptySlot, beyond;
    // Slot 1 lies within the section's count of four but is empty, while 60000 lies far beyond it.
    // Both services keep their rows and get a message each.
    emptySlot.tpIdx = 1;
    beyond.tpIdx = 60000;
    chunks.push_back(makeChunk(kTv, servicePayload({emptySlot, beyond})));
    Database db;
    // An earlier load leaves its transponder map behind; it must not leak.
    Bytes earlier = sectionPayload(2, 16);
    // This file fills slot 1, the very slot the second file leaves empty, so a stale map would
    // give the first service a satellite.
    put16At(earlier, 16 + 16, 10000);
    put16At(earlier, 16 + 16 + 8, 1);
    db.load(makeFile({makeChunk(kTransponders, earlier)}));
    const FduLoadResult result = db.load(makeFile(chunks));
    EXPECT_EQ(db.column(db.dm.ServiceTable, "SatIdx"), (std::vector<Value>{Value(), Value()}));
    EXPECT_TRUE(mentions(result, "transponder 1 is not in the file"));
    EXPECT_TRUE(mentions(result, "transponder 60000 is not in the file"));
}

TEST(Services, ReferencesToRowsNotWrittenAreStoredAsNothing) {
    std::vector<Bytes> chunks = setUpChunks();
    ServiceRecord onSlot0, onSlot3;
    onSlot3.tpIdx = 3;
    chunks.push_back(makeChunk(kTv, servicePayload({onSlot0, onSlot3})));
    Database db;
    db.load(makeFile(chunks));
    db.save();  // the map now holds slots 0 and 3
    db.dm.TrTable.first();
    db.dm.TrTable.deleteRecord();  // slot 0 goes; slot 3 is now written first
    Bytes payload = db.savedPayload(kTv);
    // FFFFh stands for no transponder. Position 0 would point at the one that is now written
    // first.
    EXPECT_EQ(get16At(payload, 16 + 14), 0xFFFF);
    EXPECT_EQ(get16At(payload, 16 + 40 + 14), 0);
}

TEST(Services, SavingSplitsByTypeAndRenumbers) {
    Database db;
    Table& svc = db.dm.ServiceTable;
    // Pairs of TypCh and N. The radio rows carry 7 before 2, to show that numbering follows the
    // table order and not the old N.
    const std::pair<Value, int> rows[] = {{1, 1}, {0, 7}, {Value(), 4}, {1, 9}, {0, 2}};
    for (const auto& [type, n] : rows) {
        svc.append();
        svc.field("TypCh").setValue(type);
        svc.field("N").setValue(n);
        svc.field("SvcId").setValue(n);
        svc.post();
    }
    const std::vector<SavedSection> saved = savedSections(db.save());
    const Bytes& tv = sectionOf(saved, kTv).payload;
    const Bytes& radio = sectionOf(saved, kRadio).payload;
    // A service without a type goes with the TV services.
    ASSERT_EQ(get16At(tv, 0), 3);
    EXPECT_EQ(get16At(tv, 16), 1);
    EXPECT_EQ(get16At(tv, 16 + 40), 4);
    EXPECT_EQ(get16At(tv, 16 + 80), 9);
    ASSERT_EQ(get16At(radio, 0), 2);
    EXPECT_EQ(db.column(svc, "N"), (std::vector<Value>{1, 1, 2, 3, 2}));
    // Name indexes run through all TV services first and continue with radio: TV rows get 0, 1, 2
    // and radio rows 3, 4.
    EXPECT_EQ(db.column(svc, "NameIndex"), (std::vector<Value>{0, 3, 1, 2, 4}));
    // With no services, the section checked here is its 16 byte header and nothing more.
    EXPECT_EQ(savedSections(Database().save())[4].payload.size(), 16u);
}

TEST(Services, CountsBeyondThePayloadOrTheLimitAreNotRead) {
    Bytes cut = servicePayload({{}, {}, {}});
    // The third record is one byte short of 40, so it is left out as a whole.
    cut.resize(16 + 40 * 2 + 39);
    Database db;
    const FduLoadResult result = db.load(makeFile({makeChunk(kTv, cut)}));
    EXPECT_EQ(db.dm.ServiceTable.recordCount(), 2);
    EXPECT_TRUE(mentions(result, "the header counts 3 records, the data holds 2"));

    Database full;
    // The first section already reaches 65535, the highest count a 16-bit word holds, so both
    // records of the second are refused and reported.
    const FduLoadResult capped = full.load(makeFile(
        {makeChunk(kRadio, sectionPayload(65535, 40)), makeChunk(kRadio, sectionPayload(2, 40))}));
    EXPECT_EQ(full.fdu.RadioCount, 65535);
    EXPECT_TRUE(mentions(capped, "2 records were not read"));
}

}  // namespace
}  // namespace mivora::test
