// Rules that keep a timer row consistent while it is edited.
#include "database/TDM_V2x.h"

namespace mivora {

// Fills in a timer row's dependent values: the weekday text from the day bits, the end time from
// start and length, and the defaults of a new row. Bits 1 to 7 of the day mask stand for Monday to
// Sunday, and the text and the window's check boxes both read them that way.
const TDM_V2x::WeekdayNames& TDM_V2x::builtInWeekdayNames() {
    static const WeekdayNames kNames{"Mo.", "Tu.", "We.", "Th.", "Fr.", "Sa.", "Su."};
    return kNames;
}

// A mask of 6 has bits 1 and 2 set and gives "Mo.Tu." with the built-in names; bit 0 is ignored.
std::string TDM_V2x::weekdayNames(std::int64_t alarmDays, const WeekdayNames& names) {
    std::string text;
    for (int bit = 1; bit <= 7; ++bit)
        if (alarmDays & (1LL << bit))
            text += names[static_cast<std::size_t>(bit - 1)];
    return text;
}

void TDM_V2x::AlarmTableCalcFields(CalcRecord& record) {
    record.set(*AlarmTablealarmDaysName, AlarmTableCalcField(record, *AlarmTablealarmDaysName));
}

Value TDM_V2x::AlarmTableCalcField(const CalcRecord& record, const Field& field) const {
    if (&field != AlarmTablealarmDaysName)
        return {};
    return weekdayNames(record.get(*AlarmTablealarmDays).asInteger(), weekdayNames_);
}

void TDM_V2x::AlarmTableLongTimeChange(Field&) {
    // A field without a value counts as 0:00.
    const std::int64_t start = AlarmTableSTime->asInteger();
    const std::int64_t length = AlarmTableLongTime->asInteger();
    // 22:00 plus 3:00 is 25:00, stored as 1:00, so an end below the start means the next day.
    AlarmTableETime->setValue(wrapTimeOfDay(start + length));
}

void TDM_V2x::AlarmTableAfterInsert(Table&) {
    const LocalNow now = clock_();
    AlarmTableSTime->setValue(now.timeOfDay);
    AlarmTableLongTime->setValue(timeOfDay(1, 0));
    AlarmTableSDate->setValue(now.today);
    AlarmTablealarmDays->setValue(0);
    AlarmTablealarmType->setValue(1);
    AlarmTablealarmMode->setValue(1);
    AlarmTableSvcIdx->setValue(0);
}

void TDM_V2x::AlarmTableAfterScroll(Table&) {
    if (!windowFields_ || !windowFields_->isWeekdayPanelVisible())
        return;
    const std::int64_t days = AlarmTablealarmDays->asInteger();
    for (int bit = 1; bit <= 7; ++bit)
        windowFields_->setWeekdayBoxChecked(bit, (days & (1LL << bit)) != 0);
}

}  // namespace mivora
