#pragma once

#include <cstdint>
#include <string>

namespace mivora {

// Time fields hold milliseconds since midnight; date fields hold days since
// 1 January 1970 (negative before).
constexpr std::int64_t kMillisecondsPerDay = 24LL * 60 * 60 * 1000;

constexpr std::int64_t timeOfDay(int hours, int minutes, int seconds = 0, int milliseconds = 0) {
    return ((hours * 60LL + minutes) * 60 + seconds) * 1000 + milliseconds;
}

// Wraps a time into one day: 23:30 + 1:00 is 0:30.
constexpr std::int64_t wrapTimeOfDay(std::int64_t ms) {
    const std::int64_t r = ms % kMillisecondsPerDay;
    return r < 0 ? r + kMillisecondsPerDay : r;
}

std::int64_t dayNumber(int year, unsigned month, unsigned day);
void civilDate(std::int64_t dayNumber, int& year, unsigned& month, unsigned& day);

// "HH:MM:SS" and "YYYY-MM-DD", the forms of the JSON dump.
std::string formatTime(std::int64_t ms);
std::string formatDate(std::int64_t dayNumber);
// "H:MM" and "dd/mm/yy", the forms the grids show; a whole day shows as 0:00.
std::string formatGridTime(std::int64_t ms);
std::string formatGridDate(std::int64_t dayNumber);

struct LocalNow {
    std::int64_t timeOfDay;  // ms since midnight
    std::int64_t today;      // day number
};
LocalNow localNow();

}  // namespace mivora
