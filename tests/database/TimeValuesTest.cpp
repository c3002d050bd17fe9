/*
 * Checks the text form of times given in milliseconds and of dates given as day numbers, where day
 * 0 is 1970-01-01.
 */
#include "database/TimeValues.h"

#include <gtest/gtest.h>

using namespace mivora;

// Times wrap into one day; dates keep four-digit years and show any other year whole.
TEST(TimeValues, TimesAndDatesFormatAsTheDumpWritesThem) {
    // A negative time counts back from midnight, and 90061000 is one day plus 3661 seconds, hence
    // 01:01:01. Milliseconds are dropped, not rounded.
    const std::pair<std::int64_t, const char*> times[] = {
        {0, "00:00:00"},     {999, "00:00:00"},      {86399999, "23:59:59"},
        {-1000, "23:59:59"}, {90061000, "01:01:01"}, {45296000, "12:34:56"},
    };
    for (const auto& [ms, text] : times)
        EXPECT_EQ(formatTime(ms), text) << ms;
    const std::pair<std::int64_t, const char*> dates[] = {
        {0, "1970-01-01"},
        {dayNumber(2026, 12, 21), "2026-12-21"},
        {dayNumber(1, 2, 3), "0001-02-03"},
        {dayNumber(9999, 12, 31), "9999-12-31"},
        {dayNumber(10000, 1, 1), "10000-01-01"},
    };
    for (const auto& [day, text] : dates)
        EXPECT_EQ(formatDate(day), text) << day;
}
