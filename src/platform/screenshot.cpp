// Screenshots.
#include "screenshot.h"

#include "files.h"
#include "png.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace {

// Saves a picture as a PNG file named after a given time, in a folder under the working directory.
// saveScreenshot builds the base name with stem and tries numbered variants until one can be
// created; it returns the path, or an empty string on failure.
constexpr char folder[] = "screenshots";
// Enough for every shot taken within one millisecond.
constexpr int namesTried = 100;

std::string stem(const ClockTime& t) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/zyndrax-%04d%02d%02d-%02d%02d%02d-%03d", folder, t.year,
                  t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
    return name;
}

} // namespace

ClockTime localTimeNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same clock reading as the seconds, so both describe one instant.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            ms};
}

std::string saveScreenshot(const Image& picture, const ClockTime& time) {
    if (picture.empty()) return {};
    if (mkdir(folder, 0777) != 0 && errno != EEXIST) return {};
    std::string png = encodePng(picture);
    std::string base = stem(time);
    for (int n = 1; n <= namesTried; n++) {
        // The first try has no number; later ones end in -2, -3 and so on up to -100.
        std::string path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        if (createFile(path, png)) return path;
        // Only a name already taken is worth another try.
        if (errno != EEXIST) return {};
    }
    return {};
}
