/*
 * Checks the rules that fill in a timer record: defaults, the end time, weekday names and the
 * weekday boxes. The data module takes its current time and its boxes from fakes owned by the
 * fixture, so results do not depend on the real clock.
 */
#include "DatabaseTestSupport.h"
#include "database/TimeValues.h"

#include <gtest/gtest.h>

using namespace mivora;
using namespace mivora::testing;

namespace {

class Timers : public ::testing::Test {
protected:
    Timers() {
        dm.DataModuleCreate();
        dm.setWindowFields(&window);
        dm.setClock([this] { return now; });
    }
    void addTimer(std::int64_t days) {
        dm.AlarmTable.append();
        dm.AlarmTablealarmDays->setValue(days);
        dm.AlarmTable.post();
    }
    TDM_V2x dm;
    FakeWindowFields window;
    // Late in the evening on purpose, so that a default timer of one hour runs past midnight.
    LocalNow now{timeOfDay(23, 40, 17), dayNumber(2026, 12, 20)};
};

TEST(WeekdayNames, FromTheDayBits) {
    // Bits 1 to 7 stand for Monday to Sunday; 2 | 8 | 32 gives Mo, We and Fr. Bits 0 and 8 name no
    // day.
    const std::pair<int, const char*> cases[] = {
        {2, "Mo."}, {254, "Mo.Tu.We.Th.Fr.Sa.Su."}, {1, ""},
        {0, ""},    {2 | 8 | 32, "Mo.We.Fr."},      {256, ""},
    };
    for (const auto& [days, text] : cases)
        EXPECT_EQ(TDM_V2x::weekdayNames(days), text) << days;
}

TEST_F(Timers, NewTimerDefaultsEndPastMidnight) {
    addTimer(0);
    EXPECT_EQ(dm.AlarmTableSTime->asInteger(), timeOfDay(23, 40, 17));
    EXPECT_EQ(dm.AlarmTableLongTime->asInteger(), timeOfDay(1, 0));
    // 23:40:17 plus 1:00 wraps to 0:40:17, and the grid format leaves out the seconds.
    EXPECT_EQ(formatGridTime(dm.AlarmTableETime->asInteger()), "0:40");
    EXPECT_EQ(formatDate(dm.AlarmTableSDate->asInteger()), "2026-12-20");
    EXPECT_EQ(dm.AlarmTablealarmType->asInteger(), 1);
    EXPECT_EQ(dm.AlarmTablealarmMode->asInteger(), 1);
    EXPECT_EQ(dm.AlarmTableSvcIdx->asInteger(), 0);
    EXPECT_TRUE(dm.AlarmTablealarmSvcType->isNull());
    EXPECT_EQ(dm.AlarmTablealarmDaysName->asText(), "");
}

TEST_F(Timers, EndTimeFollowsStartAndDuration) {
    dm.AlarmTable.append();
    dm.AlarmTableSTime->clear();
    dm.AlarmTableLongTime->clear();
    dm.AlarmTableSTime->setValue(timeOfDay(22, 0));
    EXPECT_EQ(dm.AlarmTableETime->asInteger(), timeOfDay(22, 0))
        << "a missing duration counts as 0:00";
    dm.AlarmTableLongTime->setValue(timeOfDay(2, 15));
    // 22:00 plus 2:15 is 24:15, which wraps to 0:15.
    EXPECT_EQ(dm.AlarmTableETime->asInteger(), timeOfDay(0, 15));
    dm.AlarmTableETime->setValue(timeOfDay(5, 0));
    EXPECT_EQ(dm.AlarmTableSTime->asInteger(), timeOfDay(22, 0)) << "the end time runs no rule";
    dm.AlarmTable.post();
}

TEST_F(Timers, WeekdayBoxesFollowTheCurrentTimerWhileThePanelIsShown) {
    addTimer(2 | 32);  // Monday, Friday
    addTimer(0);
    dm.AlarmTable.first();
    EXPECT_TRUE(window.boxes[1]);
    EXPECT_TRUE(window.boxes[5]);
    EXPECT_FALSE(window.boxes[3]);
    dm.setModified(false);
    dm.AlarmTable.next();
    EXPECT_FALSE(window.boxes[1]);
    EXPECT_FALSE(window.boxes[5]);
    // Filling the boxes from the record must not count as a user's change.
    EXPECT_FALSE(dm.isModified());

    window.weekdayPanelVisible = false;
    dm.AlarmTable.first();
    EXPECT_FALSE(window.boxes[1]) << "hidden panel keeps what it showed";
}

}  // namespace
