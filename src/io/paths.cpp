// Where the game's files are.
#include "paths.h"

#include "files.h"

#include <cstdlib>
#include <sys/stat.h>

namespace Paths {

namespace {

constexpr std::string_view shippedContent = "data/";

std::string contentPlace, savePlace, packFileFolder, packSaveFolder;
bool savesOn = true;

// A file of the save folder, or its usual place.
std::string saved(const char* name, const char* usual) {
    return savePlace.empty() ? std::string(usual) : savePlace + "/" + name;
}

// A file of the pack's saves when a pack is in force, else of the save folder.
std::string playSaved(const char* name, const char* usual) {
    return packSaveFolder.empty() ? saved(name, usual) : packSaveFolder + "/" + name;
}

std::string inContentFolder(std::string_view path) {
    if (contentPlace.empty() || !path.starts_with(shippedContent)) return std::string(path);
    return contentPlace + "/" + std::string(path.substr(shippedContent.size()));
}

// The path in the pack's folder, or "" for a path outside the content or no pack.
std::string inPack(std::string_view path) {
    if (packFileFolder.empty() || !path.starts_with(shippedContent)) return "";
    return packFileFolder + "/" + std::string(path.substr(shippedContent.size()));
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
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

void setPack(const std::string& files, const std::string& saves) {
    packFileFolder = files;
    packSaveFolder = saves;
}

std::string packFiles() {
    return packFileFolder;
}

std::string packSaves() {
    return packSaveFolder;
}

void reset() {
    contentPlace.clear();
    savePlace.clear();
    setPack("", "");
    savesOn = true;
}

std::string content(std::string_view path) {
    // A pack's levels are its own: none of the content's shows through.
    std::string mine = inPack(path);
    if (!mine.empty() && (path.starts_with("data/levels") || exists(mine))) return mine;
    return inContentFolder(path);
}

std::string listedContent(std::string_view folder, std::string_view name,
                          const std::string& extension) {
    std::string mine = inPack(folder);
    if (!mine.empty() && exists(mine + "/" + std::string(name) + extension))
        return listedFile(mine, name, extension);
    return listedFile(inContentFolder(folder), name, extension);
}

std::string packsFolder() {
    return saved("packs", "packs");
}

std::string progressFile() {
    return playSaved("progress.dat", "data/progress.dat");
}

std::string ownProgressFile() {
    return saved("progress.dat", "data/progress.dat");
}

std::string highScoresFile() {
    return playSaved("highscores.dat", "data/highscores.dat");
}

std::string settingsFile() {
    const char* named = std::getenv("ZYNDRAX_SETTINGS");
    if (savePlace.empty() && named && *named) return named;
    return saved("settings.ini", "settings.ini");
}

std::string screenshotsFolder() {
    return saved("screenshots", "screenshots");
}

std::string replaysFolder() {
    return playSaved("replays", "replays");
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
