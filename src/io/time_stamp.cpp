// The local time.
#include "time_stamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>

// Reads the system clock once, so that the seconds and the milliseconds come from the same
// instant, and turns such broken-down times into text of fixed width.
ClockTime localTimeNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            ms};
}

std::string timeStamp(const ClockTime& t) {
    char text[32];
    // The remainders hold each field to its width: non-negative values give 19 characters, and the
    // year 12024 prints as 2024.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", t.year % 10000,
                  t.month % 100, t.day % 100, t.hour % 100, t.minute % 100, t.second % 100,
                  t.millisecond % 1000);
    return text;
}
