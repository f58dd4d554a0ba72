// Where the game's files are.
#include "paths.h"

#include <cstdlib>

namespace Paths {

namespace {

// Two folder overrides and one flag, shared by the whole process, decide where things go; an empty
// override means the usual place. The setters only store, and each path is built anew when asked
// for, so a changed folder affects only the paths asked for afterwards.
constexpr std::string_view shippedContent = "data/";

std::string contentPlace, savePlace;
bool savesOn = true;

// A file of the save folder, or its usual place.
std::string saved(const char* name, const char* usual) {
    return savePlace.empty() ? std::string(usual) : savePlace + "/" + name;
}

} // namespace

void setContentFolder(const std::string& folder) {
    contentPlace = folder;
}

const std::string& contentFolder() {
    return contentPlace;
}

void setSaveFolder(const std::string& folder) {
    savePlace = folder;
}

void reset() {
    contentPlace.clear();
    savePlace.clear();
    savesOn = true;
}

std::string content(std::string_view path) {
    // The prefix test takes the slash too: with the content folder "pack", data/a/b.png becomes
    // pack/a/b.png, while database/x stays as it is.
    if (contentPlace.empty() || !path.starts_with(shippedContent)) return std::string(path);
    return contentPlace + "/" + std::string(path.substr(shippedContent.size()));
}

std::string progressFile() {
    return saved("progress.dat", "data/progress.dat");
}

std::string highScoresFile() {
    return saved("highscores.dat", "data/highscores.dat");
}

std::string settingsFile() {
    const char* named = std::getenv("ZYNDRAX_SETTINGS");
    // A save folder outranks the variable, and a variable set to nothing counts as unset. The null
    // test must come before *named.
    if (savePlace.empty() && named && *named) return named;
    return saved("settings.ini", "settings.ini");
}

std::string screenshotsFolder() {
    return saved("screenshots", "screenshots");
}

std::string replaysFolder() {
    return saved("replays", "replays");
}

std::string boardTokenFile() {
    return saved("board-token", "data/board-token");
}

std::string levelsFolder() {
    return saved("levels", "levels");
}

std::string saveLockFile() {
    return saved(".zyndrax.lock", "data/.zyndrax.lock");
}

void setSaving(bool on) {
    savesOn = on;
}

bool saving() {
    return savesOn;
}

} // namespace Paths
