#pragma once

#include "database/TDM_V2x.h"

namespace mivora {

// The timer page: adding a timer, switching the current one off, its weekday boxes.
class TimerCommands {
public:
    explicit TimerCommands(TDM_V2x& dm) : dm_(dm) {}

    void TBXItem20Click();                            // add timer
    void TBXItem21Click();                            // switch the current timer off
    void DBCheckBoxEh_1Click(int day, bool checked);  // day 1 (Monday) to 7

private:
    TDM_V2x& dm_;
};

}  // namespace mivora
