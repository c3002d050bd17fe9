#include "FduTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mivora::test {
namespace {

constexpr std::uint32_t kTv = 0xFD030100;
constexpr std::uint32_t kRadio = 0xFD030101;
constexpr std::uint32_t kTimers = 0xFD050200;
constexpr std::uint32_t kOpaqueBlock = 0xFD050100;
constexpr std::uint32_t kOpaqueRecords = 0xFD050300;

// Values as stored, in the order the tests list them. The date is a Modified Julian Day, so 51544
// is 1 January 2000. The high half of modeAndType is the mode and the low half the service type, 0
// for TV and 1 for radio: 21h is mode 2 on a radio service.
struct TimerRecord {
    std::uint8_t startMinute, startHour;
    std::uint16_t date;
    std::uint8_t endMinute, endHour;
    std::uint16_t position;
    std::uint8_t modeAndType, kind, days;
};

Bytes timersPayload(const std::vector<TimerRecord>& timers) {
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(timers.size()), 20);
    for (std::size_t i = 0; i < timers.size(); ++i) {
        std::uint8_t* r = record(payload, 20, i);
        const TimerRecord& t = timers[i];
        r[0] = t.startMinute;
        r[1] = t.startHour;
        // Words are stored low byte first. Bytes 6 to 9, 12 to 15 and 19 are not set here; the
        // write test checks what saving puts there.
        r[2] = static_cast<std::uint8_t>(t.date);
        r[3] = static_cast<std::uint8_t>(t.date >> 8);
        r[4] = t.endMinute;
        r[5] = t.endHour;
        r[10] = static_cast<std::uint8_t>(t.position);
        r[11] = static_cast<std::uint8_t>(t.position >> 8);
        r[16] = t.modeAndType;
        r[17] = t.kind;
        r[18] = t.days;
    }
    return payload;
}

// Five TV services take rows 0 to 4 of the service table and two radio services rows 5 and 6. A
// radio position p therefore means row 5 + p.
std::vector<Bytes> withServices(const Bytes& timers) {
    return {makeChunk(kTv, sectionPayload(5, 40)), makeChunk(kRadio, sectionPayload(2, 40)),
            makeChunk(kTimers, timers)};
}

TEST(Timers, ReadTimesDatesModesAndServices) {
    Database db;
    db.load(makeFile(withServices(timersPayload({
        {30, 22, 51544, 15, 1, 4, 0x10, 1, 0x2A},   // across midnight, TV service 5
        {0, 20, 31456, 0, 20, 1, 0x21, 0, 0},       // a whole day, radio service 2
        {0, 8, 0, 0, 9, 0, 0x10, 0, 0},             // date 0: an empty record
        {59, 23, 65535, 0, 0, 0, 0xF0, 255, 0xFF},  // mode F survives
    }))));
    Table& timers = db.dm.AlarmTable;
    ASSERT_EQ(timers.recordCount(), 3);
    auto at = [&](int row, const char* field) {
        return timers.valueOf(timers.rowIdAt(row), timers.field(field));
    };
    EXPECT_EQ(at(0, "STime"), Value(timeOfDay(22, 30)));
    EXPECT_EQ(at(0, "ETime"), Value(timeOfDay(1, 15)));
    EXPECT_EQ(at(0, "LongTime"), Value(timeOfDay(2, 45)));
    EXPECT_EQ(at(0, "SDate"), Value(dayNumber(2000, 1, 1)));
    EXPECT_EQ(at(0, "alarmMode"), Value(1));
    EXPECT_EQ(at(0, "alarmSvcType"), Value(1));
    EXPECT_EQ(at(0, "SvcIdx"), Value(4));
    EXPECT_EQ(at(0, "alarmDays"), Value(0x2A));
    EXPECT_EQ(at(0, "alarmDaysName"), Value("Mo.We.Fr."));
    EXPECT_EQ(at(1, "ETime"), Value(timeOfDay(20, 0)));
    EXPECT_EQ(at(1, "LongTime").asInteger() % kMillisecondsPerDay, 0);
    EXPECT_EQ(at(1, "SDate"), Value(dayNumber(1945, 1, 1)));
    EXPECT_EQ(at(1, "alarmMode"), Value(2));
    EXPECT_EQ(at(1, "alarmSvcType"), Value(0));
    EXPECT_EQ(at(1, "SvcIdx"), Value(6));
    EXPECT_EQ(at(2, "alarmMode"), Value(15));
    EXPECT_EQ(at(2, "alarmType"), Value(255));
}

TEST(Timers, WriteDatesEndDatesAndFixedBytes) {
    Database db;
    db.load(makeFile(withServices(timersPayload({
        {30, 22, 51544, 15, 1, 4, 0x10, 1, 0x2A},
        {0, 20, 51544, 0, 20, 1, 0x21, 0, 0},
        {59, 23, 60000, 0, 0, 0, 0xA0, 1, 2},
    }))));
    const Bytes payload = db.savedPayload(kTimers);
    ASSERT_EQ(get16At(payload, 0), 3);
    // Points at record 0; records 1 and 2 start at bytes 36 and 56 of the payload.
    const std::uint8_t* r = payload.data() + 16;
    EXPECT_EQ(r[0], 30);
    EXPECT_EQ(r[1], 22);
    EXPECT_EQ(get16At(payload, 16 + 2), 51544);
    EXPECT_EQ(r[4], 15);
    EXPECT_EQ(r[5], 1);
    EXPECT_EQ(get16At(payload, 16 + 6), 51545);  // ends the next day
    // Bytes 8 and 9 are fixed on writing, as are the zeros in 12 to 15 and the 1 in byte 19.
    EXPECT_EQ(get16At(payload, 16 + 8), 0x00FF);
    EXPECT_EQ(get16At(payload, 16 + 10), 4);
    EXPECT_EQ(r[12] | r[13] | r[14] | r[15], 0);
    EXPECT_EQ(r[16], 0x10);
    EXPECT_EQ(r[17], 1);
    EXPECT_EQ(r[18], 0x2A);
    EXPECT_EQ(r[19], 1);
    EXPECT_EQ(get16At(payload, 36 + 6), 51544);  // a whole day ends on the start date
    EXPECT_EQ(payload[36 + 16], 0x21);
    EXPECT_EQ(payload[56 + 16], 0xA0);

    // A timer entered in the table, with just its start date set, must be stored with the same day
    // number as a loaded one.
    Database typed;
    typed.dm.ServiceTable.append();
    typed.dm.ServiceTableTypCh->setValue(1);
    typed.dm.ServiceTable.post();
    typed.dm.AlarmTable.append();
    typed.dm.AlarmTableSDate->setValue(dayNumber(2000, 1, 1));
    typed.dm.AlarmTable.post();
    EXPECT_EQ(get16At(typed.savedPayload(kTimers), 16 + 2), 51544);
}

// Three records each break one limit: hour 24, start minute 60 and end minute 60. Messages count
// records from 0, and the valid fourth record must still be read.
TEST(Timers, RecordsWithoutATimeOfDayMakeNoRow) {
    Database db;
    const FduLoadResult result = db.load(makeFile(withServices(timersPayload({
        {0, 24, 50000, 0, 1, 0, 0x10, 0, 0},
        {60, 1, 50000, 0, 2, 0, 0x10, 0, 0},
        {0, 1, 50000, 60, 2, 0, 0x10, 0, 0},
        {0, 1, 50000, 0, 2, 0, 0x10, 0, 0},
    }))));
    EXPECT_EQ(db.dm.AlarmTable.recordCount(), 1);
    EXPECT_TRUE(mentions(result, "record 0: 24:00 to 1:00 is not a time of day"));
    EXPECT_TRUE(mentions(result, "record 2"));
}

TEST(Timers, AMissingServiceLeavesTheChannelEmptyAndIsWrittenSwitchedOff) {
    Database db;
    const FduLoadResult result = db.load(makeFile(withServices(timersPayload({
        {0, 10, 50000, 0, 11, 9, 0x10, 1, 0},  // TV service 10 does not exist
        {0, 10, 50000, 0, 11, 1, 0x31, 1, 0},  // radio service 2
    }))));
    EXPECT_EQ(db.column(db.dm.AlarmTable, "SvcIdx"), (std::vector<Value>{Value(), 6}));
    EXPECT_EQ(db.column(db.dm.AlarmTable, "SvcName"), (std::vector<Value>{Value(), "SVC_0"}));
    // The stored position is 9; the message counts services from 1.
    EXPECT_TRUE(mentions(result, "TV service 10 is not in the file"));

    // The radio service goes too: its timer is written off, on TV position 0.
    db.dm.ServiceTable.last();
    db.dm.ServiceTable.deleteRecord();
    const Bytes payload = db.savedPayload(kTimers);
    // The second timer had 31h in byte 16. Writing 0 clears its mode and also its type, so
    // position 0 then means a TV service.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(get16At(payload, 16 + 20 * k + 10), 0) << k;
        EXPECT_EQ(payload[16 + 20 * k + 16], 0) << k;
    }
}

TEST(Timers, FollowTheirServiceToItsNewPosition) {
    Database db;
    db.load(makeFile(withServices(timersPayload({{0, 10, 50000, 0, 11, 3, 0x20, 1, 0}}))));
    db.dm.ServiceTable.first();
    db.dm.ServiceTable.deleteRecord();  // TV service 4 becomes the third
    // The timer was on TV position 3, and deleting the first service moves that service to 2.
    EXPECT_EQ(get16At(db.savedPayload(kTimers), 16 + 10), 2);
}

TEST(KeptData, IsKeptByteForByteAndClearedByTheNextOpen) {
    // Three zero bytes follow the 1836 of the block, and the save has to write them as well.
    Bytes payload(16 + 1836 + 3, 0);
    // In this section the first word counts bytes, not records.
    put16At(payload, 0, 1836);
    // Neighbouring bytes differ, so a block copied from a shifted position would not match.
    for (std::size_t i = 0; i < 1836; ++i)
        payload[16 + i] = static_cast<std::uint8_t>(i * 7 + 1);
    Bytes records = sectionPayload(2, 124);
    std::fill(records.begin() + 16, records.end(), 0x42);
    Bytes groups(16 + 2048 + 3, 0x61);
    put16At(groups, 0, 2048);
    Database db;
    db.load(makeFile({makeChunk(kOpaqueBlock, payload), makeChunk(kOpaqueRecords, records),
                      makeChunk(0xFD030500, groups)}));
    EXPECT_EQ(db.savedPayload(kOpaqueBlock), payload);
    EXPECT_EQ(db.savedPayload(kOpaqueRecords), records);

    // Nothing of the first file reaches the save of a second without these sections.
    db.load(makeFile({makeChunk(kTimers, sectionPayload(0, 20))}));
    // As many zeros as the block has bytes means that nothing of the first file is left.
    EXPECT_EQ(std::count(db.fdu.OpaqueBlock.begin(), db.fdu.OpaqueBlock.end(), 0), 1836);
    EXPECT_EQ(std::count(db.fdu.GroupNameBlock.begin(), db.fdu.GroupNameBlock.end(), 0), 2048);
    EXPECT_EQ(db.fdu.OpaqueRecords.count, 0u);
}

TEST(OpaqueBlock, AShortPayloadIsCopiedAsFarAsItGoes) {
    // The fill also covers the header, whose count word becomes EEEEh. The 100 bytes in the
    // message thus come from the payload's size.
    Bytes payload(16 + 100, 0xEE);
    Database db;
    // With a nonzero filling, the zeros found after byte 99 prove that the load cleared the rest.
    db.fdu.OpaqueBlock.fill(0x55);
    const FduLoadResult result = db.load(makeFile({makeChunk(kOpaqueBlock, payload)}));
    EXPECT_TRUE(mentions(result, "holds 100 of 1836 bytes"));
    EXPECT_EQ(db.fdu.OpaqueBlock[99], 0xEE);
    EXPECT_EQ(db.fdu.OpaqueBlock[100], 0);
    EXPECT_EQ(db.fdu.OpaqueBlock[1835], 0);
}

TEST(OpaqueRecords, AtMostTwentyAreKept) {
    Bytes many = sectionPayload(25, 124);
    // The pattern repeats every 256 bytes and five records are 620 bytes, so keeping the last
    // twenty instead of the first would show.
    for (std::size_t i = 0; i < many.size() - 16; ++i)
        many[16 + i] = static_cast<std::uint8_t>(i);
    Database db;
    const FduLoadResult result = db.load(makeFile({makeChunk(kOpaqueRecords, many)}));
    EXPECT_TRUE(mentions(result, "only the first 20"));
    const Bytes saved = db.savedPayload(kOpaqueRecords);
    ASSERT_EQ(saved.size(), 16u + 124 * 20);
    EXPECT_EQ(get16At(saved, 0), 20);
    EXPECT_TRUE(std::equal(saved.begin() + 16, saved.end(), many.begin() + 16));

    // A section without records also replaces the twenty kept before, leaving only the header to
    // save.
    db.load(makeFile({makeChunk(kOpaqueRecords, sectionPayload(0, 124))}));
    EXPECT_EQ(db.savedPayload(kOpaqueRecords).size(), 16u);
}

}  // namespace
}  // namespace mivora::test
