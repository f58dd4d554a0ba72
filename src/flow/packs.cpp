// The installed level packs.
#include "packs.h"

#include "audio/sound.h"
#include "entities/player.h"
#include "frame.h"
#include "io/files.h"
#include "io/paths.h"
#include "level/level_lines.h"
#include "level/level_lint.h"
#include "level/loader.h"
#include "replay_files.h"
#include "version.h"
#include "world/pictures.h"
#include "world/world.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Packs {

namespace {

// Both stems start with a dot, and installed and find pass over names that do. A folder half
// unpacked or half deleted is therefore never taken for a pack.
constexpr const char* currentName = "current";
constexpr const char* incomingStem = ".incoming-";
constexpr const char* removedStem = ".removed-";

// Set only by use, and empty while the game's own levels are in force.
std::string packInUse;

// Returns false so that a check can set its reason and leave in one statement, or stand after ||
// as in makeFolder.
bool fail(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

// Joins the names without looking at the id; find tests an id before it comes here.
std::string homeOf(const std::string& id) {
    return Paths::packsFolder() + "/" + id;
}

// The number N of the folder vN that a pack's "current" names, or 0.
int currentVersion(const std::string& home) {
    std::string text, why;
    // A file that can't be read counts as no version, the same as one with wrong text. Versions
    // begin at 1, so 0 is free to mean none.
    if (!readFile(home + "/" + currentName, text, FileKind::packInfo, why)) return 0;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Allows a v and one to nine digits. Nine digits are at most 999999999, which fits an int, so
    // stoi below can't throw. "v12" with a line end gives 12.
    if (text.size() < 2 || text.size() > 10 || text[0] != 'v' ||
        text.find_first_not_of("0123456789", 1) != std::string::npos)
        return 0;
    return std::stoi(text.substr(1));
}

std::string versionFolder(const std::string& home, int version) {
    return home + "/v" + std::to_string(version);
}

// Counts from level 1 up to the first gap: with levels 1, 2 and 4 there the result is 2.
int countLevels(const std::string& files) {
    int n = 0;
    std::error_code error;
    while (n < Pack::levelLimit && fs::is_regular_file(files + "/" + Pack::levelName(n + 1), error))
        n++;
    return n;
}

// A pack folder whose "current" names a folder with its pack.ini.
bool readInstalled(const std::string& id, Installed& pack) {
    std::string home = homeOf(id), text, why;
    int version = currentVersion(home);
    if (version == 0) return false;
    pack.folder = home;
    pack.files = versionFolder(home, version);
    // The id in pack.ini must be the folder's name, so a folder that was renamed or copied is not
    // listed. On failure pack may be partly filled, and callers use it only after true.
    if (!readFile(pack.files + "/pack.ini", text, FileKind::packInfo, why) ||
        !Pack::readInfo(text, pack.info, why) || pack.info.id != id)
        return false;
    pack.levelCount = countLevels(pack.files);
    return pack.levelCount > 0;
}

// ---- proofs --------------------------------------------------------------------

// What checking proofs changes and puts back: the pictures in force and all
// that a level's load and play change.
struct Kept {
    World world;
    Progress progress;
};
// There is one slot, so a second InForce made while the first lives would overwrite what the first
// has to put back.
Kept kept;

// Loads from whatever Paths names at the time, so Paths::setPack has to come before it.
void loadPictures() {
    Pictures::freeAll();
    Pictures::loadAll();
}

// The texts finish a sentence that begins "it ends". stopped breaks out of the switch and shares
// the last return.
std::string ending(Replay::Outcome outcome) {
    switch (outcome) {
    case Replay::Outcome::destroyed:
        return "with the ship destroyed";
    case Replay::Outcome::quit:
        return "with the level left";
    case Replay::Outcome::complete:
        return "with the level complete";
    case Replay::Outcome::stopped:
        break;
    }
    return "before the level's end";
}

// Installing plays every proof: a stranger's pack must not keep the player
// waiting for hours. A proof longer than 40 minutes of play is refused unplayed.
constexpr int longestProof = 40 * 60 * 40;

// The recorded start as a game can start the level: its level, no assists,
// the grace counter and the score as play leaves them.
bool startsAsAGame(const Replay::Record& record, int level, const std::string& name,
                   std::string& why) {
    // Looks only at the record, so a proof that can't count is refused before anything is loaded
    // or played.
    const Replay::Start& s = record.start;
    if (s.level != level)
        return fail(why, name + " is a replay of level " + std::to_string(s.level));
    if (s.assists != 0) return fail(why, name + " was played with assists");
    if (s.graceFrames < 0 || s.graceFrames > Player::graceTime || s.totalScore < 0)
        return fail(why, name + " starts as no game can");
    if (s.levelSha == Sha256{})
        return fail(why, name + " is of replay format 1, which does not name its level's text");
    if (record.outcome != Replay::Outcome::complete)
        return fail(why, name + " does not complete level " + std::to_string(level) + ": it ends " +
                             ending(record.outcome));
    // The limit is 40 frames a second * 60 seconds * 40 minutes = 96000 frames; a proof of exactly
    // that length still passes.
    if (record.frames > longestProof)
        return fail(why, name + " is longer than a proof may be (" + std::to_string(longestProof) +
                             " frames, 40 minutes of play)");
    return true;
}

bool checkProof(const std::string& files, int level, std::string& why) {
    std::string name = Pack::proofName(level), error;
    Replay::Record record;
    if (!ReplayFiles::load(files + "/" + name, record, error))
        return fail(why, name + " cannot be read: " + error);
    if (!startsAsAGame(record, level, name, why)) return false;
    // Must come before startOfLevel below, which takes the text of the level just loaded.
    ReplayFiles::loadStart(record.start);
    Replay::Start here =
        Replay::startOfLevel(level, record.start.totalScore, LevelLoader::loadedText());
    // difference would not say which file is at fault, so the level's text is compared first, with
    // a reason of its own.
    if (here.levelSha != record.start.levelSha)
        return fail(why, name + " was made on another text of " + Pack::levelName(level));
    // The version is made equal before the comparison, so a proof made by another version of the
    // game is not refused for that alone.
    here.gameVersion = record.start.gameVersion;
    if (std::string differs = Replay::difference(record.start, here); !differs.empty())
        return fail(why, name + ": " + differs);
    Replay::Playback playback{record};
    // Frames are counted from 1 and compared after they are run. The first one that differs ends
    // the check, as all that follows would start from another state.
    for (int frame = 1; !playback.done(); frame++) {
        runFrame(playback.next());
        if (!playback.matches(frame))
            return fail(why,
                        name + " plays otherwise in this game from frame " + std::to_string(frame));
    }
    // The record's own outcome was tested earlier, but what counts is how the level ends when
    // played here.
    if (Replay::outcomeNow() == Replay::Outcome::complete) return true;
    return fail(why, name + " does not complete level " + std::to_string(level) +
                         " in this game: it ends " + ending(Replay::outcomeNow()));
}

// Lists the warnings; false with the first error.
bool lintLevel(const std::string& files, int level, std::vector<std::string>* warnings,
               std::string& why) {
    std::string name = Pack::levelName(level), text;
    readFile(files + "/" + name, text, FileKind::level);
    int more = 0;
    // The first error ends the check, while warnings found before it stay in the list. A finding
    // reads as name:line: message, and more counts the findings left out of the result.
    for (const LintFinding& f : lintLevelText(text, more)) {
        std::string finding = name + ":" + std::to_string(f.line) + ": " + f.message;
        if (f.error) return fail(why, finding);
        if (warnings) warnings->push_back(finding);
    }
    if (warnings && more > 0)
        warnings->push_back(name + ": " + std::to_string(more) + " more warnings are not shown");
    return true;
}

// Linting goes first, so a level with an error is refused without its proof being played.
bool checkLevel(const std::string& files, int level, std::vector<std::string>* warnings,
                std::string& why) {
    return lintLevel(files, level, warnings, why) && checkProof(files, level, why);
}

// ---- installing ----------------------------------------------------------------

bool makeFolder(const std::string& path, std::string& why) {
    std::error_code error;
    fs::create_directories(path, error);
    // A folder that is already there is no error, so this can be called whether or not it exists.
    return !error || fail(why, "cannot make " + path + ": " + error.message());
}

// The pack's folder: a real folder (made when missing), never a link.
bool homeFolder(const std::string& home, std::string& why) {
    std::error_code error;
    // symlink_status looks at the link itself, not at what it points to. A link to a folder is
    // thus not a directory here and is refused, even if its target is gone.
    fs::file_status status = fs::symlink_status(home, error);
    if (fs::exists(status) && !fs::is_directory(status))
        return fail(why, home + " is in the way: it is not a folder");
    return makeFolder(home, why);
}

// Names the checked files in "current" and removes the older ones.
bool putInPlace(const std::string& incoming, const std::string& id, std::string& why) {
    std::string home = homeOf(id);
    if (!homeFolder(home, why)) return false;
    // A pack not yet installed has version 0, so its first folder is v1; one at v3 gets v4 while
    // v3 stays in use.
    int old = currentVersion(home), next = old + 1;
    std::string target = versionFolder(home, next);
    std::error_code error;
    // An install that was cut short may have left a folder of this name, and a rename onto a
    // folder with files in it fails.
    fs::remove_all(target, error);
    fs::rename(incoming, target, error);
    if (error) return fail(why, "cannot move the pack to " + target + ": " + error.message());
    std::string cause;
    // This is the step that puts the new version in use. Until it succeeds "current" names the old
    // folder, whose files are untouched, so a stop at any point before it leaves the old pack
    // working.
    if (!replaceFile(home + "/" + currentName, "v" + std::to_string(next) + "\n", cause)) {
        fs::remove_all(target, error);
        return fail(why, "cannot write " + home + "/" + currentName + ": " + cause);
    }
    // The old files go last. If that fails the install still counts, and removeOldVersions takes
    // them away later.
    if (old > 0) fs::remove_all(versionFolder(home, old), error);
    return true;
}

bool unpackAndCheck(const Pack::Contents& pack, const std::string& incoming, std::string& why) {
    return Pack::unpack(pack, incoming, why) && check(incoming, pack.levelCount, why);
}

// Folders of a pack's home that "current" does not name.
void removeOldVersions(const std::string& home) {
    // When "current" can't be read the version is 0, and v1, v2 and the like all go, as none of
    // them is in use. The test takes any folder whose name starts with v, so saves kept beside
    // them must not be named that way.
    int version = currentVersion(home);
    std::error_code error;
    for (fs::directory_iterator it(home, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.size() > 1 && name[0] == 'v' && name != "v" + std::to_string(version) &&
            it->is_directory(error) && !it->is_symlink(error))
            fs::remove_all(it->path(), error);
    }
}

} // namespace

bool contentPresent(std::string& why) {
    const std::string& folder = Paths::contentFolder();
    std::string pictures = (folder.empty() ? "data" : folder) + "/gfx";
    std::error_code error;
    return fs::is_directory(pictures, error) ||
           fail(why, "the game's content is not there (no folder " + pictures +
                         "), and the proofs are played against it");
}

// The members take the old paths and level count before the body changes them; ::levelCount() is
// the global function, which the parameter hides. The saves folder is passed on unchanged, so only
// the files switch to the pack's.
InForce::InForce(const std::string& files, int levelCount)
    : savedFiles(Paths::packFiles()), savedSaves(Paths::packSaves()), savedLevels(::levelCount()) {
    kept.world = world;
    kept.progress = progress;
    Paths::setPack(files, savedSaves);
    setLevelCount(levelCount);
    loadPictures();
}

// The paths go back before the pictures, which are loaded through them. The world and the progress
// come last, over whatever loading and play left there.
InForce::~InForce() {
    Paths::setPack(savedFiles, savedSaves);
    setLevelCount(savedLevels);
    loadPictures();
    world = kept.world;
    progress = kept.progress;
}

bool check(const std::string& files, int levelCount, std::string& why,
           std::vector<std::string>* warnings) {
    if (!contentPresent(why)) return false;
    // inForce and unheard last until the return, so the game's own state and the sound come back
    // on failure as well. unheard is made second and therefore ends first.
    InForce inForce(files, levelCount);
    Sound::Unheard unheard;
    bool ok = true;
    for (int level = 1; ok && level <= levelCount; level++)
        ok = checkLevel(files, level, warnings, why);
    return ok;
}

std::vector<Installed> installed() {
    std::vector<Installed> packs;
    std::error_code error;
    // When the packs' folder is missing, error is set, the loop does not run and the result is an
    // empty list.
    for (fs::directory_iterator it(Paths::packsFolder(), error), end; !error && it != end;
         it.increment(error)) {
        std::string id = it->path().filename().string();
        Installed pack;
        if (id[0] != '.' && !it->is_symlink(error) && readInstalled(id, pack))
            packs.push_back(pack);
    }
    std::sort(packs.begin(), packs.end(), [](const Installed& a, const Installed& b) {
        // Packs of the same title are ordered by id. Ids are folder names and so differ, which
        // keeps the order the same each time.
        return a.info.title != b.info.title ? a.info.title < b.info.title : a.info.id < b.info.id;
    });
    return packs;
}

bool find(const std::string& id, Installed& pack) {
    std::error_code error;
    // A slash could lead out of the packs' folder, and the test for a leading dot refuses ".." as
    // well as the names used for unfinished work.
    if (id.empty() || id[0] == '.' || id.find('/') != std::string::npos ||
        fs::is_symlink(homeOf(id), error))
        return false;
    return readInstalled(id, pack);
}

bool read(const std::string& file, Pack::Contents& pack, std::string& why) {
    std::string bytes, cause;
    // An empty cause stands for a file that is not there, so that case gets its own words.
    if (!readFile(file, bytes, FileKind::pack, cause))
        return fail(why, cause.empty() ? "there is no such file" : cause);
    return Pack::read(bytes, pack, why);
}

bool install(const std::string& file, Pack::Info& info, std::string& why) {
    Pack::Contents pack;
    if (!read(file, pack, why) || !install(pack, why)) return false;
    // info is written only once the pack is installed; after a failure the caller's value is as it
    // was.
    info = pack.info;
    return true;
}

bool install(const Pack::Contents& pack, std::string& why) {
    if (!Paths::saving())
        return fail(why, "this copy of the game plays without saving, so it installs nothing");
    std::error_code error;
    std::string root = Paths::packsFolder();
    // Noted before the folder is made, so that a failed install can take it away again.
    bool rootMade = !fs::exists(root, error);
    if (!makeFolder(root, why)) return false;
    removeLeftovers();
    // The pack is unpacked inside the packs' folder, so putInPlace can rename it within that
    // folder instead of copying it.
    std::string incoming = root + "/" + incomingStem + std::to_string(getpid());
    bool ok = unpackAndCheck(pack, incoming, why) && putInPlace(incoming, pack.info.id, why);
    // After a success the folder has been renamed away and this finds nothing; after a failure it
    // clears what was unpacked.
    fs::remove_all(incoming, error);
    // fs::remove deletes a folder only when it is empty, so anything else that has appeared in it
    // stays.
    if (!ok && rootMade) fs::remove(root, error);
    return ok;
}

bool remove(const std::string& id, std::string& why) {
    Installed pack;
    if (!find(id, pack)) return fail(why, "no pack '" + id + "' is installed");
    std::string gone = Paths::packsFolder() + "/" + removedStem + id;
    std::error_code error;
    fs::remove_all(gone, error);
    // The pack gets its hidden name in one step and only then is deleted. If deleting is cut
    // short, what is left is no longer listed and removeLeftovers clears it.
    fs::rename(pack.folder, gone, error);
    if (error) return fail(why, "cannot remove " + pack.folder + ": " + error.message());
    fs::remove_all(gone, error);
    return true;
}

void removeLeftovers() {
    std::error_code error;
    for (fs::directory_iterator it(Paths::packsFolder(), error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        // Names with one of the two stems go whole. Other folders are taken for packs and lose
        // only their unused versions; links are left alone.
        if (name.starts_with(incomingStem) || name.starts_with(removedStem))
            fs::remove_all(it->path(), error);
        else if (name[0] != '.' && it->is_directory(error) && !it->is_symlink(error))
            removeOldVersions(it->path().string());
    }
}

bool use(const std::string& id, std::string& why) {
    if (id.empty()) {
        Paths::setPack("", "");
        setLevelCount(lastLevel);
        packInUse.clear();
        return true;
    }
    Installed pack;
    // Nothing has been set yet, so when the pack is not found the one in force stays.
    if (!find(id, pack))
        return fail(why, "no pack '" + id + "' is installed in " + Paths::packsFolder());
    // The files come from the version's folder but the saves go to the pack's home above it, which
    // is why they outlast the replacing of a version.
    Paths::setPack(pack.files, pack.folder);
    setLevelCount(pack.levelCount);
    packInUse = id;
    return true;
}

const std::string& inUse() {
    return packInUse;
}

} // namespace Packs
