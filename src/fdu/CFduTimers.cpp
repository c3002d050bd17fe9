// The event-timer section.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduLoadedRow.h"
#include "fdu/FduRowReader.h"

#include <algorithm>

namespace mivora {

namespace {

// MJD 40587 is 1 January 1970, day 0 of the date fields.
constexpr std::int64_t kMjdOfDayZero = 40587;

// Pads the minutes but not the hours: 7 and 5 give 7:05. ReadTimers also passes it times out of
// range, which come out as they are.
std::string clockText(int hour, int minute) {
    return std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute);
}

}  // namespace

// Reads the timers after a first pass that finds the last one to keep. The services must have been
// read before, because a timer names its service by position and serviceCodes_ turns that into a
// code.
bool CFdu::ReadTimers(const FduChunk& chunk) {
    std::uint16_t count = 0;
    read16(chunk.payload, 0, count);
    const std::size_t n = recordsPresent(chunk, FduLayout::TimerRecord, count);
    if (n == 0)
        return true;

    Table& timers = dm_->AlarmTable;
    RecordFindings noTime(findings_, fduMessage(FduText::RestNoTime));
    RecordFindings noService(findings_, fduMessage(FduText::RestNoService));
    // The last timer kept goes through the insert rules, which leave the weekday boxes and
    // the cursor as a row-by-row load does; the others are appended as they stand.
    std::size_t lastKept = n;
    // Applies the same tests as the loop below, and the two must agree. Starting from timersRead_
    // carries the limit across sections. If no timer is kept, lastKept stays n, which no index
    // equals.
    for (std::size_t i = 0, kept = timersRead_; i < n && kept < FduLimit::Timers; ++i) {
        const std::uint8_t* r =
            chunk.payload.data() + FduLayout::SectionHeaderSize + FduLayout::TimerRecord * i;
        if (get16(r + 2) != 0 && r[1] <= 23 && r[0] <= 59 && r[5] <= 23 && r[4] <= 59) {
            lastKept = i;
            ++kept;
        }
    }
    reserveRows(timers, std::min<std::size_t>(n, FduLimit::Timers));
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* r =
            chunk.payload.data() + FduLayout::SectionHeaderSize + FduLayout::TimerRecord * i;
        const std::uint16_t date = get16(r + 2);
        if (date == 0)
            continue;  // an empty record
        const int startMinute = r[0], startHour = r[1], endMinute = r[4], endHour = r[5];
        if (startHour > 23 || startMinute > 59 || endHour > 23 || endMinute > 59) {
            noTime.add(fduMessage(FduText::TimerNoTime, i, clockText(startHour, startMinute),
                                  clockText(endHour, endMinute)));
            continue;
        }
        // Tested after the date and time checks, so timersLeftOut_ counts usable timers and not
        // empty or faulty records.
        if (timersRead_ == FduLimit::Timers) {
            ++timersLeftOut_;
            continue;
        }
        ++timersRead_;
        const std::int64_t start = timeOfDay(startHour, startMinute);
        const std::int64_t end = timeOfDay(endHour, endMinute);
        // An end not later than the start falls on the next day: 22:00 to 1:00 gives -21 + 24 = 3
        // hours, and equal times give a full day.
        const std::int64_t length = end > start ? end - start : end - start + kMillisecondsPerDay;
        // A low half of 0 means TV, type 1; any other value means radio, type 0. The result is
        // also the index into serviceCodes_.
        const int svcType = (r[16] & 0x0F) == 0 ? 1 : 0;
        const std::int64_t position = get16(r + 10);
        // The service of that type numbered position + 1; services are
        // numbered in reading order, so the codes read give it directly.
        const std::vector<std::int64_t>& codes = serviceCodes_[svcType];
        Value service;  // not 0, which would tie the timer to the first service
        if (static_cast<std::size_t>(position) < codes.size())
            service = codes[static_cast<std::size_t>(position)];
        else
            noService.add(
                fduMessage(svcType ? FduText::TimerNoTvService : FduText::TimerNoRadioService, i,
                           position + 1));
        // The date becomes a day count from 1970, so 40588 is stored as 1. The upper half of byte
        // 16 is the mode: 21h is mode 2 on a radio service.
        const std::pair<Field*, Value> read[] = {
            {dm_->AlarmTableSTime, start},
            {dm_->AlarmTableETime, end},
            {dm_->AlarmTableLongTime, length},
            {dm_->AlarmTableSDate, static_cast<std::int64_t>(date) - kMjdOfDayZero},
            {dm_->AlarmTablealarmType, r[17]},
            {dm_->AlarmTablealarmMode, r[16] >> 4},
            {dm_->AlarmTablealarmSvcType, svcType},
            {dm_->AlarmTableSvcIdx, service},
            {dm_->AlarmTablealarmDays, r[18]},
        };
        if (loadInBulk && i != lastKept) {
            LoadedRow row(timers);
            row.set(*dm_->AlarmTableCode, timers.nextCode());
            // Sets the end as read, which the next step replaces, so the order matters. Start plus
            // length may pass midnight and is wrapped: 22:00 plus 3 hours is 25:00, stored as
            // 1:00.
            row.set(read);
            // What the length's change rule makes of the end.
            row.set(*dm_->AlarmTableETime, wrapTimeOfDay(start + length));
            timers.appendLoaded(row.image());
            continue;
        }
        appendThroughRules(timers, read);
    }
    return true;
}

// Writes one record for each timer row. WriteServices must have run for both types first, as
// servicePlaces_ tells where each service now stands. Returns false when there are too many rows
// or beginSection gives no payload.
bool CFdu::WriteTimers(std::size_t position) {
    Table& timers = dm_->AlarmTable;
    const std::size_t count = static_cast<std::size_t>(timers.totalCount());
    // The section holds its count in 16 bits, where 65,536 would turn into 0. The check comes
    // before beginSection, so no section is begun.
    if (count > 0xFFFF) {
        saveError_ = fduMessage(FduText::TableOverLimit, "AlarmTable", groupedNumber(count),
                                fduMessage(FduText::SectionTimers), "65,535");
        return false;
    }
    std::uint8_t* payload = beginSection(
        position, FduTag::Timers, FduLayout::SectionHeaderSize + FduLayout::TimerRecord * count);
    if (!payload)
        return false;
    put16(payload, static_cast<std::uint16_t>(count));
    RowReader row(timers);
    for (std::size_t k = 0; k < count; ++k) {
        row.moveTo(static_cast<int>(k) + 1);
        std::uint8_t* r = payload + FduLayout::SectionHeaderSize + FduLayout::TimerRecord * k;
        // Wrapped into one day, which keeps the hour byte within 0 to 23.
        const std::int64_t start = wrapTimeOfDay(row[*dm_->AlarmTableSTime].asInteger());
        const std::int64_t end = wrapTimeOfDay(row[*dm_->AlarmTableETime].asInteger());
        const std::int64_t startDate = row[*dm_->AlarmTableSDate].asInteger() + kMjdOfDayZero;
        // Times are in milliseconds: 22:05 is 79,500,000, or 1325 minutes, which leaves minute 5
        // and hour 22.
        r[0] = static_cast<std::uint8_t>(start / 60000 % 60);
        r[1] = static_cast<std::uint8_t>(start / 3600000);
        put16(r + 2, static_cast<std::uint16_t>(startDate));
        r[4] = static_cast<std::uint8_t>(end / 60000 % 60);
        r[5] = static_cast<std::uint8_t>(end / 3600000);
        // The end date is a day later when the end comes earlier in the day than the start.
        // ReadTimers does not read it back and works from the two times.
        put16(r + 6, static_cast<std::uint16_t>(startDate + (start > end ? 1 : 0)));
        put16(r + 8, 0x00FF);
        r[19] = 1;

        const Value svcIdx = row[*dm_->AlarmTableSvcIdx];
        const ServicePlace* place =
            svcIdx.isNull() ? nullptr : servicePlaces_.find(svcIdx.asInteger());
        // An entry may exist for a service that was not written, so finding one is not enough.
        if (place && place->written) {
            put16(r + 10, place->position);
            // Mode 2 on a radio service gives 21h. TV or radio follows the section the service was
            // written to, not the timer's own type field.
            r[16] = static_cast<std::uint8_t>(
                ((row[*dm_->AlarmTablealarmMode].asInteger() & 0x0F) << 4) |
                (place->radio ? 1 : 0));
        } else {
            // A timer whose service is gone is written switched off, on TV service 1.
            put16(r + 10, 0);
            r[16] = 0;
        }
        // Type and days are kept even for a timer written switched off.
        r[17] = static_cast<std::uint8_t>(row[*dm_->AlarmTablealarmType].asInteger());
        r[18] = static_cast<std::uint8_t>(row[*dm_->AlarmTablealarmDays].asInteger());
    }
    return true;
}

}  // namespace mivora
