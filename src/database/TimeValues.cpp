/*
 * Converts between calendar dates, day counts and clock times, and writes them out as text. Date
 * formatting first turns the day count into year, month and day through civilDate. Time formatting
 * first wraps the value into one day, so a sum that runs past midnight still prints as a clock
 * time.
 */
#include "database/TimeValues.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace mivora {

using namespace std::chrono;

std::int64_t dayNumber(int y, unsigned m, unsigned d) {
    return sys_days(year(y) / month(m) / day(d)).time_since_epoch().count();
}

void civilDate(std::int64_t n, int& y, unsigned& m, unsigned& d) {
    const year_month_day ymd{sys_days(days(n))};
    y = static_cast<int>(ymd.year());
    m = static_cast<unsigned>(ymd.month());
    d = static_cast<unsigned>(ymd.day());
}

namespace {

// Written digit by digit: a dump formats these for every timer.
void putTwoDigits(char* at, unsigned value) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string formatTime(std::int64_t ms) {
    // 90,000,000 ms wraps to 3,600,000 and prints 01:00:00. The wrap also makes a negative time
    // non-negative before the unsigned cast.
    const auto t = static_cast<unsigned>(wrapTimeOfDay(ms) / 1000);
    std::string text = "00:00:00";
    putTwoDigits(&text[0], t / 3600);
    putTwoDigits(&text[3], t / 60 % 60);
    putTwoDigits(&text[6], t % 60);
    return text;
}

std::string formatDate(std::int64_t n) {
    int y;
    unsigned m, d;
    civilDate(n, y, m, d);
    // The fixed template below has room for four year digits and no sign.
    if (y < 0 || y > 9999) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
        return buf;
    }
    std::string text = "0000-00-00";
    putTwoDigits(&text[0], static_cast<unsigned>(y) / 100);
    putTwoDigits(&text[2], static_cast<unsigned>(y) % 100);
    putTwoDigits(&text[5], m);
    putTwoDigits(&text[8], d);
    return text;
}

std::string formatGridTime(std::int64_t ms) {
    const std::int64_t minutes = wrapTimeOfDay(ms) / 60000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return buf;
}

std::string formatGridDate(std::int64_t n) {
    int y;
    unsigned m, d;
    civilDate(n, y, m, d);
    char buf[24];
    // The remainder of a negative year is negative, hence the added 100: year -1 shows as 99.
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02d", d, m, ((y % 100) + 100) % 100);
    return buf;
}

LocalNow localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Both values come from one clock reading, so they agree around midnight.
    return {timeOfDay(local.tm_hour, local.tm_min, local.tm_sec),
            dayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday))};
}

}  // namespace mivora
