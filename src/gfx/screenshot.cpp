// Screenshots.
#include "screenshot.h"

#include "io/files.h"
#include "io/paths.h"
#include "io/time_stamp.h"
#include "png.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

std::string saveScreenshot(const Image& picture, const ClockTime& time, std::string& why) {
    if (picture.empty()) return why = "there is no picture", std::string{};
    std::string folder = Paths::screenshotsFolder();
    struct stat st;
    // A folder that is already there is fine, but EEXIST also comes when a plain file has that
    // name, so the stat below must tell them apart.
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return why = std::strerror(errno), "";
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return why = "it is not a folder", std::string{};
    std::string path =
        createNumberedFile(folder + "/zyndrax-" + timeStamp(time), ".png", encodePng(picture));
    // errno is read straight after the failed call, before another library call can change it.
    if (path.empty())
        why = errno == EEXIST ? "every name of this moment is taken" : std::strerror(errno);
    return path;
}
