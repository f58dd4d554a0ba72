// The board's times.
#include "times.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Times {

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The division drops the milliseconds for the calendar fields and the remainder puts them back:
// 1500 gives 1970-01-01T00:00:01.500Z.
std::string iso(long long ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm t{};
    // Fills a struct of this call's own, so threads share no buffer.
    gmtime_r(&seconds, &t);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

} // namespace Times
