// Screenshots.
#include "screenshot.h"

#include "io/files.h"
#include "io/paths.h"
#include "io/time_stamp.h"
#include "png.h"

#include <cerrno>
#include <sys/stat.h>

std::string saveScreenshot(const Image& picture, const ClockTime& time) {
    if (picture.empty()) return {};
    std::string folder = Paths::screenshotsFolder();
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return {};
    return createNumberedFile(folder + "/zyndrax-" + timeStamp(time), ".png", encodePng(picture));
}
