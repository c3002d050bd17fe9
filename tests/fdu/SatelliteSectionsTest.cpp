/*
 * Checks that satellite, LNB and transponder records survive loading and saving, and how the
 * tables depend on each other. Payloads are built byte by byte, loaded, inspected field by field
 * and then compared with what a save writes, so fields that have no check of their own are still
 * covered by the comparison. Each payload is a 16-byte header followed by records of fixed size:
 * 48 bytes for satellites, 28 for LNBs and 16 for transponders. Transponders name their satellite
 * by position, and a save has to translate that position when satellites were sorted or deleted.
 */
#include "FduTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mivora::test {
namespace {

constexpr std::uint32_t kLnbs = 0xFD030400;
constexpr std::uint32_t kSatellites = 0xFD030200;
constexpr std::uint32_t kTransponders = 0xFD030300;

// Returns a copy, so it can be called on a temporary payload. The payload must hold the whole
// record, as nothing is checked here: with size 48, index 0 covers bytes 16 to 64.
Bytes recordBytes(const Bytes& payload, std::size_t size, std::size_t index) {
    return Bytes(payload.begin() + 16 + static_cast<std::ptrdiff_t>(size * index),
                 payload.begin() + 16 + static_cast<std::ptrdiff_t>(size * (index + 1)));
}

TEST(Satellites, RecordsRoundTripAtTheirExtremes) {
    Bytes payload = sectionPayload(4, 48);
    struct Case {
        std::string name;
        std::int16_t usals;
        std::uint16_t position;
        std::uint8_t lnb;
        double expectedUsals;
    };
    // The stored USALS value counts tenths, so -125 reads as -12.5, and both ends of the 16-bit
    // range are tried. The first name fills all 32 bytes and leaves no room for an end byte; a
    // longer one would run into the USALS bytes.
    const Case cases[] = {
        {std::string(32, 'N'), -125, 0, 255, -12.5},
        {"Astra", 3, 65535, 0, 0.3},
        {"\xB0\xD0", 32767, 1, 66, 3276.7},  // Cyrillic in the file's coding
        {"", -32768, 7, 12, -3276.8},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::uint8_t* r = record(payload, 48, i);
        std::memcpy(r, cases[i].name.data(), cases[i].name.size());
        r[32] = static_cast<std::uint8_t>(cases[i].usals);
        // Multi-byte values are stored low byte first: -125 is FF83h and goes in as 83h, FFh. The
        // cast to unsigned makes the shift work on the plain bit pattern.
        r[33] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(cases[i].usals) >> 8);
        r[34] = static_cast<std::uint8_t>(cases[i].position);
        r[35] = static_cast<std::uint8_t>(cases[i].position >> 8);
        r[36] = cases[i].lnb;
    }
    Database db;
    db.load(makeFile({makeChunk(kSatellites, payload)}));
    Table& sats = db.dm.SatelliteTable;
    ASSERT_EQ(sats.recordCount(), 4);
    EXPECT_EQ(sats.valueOf(sats.rowIdAt(0), *db.dm.SatelliteTableName),
              Value(std::string(32, 'N')));
    EXPECT_EQ(sats.valueOf(sats.rowIdAt(2), *db.dm.SatelliteTableName),
              Value(std::string("\xC0\xE0")));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_DOUBLE_EQ(
            sats.valueOf(sats.rowIdAt(static_cast<int>(i)), *db.dm.SatelliteTableUSALS).asFloat(),
            cases[i].expectedUsals);
        // Code is the record's position counted from 0, N the same counted from 1.
        EXPECT_EQ(sats.valueOf(sats.rowIdAt(static_cast<int>(i)), *db.dm.SatelliteTableCode),
                  Value(static_cast<int>(i)));
        EXPECT_EQ(sats.valueOf(sats.rowIdAt(static_cast<int>(i)), *db.dm.SatelliteTableN),
                  Value(static_cast<int>(i) + 1));
    }
    // Position and LNB number are checked only here, as is the way back of the Cyrillic name from
    // C0h E0h to B0h D0h.
    EXPECT_EQ(db.savedPayload(kSatellites), payload);
}

TEST(Satellites, TypedUsalsIsRoundedToTenths) {
    Database db;
    db.dm.SatelliteTable.append();
    db.dm.SatelliteTableUSALS->setValue(19.2);
    db.dm.SatelliteTableName->setValue(std::string("Hello"));
    db.dm.SatelliteTable.post();
    const Bytes payload = db.savedPayload(kSatellites);
    // 19.2 is stored as the integer 192 at offset 32 of the record, directly after the name.
    EXPECT_EQ(get16At(payload, 16 + 32), 192);
    const Bytes name = recordBytes(payload, 48, 0);
    EXPECT_EQ(std::string(name.begin(), name.begin() + 5), "Hello");
    // The 27 bytes left of the name field must be zero, so that no stray bytes become part of the
    // name.
    EXPECT_TRUE(
        std::all_of(name.begin() + 5, name.begin() + 32, [](std::uint8_t b) { return b == 0; }));
}

// Surplus records are dropped with a message and the rest stays usable. The next save writes a
// count of 250, not the 300 that was read.
TEST(Satellites, OnlyTheFirst250AreKept) {
    Database db;
    const FduLoadResult result =
        db.load(makeFile({makeChunk(kSatellites, sectionPayload(300, 48))}));
    EXPECT_EQ(db.dm.SatelliteTable.recordCount(), 250);
    EXPECT_TRUE(mentions(result, "only the first 250"));
    EXPECT_EQ(get16At(db.savedPayload(kSatellites), 0), 250);
}

TEST(Satellites, RecordsThePayloadDoesNotHoldAreNotRead) {
    Bytes payload = sectionPayload(3, 48);
    // 16 + 96 + 20 bytes hold two whole records and 20 bytes of a third. The incomplete one is
    // dropped, not filled up with zeros.
    payload.resize(16 + 48 * 2 + 20);
    Database db;
    const FduLoadResult result = db.load(makeFile({makeChunk(kSatellites, payload)}));
    EXPECT_EQ(db.dm.SatelliteTable.recordCount(), 2);
    EXPECT_TRUE(mentions(result, "the header counts 3 records, the data holds 2"));
}

// Codes come from positions, so records 0 and 1 of the second section would claim codes 0 and 1
// again. They are skipped, though their names differ, and only record 2 adds a row.
TEST(Satellites, ASecondSectionDoesNotRepeatCodes) {
    Bytes first = sectionPayload(2, 48);
    record(first, 48, 0)[0] = 'A';
    record(first, 48, 1)[0] = 'B';
    Bytes second = sectionPayload(3, 48);
    record(second, 48, 2)[0] = 'C';
    Database db;
    const FduLoadResult result =
        db.load(makeFile({makeChunk(kSatellites, first), makeChunk(kSatellites, second)}));
    EXPECT_EQ(db.column(db.dm.SatelliteTable, "Name"), (std::vector<Value>{"A", "B", "C"}));
    EXPECT_TRUE(mentions(result, "records 0 to 1 repeat satellites"));
}

TEST(Lnbs, EveryFieldAndBitRoundTrips) {
    Bytes payload = sectionPayload(3, 28);
    // Just the first 15 of the 28 bytes are set; the others stay zero and must be zero again after
    // the save. Byte 13 packs the flags, and the rows of all zeros and all ones would reveal a
    // field that is too narrow or spills into its neighbour.
    const std::uint8_t records[3][15] = {
        {6, 0xAB, 0x34, 0x12, 0x80, 0x25, 0x28, 0x29, 4, 16, 1, 200, 201, 0x2D, 9},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0xFF, 255},
    };
    for (std::size_t i = 0; i < 3; ++i)
        std::memcpy(record(payload, 28, i), records[i], 15);
    Database db;
    db.load(makeFile({makeChunk(kLnbs, payload)}));
    Table& lnbs = db.dm.LnbTable;
    ASSERT_EQ(lnbs.recordCount(), 3);
    auto at = [&](const char* field) {
        return lnbs.valueOf(lnbs.rowIdAt(0), lnbs.field(field));
    };
    EXPECT_EQ(at("Type"), Value(6));
    EXPECT_EQ(at("ResByte"), Value(0xAB));
    EXPECT_EQ(at("Freq"), Value(0x1234));
    EXPECT_EQ(at("LowFreq"), Value(0x2580));
    EXPECT_EQ(at("HighFreq"), Value(0x2928));
    EXPECT_EQ(at("Diseqc10"), Value(4));
    EXPECT_EQ(at("Diseqc11"), Value(16));
    EXPECT_EQ(at("Diseqc11Name"), Value("16/16"));
    EXPECT_EQ(at("SkewVer"), Value(201));
    // Flags 2Dh: power, no 12 V, 22 kHz, positioner 1, used, reserved 0.
    EXPECT_EQ(at("LnbPower"), Value(true));
    EXPECT_EQ(at("V12"), Value(false));
    EXPECT_EQ(at("Kh22"), Value(true));
    EXPECT_EQ(at("Positioner"), Value(1));
    EXPECT_EQ(at("Used"), Value(true));
    EXPECT_EQ(at("ResBit"), Value(0));
    EXPECT_EQ(at("PositionerIdx"), Value(9));
    // Positioner takes bits 3 and 4 of the flags and ResBit bits 6 and 7, so FFh gives 3 for both.
    EXPECT_EQ(lnbs.valueOf(lnbs.rowIdAt(2), lnbs.field("ResBit")), Value(3));
    EXPECT_EQ(lnbs.valueOf(lnbs.rowIdAt(2), lnbs.field("Positioner")), Value(3));
    EXPECT_EQ(db.savedPayload(kLnbs), payload);
}

TEST(Lnbs, ValuesAreCutToTheirWidthWhenWritten) {
    Database db;
    Table& lnbs = db.dm.LnbTable;
    lnbs.append();
    // Each value is one that its stored field cannot hold. The low bits remain: 1FFh becomes FFh,
    // 12345h becomes 2345h, 5 becomes 1 and 6 becomes 2 in their two-bit fields. The flags byte is
    // then 08h + 80h = 88h, with no overflow into the bits beside them.
    lnbs.field("Type").setValue(0x1FF);
    lnbs.field("Freq").setValue(0x12345);
    lnbs.field("Positioner").setValue(5);
    lnbs.field("ResBit").setValue(6);
    lnbs.post();
    const Bytes r = recordBytes(db.savedPayload(kLnbs), 28, 0);
    EXPECT_EQ(r[0], 0xFF);
    EXPECT_EQ(r[2] | (r[3] << 8), 0x2345);
    EXPECT_EQ(r[13], (1 << 3) | (2 << 6));
}

// LNBs have a limit of their own: three of the 70 records are dropped.
TEST(Lnbs, OnlyTheFirst67AreKept) {
    Database db;
    db.load(makeFile({makeChunk(kLnbs, sectionPayload(70, 28))}));
    EXPECT_EQ(db.dm.LnbTable.recordCount(), 67);
}

// Builds 16-byte records with the frequency at offset 0 and the satellite position at offset 8. A
// frequency of 0 makes the record an empty slot, which the reader passes over.
Bytes transponderPayload(const std::vector<std::uint16_t>& freqs) {
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(freqs.size()), 16);
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        put16At(payload, 16 + 16 * i, freqs[i]);
        put16At(payload, 16 + 16 * i + 8, 0);  // satellite 0
    }
    return payload;
}

TEST(Transponders, EveryFieldAndBitRoundTrips) {
    Bytes payload = sectionPayload(2, 16);
    // Words 4 and 5 are the satellite position and the name index. They hold values that a save
    // reproduces, since other numbers would be rewritten and spoil the comparison below.
    const std::uint16_t words[2][7] = {
        {11494, 22000, 1, 1019, 0, 0, 0x1235},
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 1, 0xFFFF},
    };
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t w = 0; w < 7; ++w)
            put16At(payload, 16 + 16 * i + 2 * w, words[i][w]);
    Database db;
    // The one satellite gives position 0, used by both records, a row to refer to.
    db.load(makeFile(
        {makeChunk(kSatellites, sectionPayload(1, 48)), makeChunk(kTransponders, payload)}));
    Table& tps = db.dm.TrTable;
    ASSERT_EQ(tps.recordCount(), 2);
    auto at = [&](int row, const char* field) {
        return tps.valueOf(tps.rowIdAt(row), tps.field(field));
    };
    EXPECT_EQ(at(0, "Freq"), Value(11494));
    EXPECT_EQ(at(0, "Sr"), Value(22000));
    EXPECT_EQ(at(0, "TsId"), Value(1019));
    // Flags word 1235h: horizontal, no EchoEit, BellEit 1, reserved 123h.
    EXPECT_EQ(at(0, "Polar"), Value(1));
    EXPECT_EQ(at(0, "Polar_Lookup"), Value("H"));
    EXPECT_EQ(at(0, "EchoEit"), Value(0));
    EXPECT_EQ(at(0, "BellEit"), Value(1));
    EXPECT_EQ(at(0, "ResBit"), Value(0x123));
    // FFFFh shows the widths in the flags word: one bit for EchoEit, two for BellEit and the upper
    // twelve for ResBit.
    EXPECT_EQ(at(1, "EchoEit"), Value(1));
    EXPECT_EQ(at(1, "BellEit"), Value(3));
    EXPECT_EQ(at(1, "ResBit"), Value(0xFFF));
    Bytes saved = db.savedPayload(kTransponders);
    // The name index is renumbered on save: one name per transponder.
    put16At(payload, 16 + 10, 0);
    put16At(payload, 32 + 10, 1);
    EXPECT_EQ(saved, payload);
}

TEST(Transponders, EmptySlotsMakeNoRowsAndSavingRenumbers) {
    Database db;
    db.load(makeFile({makeChunk(kSatellites, sectionPayload(1, 48)),
                      makeChunk(kTransponders, transponderPayload({10700, 0, 10800, 0, 10900}))}));
    Table& tps = db.dm.TrTable;
    // Code keeps the slot number, gaps included, so references by slot still hold after the empty
    // slots are left out.
    EXPECT_EQ(db.column(tps, "Code"), (std::vector<Value>{0, 2, 4}));
    EXPECT_EQ(db.column(tps, "N"), (std::vector<Value>{1, 2, 4}));

    const Bytes saved = db.savedPayload(kTransponders);
    // The save closes the gaps: 10900 moves from slot 4 to record 2, and N then runs from 1 to 3.
    EXPECT_EQ(get16At(saved, 0), 3);
    EXPECT_EQ(get16At(saved, 16 + 16 * 2), 10900);
    EXPECT_EQ(db.column(tps, "N"), (std::vector<Value>{1, 2, 3}));
    // The map goes from the old Code to the position in the saved file, here 0 to 0, 2 to 1 and 4
    // to 2.
    EXPECT_EQ(db.fdu.TransponderMap.find(0)->NewIndex, 0);
    EXPECT_EQ(db.fdu.TransponderMap.find(2)->NewIndex, 1);
    EXPECT_EQ(db.fdu.TransponderMap.find(4)->NewIndex, 2);
}

TEST(Transponders, SortedSatellitesKeepTheirTranspondersOnSave) {
    Bytes sats = sectionPayload(2, 48);
    record(sats, 48, 0)[0] = 'Z';
    record(sats, 48, 1)[0] = 'A';
    Bytes tps = transponderPayload({11000, 12000});
    put16At(tps, 16 + 8, 0);  // on Z
    put16At(tps, 32 + 8, 1);  // on A
    Database db;
    db.load(makeFile({makeChunk(kSatellites, sats), makeChunk(kTransponders, tps)}));
    // Satellites are written in the order of the table, so sorting by name puts A first and swaps
    // the two positions. The transponders keep their order and have their satellite numbers
    // translated instead.
    db.dm.SatelliteTable.setSortFields("Name");
    db.dm.SatelliteTable.sortDefault();
    const std::vector<SavedSection> saved = savedSections(db.save());
    const Bytes& satPayload = sectionOf(saved, kSatellites).payload;
    EXPECT_EQ(satPayload[16], 'A');
    EXPECT_EQ(satPayload[16 + 48], 'Z');
    const Bytes& tpPayload = sectionOf(saved, kTransponders).payload;
    EXPECT_EQ(get16At(tpPayload, 16 + 8), 1);  // 11000 on Z, now second
    EXPECT_EQ(get16At(tpPayload, 32 + 8), 0);
}

TEST(Transponders, ASatelliteNotWrittenIsStoredAsNoSatellite) {
    Database db;
    db.load(makeFile({makeChunk(kSatellites, sectionPayload(2, 48)),
                      makeChunk(kTransponders, transponderPayload({11000, 12000}))}));
    // Save once so the map holds satellite 0, then delete it.
    db.save();
    db.dm.SatelliteTable.first();
    db.dm.SatelliteTable.deleteRecord();
    // An old map entry for satellite 0 must not be used again, or both transponders would move to
    // the satellite that now comes first. They are still written, with FFFFh in place of a
    // position.
    const Bytes saved = db.savedPayload(kTransponders);
    EXPECT_EQ(get16At(saved, 16 + 8), 0xFFFF);
    EXPECT_EQ(get16At(saved, 32 + 8), 0xFFFF);
}

TEST(Transponders, OnlyTheFirst8000SlotsAreKept) {
    // No frequency is 0, so each slot within the limit makes a row. There is no satellite section
    // either, which brings a message but does not cost the transponders their rows.
    std::vector<std::uint16_t> freqs(8005, 11000);
    Database db;
    const FduLoadResult result =
        db.load(makeFile({makeChunk(kTransponders, transponderPayload(freqs))}));
    EXPECT_EQ(db.dm.TrTable.recordCount(), 8000);
    EXPECT_TRUE(mentions(result, "only the first 8000"));
    EXPECT_TRUE(mentions(result, "its satellite (position 0) is not in the file"));
}

}  // namespace
}  // namespace mivora::test
