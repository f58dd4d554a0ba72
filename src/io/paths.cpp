// Where the game's files are.
#include "paths.h"

#include <cstdlib>

namespace Paths {

namespace {

constexpr std::string_view shippedContent = "data/";

std::string contentFolder, saveFolder;

// A file of the save folder, or its usual place.
std::string saved(const char* name, const char* usual) {
    return saveFolder.empty() ? std::string(usual) : saveFolder + "/" + name;
}

} // namespace

void setContentFolder(const std::string& folder) {
    contentFolder = folder;
}

void setSaveFolder(const std::string& folder) {
    saveFolder = folder;
}

void reset() {
    contentFolder.clear();
    saveFolder.clear();
}

std::string content(std::string_view path) {
    if (contentFolder.empty() || !path.starts_with(shippedContent)) return std::string(path);
    return contentFolder + "/" + std::string(path.substr(shippedContent.size()));
}

std::string progressFile() {
    return saved("progress.dat", "data/progress.dat");
}

std::string highScoresFile() {
    return saved("highscores.dat", "data/highscores.dat");
}

std::string settingsFile() {
    const char* named = std::getenv("ZYNDRAX_SETTINGS");
    if (saveFolder.empty() && named && *named) return named;
    return saved("settings.ini", "settings.ini");
}

std::string screenshotsFolder() {
    return saved("screenshots", "screenshots");
}

std::string replaysFolder() {
    return saved("replays", "replays");
}

std::string levelsFolder() {
    return saved("levels", "levels");
}

} // namespace Paths
