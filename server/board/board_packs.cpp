// The level packs the board was given.
#include "board_packs.h"

#include "io/sha256.h"
#include "pack/pack_tool.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace BoardPacks {

namespace {

// Turns a pack file into a database entry with its levels, and later turns a stored entry back
// into files on disk. add checks the file, hashes its archive and stores it, using none of the
// state here. files and removeFiles share the scratch folder and the map of unpacked packs, and
// both hold the mutex throughout, so one thread unpacks while others wait.
std::mutex unpacking;
std::string scratch;                        // this process's folder of unpacked packs
std::map<std::string, std::string> folders; // by the pack file's SHA-256

bool makeScratch(std::string& why) {
    if (!scratch.empty()) return true;
    const char* base = std::getenv("TMPDIR");
    std::string name = std::string(base && *base ? base : "/tmp") + "/zyndrax-board-XXXXXX";
    // mkdtemp writes the real name over the six X's in place, so scratch is set only once it has
    // succeeded.
    if (!mkdtemp(name.data())) return why = "no scratch folder can be made for packs", false;
    scratch = name;
    return true;
}

std::vector<Store::Level> levelsOf(const Pack::Contents& pack) {
    std::vector<Store::Level> levels;
    // find must succeed for each level from 1 to levelCount, so this is for a pack that has passed
    // the check.
    for (int level = 1; level <= pack.levelCount; level++)
        levels.push_back(
            Store::levelOf(pack.find(Pack::levelName(level))->bytes, level, pack.info.id));
    return levels;
}

} // namespace

bool add(Db::Connection& c, const std::string& file, long long now, Added& added,
         std::string& why) {
    Pack::Contents pack;
    if (!PackTool::checked(file, pack, why)) return false;
    if (pack.info.id == "shipped") return why = "its id names the game's own levels", false;
    Store::PackEntry entry{
        "",  pack.info.id,       pack.info.title, pack.info.version, pack.levelCount,
        now, Pack::archive(pack)};
    // The hash is taken over the bytes that are stored, so they must be filled in first.
    entry.sha = hexOf(sha256(entry.bytes));
    added.info = pack.info;
    added.levels = pack.levelCount;
    return Store::addPack(c, entry, levelsOf(pack), added.kept, why);
}

std::string files(const Store::PackEntry& pack, std::string& why) {
    std::lock_guard<std::mutex> lock(unpacking);
    auto found = folders.find(pack.sha);
    if (found != folders.end()) return found->second;
    Pack::Contents contents;
    if (!makeScratch(why) || !Pack::read(pack.bytes, contents, why)) return {};
    std::string folder = scratch + "/" + pack.sha.substr(0, 16);
    std::error_code error;
    fs::remove_all(folder, error);
    if (!Pack::unpack(contents, folder, why)) return fs::remove_all(folder, error), "";
    // Recorded only after a full unpack, so a pack that failed is tried again at the next call.
    return folders[pack.sha] = folder;
}

void removeFiles() {
    std::lock_guard<std::mutex> lock(unpacking);
    std::error_code error;
    if (!scratch.empty()) fs::remove_all(scratch, error);
    scratch.clear();
    folders.clear();
}

} // namespace BoardPacks
