// What start-up checks in the working directory.
#include "start_checks.h"

#include "io/files.h"
#include "io/paths.h"
#include "progress.h"
#include "scores/high_scores.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* contentFolders[] = {"data/gfx", "data/sound", "data/levels"};

bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string workingDirectory() {
    char path[4096];
    return getcwd(path, sizeof path) ? path : ".";
}

} // namespace

void reportMissingContent() {
    std::string missing;
    for (const char* folder : contentFolders)
        if (!isFolder(Paths::content(folder)))
            missing += (missing.empty() ? "" : ", ") + Paths::content(folder);
    if (missing.empty()) return;
    std::fprintf(stderr, "zyndrax: %s not found in %s: the game goes on without them\n",
                 missing.c_str(), workingDirectory().c_str());
}

// Every file the game writes is written through a temporary file of its own:
// the progress, the high scores, the settings, the replays and screenshots.
void removeStaleSaves() {
    removeStaleTemporaries(Paths::progressFile());
    removeStaleTemporaries(Paths::highScoresFile());
    removeStaleTemporaries(Paths::settingsFile());
    for (const std::string& folder :
         {Paths::replaysFolder(), Paths::replaysFolder() + "/best", Paths::screenshotsFolder()})
        removeStaleTemporariesIn(folder);
}
