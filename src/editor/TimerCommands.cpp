// The timer page: adding a timer, switching one off, the weekday boxes.
#include "editor/TimerCommands.h"

namespace mivora {

void TimerCommands::TBXItem20Click() {
    CommandScope command(dm_.journal(), "Add timer");
    dm_.AlarmTable.append();
    dm_.AlarmTable.post();
}

void TimerCommands::TBXItem21Click() {
    Table& timers = dm_.AlarmTable;
    if (!timers.hasCurrent())
        return;  // editing an empty table would start a new timer
    CommandScope command(dm_.journal(), "Switch timer off");
    timers.edit();
    dm_.AlarmTablealarmMode->setValue(0);
    timers.post();
}

void TimerCommands::DBCheckBoxEh_1Click(int day, bool checked) {
    Table& timers = dm_.AlarmTable;
    if (day < 1 || day > 7 || !timers.hasCurrent())
        return;
    const std::int64_t days = dm_.AlarmTablealarmDays->asInteger();
    const std::uint16_t old = static_cast<std::uint16_t>(days);
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << day);
    const auto updated = static_cast<std::uint16_t>(checked ? old | bit : old & ~bit);
    // Filling the boxes from the scroll rule reports clicks too; they find
    // the bit already as the box shows it.
    if (updated == days)
        return;
    CommandScope command(dm_.journal(), "Set weekday");
    timers.edit();
    dm_.AlarmTablealarmDays->setValue(updated);
    timers.post();
}

}  // namespace mivora
