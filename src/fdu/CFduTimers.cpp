// The event-timer section.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduRowReader.h"

namespace mivora {

namespace {

// MJD 40587 is 1 January 1970, day 0 of the date fields.
constexpr std::int64_t kMjdOfDayZero = 40587;

std::string clockText(int hour, int minute) {
    return std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute);
}

}  // namespace

bool CFdu::ReadTimers(const FduChunk& chunk) {
    std::uint16_t count = 0;
    read16(chunk.payload, 0, count);
    const std::size_t n = recordsPresent(chunk, FduLayout::TimerRecord, count);
    if (n == 0)
        return true;

    Table& timers = dm_->AlarmTable;
    RecordFindings noTime(findings_, "timers have no valid time of day.");
    RecordFindings noService(findings_, "timers name services that are not in the file.");
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* r =
            chunk.payload.data() + FduLayout::SectionHeaderSize + FduLayout::TimerRecord * i;
        const std::uint16_t date = get16(r + 2);
        if (date == 0)
            continue;  // an empty record
        const int startMinute = r[0], startHour = r[1], endMinute = r[4], endHour = r[5];
        if (startHour > 23 || startMinute > 59 || endHour > 23 || endMinute > 59) {
            noTime.add("Section timers, record " + std::to_string(i) + ": " +
                       clockText(startHour, startMinute) + " to " + clockText(endHour, endMinute) +
                       " is not a time of day; no timer was made.");
            continue;
        }
        if (timersRead_ == FduLimit::Timers) {
            ++timersLeftOut_;
            continue;
        }
        ++timersRead_;
        const std::int64_t start = timeOfDay(startHour, startMinute);
        const std::int64_t end = timeOfDay(endHour, endMinute);
        const int svcType = (r[16] & 0x0F) == 0 ? 1 : 0;
        const std::int64_t position = get16(r + 10);

        timers.append();
        dm_->AlarmTableSTime->setValue(start);
        dm_->AlarmTableETime->setValue(end);
        dm_->AlarmTableLongTime->setValue(end > start ? end - start
                                                      : end - start + kMillisecondsPerDay);
        dm_->AlarmTableSDate->setValue(static_cast<std::int64_t>(date) - kMjdOfDayZero);
        dm_->AlarmTablealarmType->setValue(r[17]);
        dm_->AlarmTablealarmMode->setValue(r[16] >> 4);
        dm_->AlarmTablealarmSvcType->setValue(svcType);
        // The service of that type numbered position + 1; services are
        // numbered in reading order, so the codes read give it directly.
        const std::vector<std::int64_t>& codes = serviceCodes_[svcType];
        if (static_cast<std::size_t>(position) < codes.size()) {
            dm_->AlarmTableSvcIdx->setValue(codes[static_cast<std::size_t>(position)]);
        } else {
            // Not 0, which would tie the timer to the first service.
            dm_->AlarmTableSvcIdx->clear();
            noService.add("Section timers, record " + std::to_string(i) + ": " +
                          (svcType ? "TV" : "radio") + " service " + std::to_string(position + 1) +
                          " is not in the file; the timer has no channel.");
        }
        dm_->AlarmTablealarmDays->setValue(r[18]);
        timers.post();
    }
    return true;
}

bool CFdu::WriteTimers(std::size_t position) {
    Table& timers = dm_->AlarmTable;
    const std::size_t count = static_cast<std::size_t>(timers.totalCount());
    if (count > 0xFFFF) {
        saveError_ = "Cannot save: AlarmTable holds " + groupedNumber(count) +
                     " timers; an FDU file holds at most 65,535.";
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
        const std::int64_t start = wrapTimeOfDay(row[*dm_->AlarmTableSTime].asInteger());
        const std::int64_t end = wrapTimeOfDay(row[*dm_->AlarmTableETime].asInteger());
        const std::int64_t startDate = row[*dm_->AlarmTableSDate].asInteger() + kMjdOfDayZero;
        r[0] = static_cast<std::uint8_t>(start / 60000 % 60);
        r[1] = static_cast<std::uint8_t>(start / 3600000);
        put16(r + 2, static_cast<std::uint16_t>(startDate));
        r[4] = static_cast<std::uint8_t>(end / 60000 % 60);
        r[5] = static_cast<std::uint8_t>(end / 3600000);
        put16(r + 6, static_cast<std::uint16_t>(startDate + (start > end ? 1 : 0)));
        put16(r + 8, 0x00FF);
        r[19] = 1;

        const Value svcIdx = row[*dm_->AlarmTableSvcIdx];
        const ServicePlace* place =
            svcIdx.isNull() ? nullptr : servicePlaces_.find(svcIdx.asInteger());
        if (place && place->written) {
            put16(r + 10, place->position);
            r[16] = static_cast<std::uint8_t>(
                ((row[*dm_->AlarmTablealarmMode].asInteger() & 0x0F) << 4) |
                (place->radio ? 1 : 0));
        } else {
            // A timer whose service is gone is written switched off, on TV service 1.
            put16(r + 10, 0);
            r[16] = 0;
        }
        r[17] = static_cast<std::uint8_t>(row[*dm_->AlarmTablealarmType].asInteger());
        r[18] = static_cast<std::uint8_t>(row[*dm_->AlarmTablealarmDays].asInteger());
    }
    return true;
}

}  // namespace mivora
