// Timers whose channel a delete takes away: switched off in the same step and counted
// in the delete's notice.
#include "editor/TimerChannels.h"

#include <utility>

namespace mivora {

std::vector<RowId> TimerChannels::timersWithChannel() const {
    std::vector<RowId> timers;
    const Table& services = dm_.ServiceTable;
    for (const RowId row : dm_.AlarmTable.rows()) {
        const Value service = dm_.AlarmTable.storedValue(row, *dm_.AlarmTableSvcIdx);
        if (!service.isNull() && services.containsCode(service.asInteger()))
            timers.push_back(row);
    }
    return timers;
}

void TimerChannels::switchOffTimersWithoutChannel(const std::vector<RowId>& timers) {
    Table& alarms = dm_.AlarmTable;
    const Field& mode = *dm_.AlarmTablealarmMode;
    for (const RowId row : timers) {
        const Value service = alarms.storedValue(row, *dm_.AlarmTableSvcIdx);
        if (service.isNull() || dm_.ServiceTable.containsCode(service.asInteger()))
            continue;
        ++timersLeftWithoutChannel_;
        // Off, as "Switch timer off" leaves it: the receiver would record nothing useful.
        const Value code = alarms.storedValue(row, *dm_.AlarmTableCode);
        if (!code.isNull() && alarms.storedValue(row, mode) != Value(0))
            alarms.setValueOf(alarms.rowIdByCode(code.asInteger()), mode, 0);
    }
}

std::size_t TimerChannels::takeTimersLeftWithoutChannel() {
    return std::exchange(timersLeftWithoutChannel_, 0);
}

}  // namespace mivora
