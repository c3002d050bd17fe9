#pragma once

#include "database/TDM_V2x.h"

#include <cstddef>
#include <vector>

namespace mivora {

// Timers whose channel a delete takes away: switched off in the same step and counted
// in the delete's notice.
class TimerChannels {
public:
    explicit TimerChannels(TDM_V2x& dm) : dm_(dm) {}

    // The timers whose channel exists, taken before a delete.
    std::vector<RowId> timersWithChannel() const;
    // Those of the timers whose channel is gone now are switched off and counted.
    void switchOffTimersWithoutChannel(const std::vector<RowId>& timers);
    // The timers counted since the last call (for the notice of the step completed).
    std::size_t takeTimersLeftWithoutChannel();

private:
    TDM_V2x& dm_;
    std::size_t timersLeftWithoutChannel_ = 0;  // by the command being recorded
};

}  // namespace mivora
