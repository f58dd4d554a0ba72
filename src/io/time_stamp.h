// The local time, and stamps of it for file names that sort by time.
#pragma once

#include <string>

struct ClockTime {
    int year, month, day, hour, minute, second, millisecond;
};

// The local time now.
ClockTime localTimeNow();
// YYYYMMDD-HHMMSS-mmm.
std::string timeStamp(const ClockTime& time);
