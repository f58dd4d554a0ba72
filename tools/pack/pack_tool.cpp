// zyndrax-pack's work. A pack's files are checked where the game would read
// them: unpacked into a scratch folder of their own, which is in force over
// data/ (its pictures loaded) while its levels are linted and its proofs played.
#include "pack_tool.h"

#include "autopilot/autopilot.h"
#include "common/headless_game.h"
#include "entities/player.h"
#include "flow/frame.h"
#include "flow/packs.h"
#include "flow/replay_files.h"
#include "io/files.h"
#include "io/paths.h"
#include "io/sha256.h"
#include "level/level_lines.h"
#include "version.h"
#include "world/pictures.h"
#include "world/world.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace PackTool {

namespace {

// Pictures already loaded do not follow a change of the pack folder, so prove calls this after
// each Paths::setPack, on the way in and on the way out.
void reloadPictures() {
    Pictures::freeAll();
    Pictures::loadAll();
}

// Status 1 says that the pack itself is not acceptable; cannotWrite below returns 2 for an output
// file that cannot be written.
int refuse(const std::string& pack, const std::string& why) {
    std::fprintf(stderr, "zyndrax-pack: %s: refused: %s\n", pack.c_str(), why.c_str());
    return 1;
}

int cannotWrite(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "zyndrax-pack: cannot write %s: %s\n", file.c_str(), why.c_str());
    return 2;
}

// A folder of its own under the system's scratch folder, gone with it.
struct Scratch {
    std::string root;

    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string name = std::string(base && *base ? base : "/tmp") + "/zyndrax-pack-XXXXXX";
        // mkdtemp creates the folder and fills in the X's in place, which is why it needs the
        // string's own buffer. On failure root stays empty, and both checkContents and the
        // destructor test for that.
        if (mkdtemp(name.data())) root = name;
    }
    ~Scratch() {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!root.empty()) fs::remove_all(root, error);
    }
    std::string files() const { return root + "/pack"; }
};

// The scratch folder must outlive Packs::check, which reads the unpacked files, and it goes on
// every way out. Warnings are printed even when the check fails.
bool checkContents(const Pack::Contents& pack, std::string& why) {
    Scratch scratch;
    if (scratch.root.empty()) return why = "no scratch folder can be made to check it in", false;
    if (!Pack::unpack(pack, scratch.files(), why)) return false;
    std::vector<std::string> warnings;
    bool ok = Packs::check(scratch.files(), pack.levelCount, why, &warnings);
    for (const std::string& w : warnings) std::printf("warning: %s\n", w.c_str());
    return ok;
}

void describe(const std::string& what, const Pack::Contents& pack) {
    const Pack::Info& i = pack.info;
    std::printf("zyndrax-pack: %s: pack %s, \"%s\" version %s by %s (%s), made with Zyndrax "
                "%s: %d levels, each beaten by its proof\n",
                what.c_str(), i.id.c_str(), i.title.c_str(), i.version.c_str(), i.author.c_str(),
                i.licence.c_str(), i.game.c_str(), pack.levelCount);
    // Prints each level's SHA-256 next to its name. The result of find is used untested, so the
    // pack must hold every level from 1 to levelCount; build and checked call for this only after
    // their checks have passed.
    for (int level = 1; level <= pack.levelCount; level++)
        std::printf("%s %s\n", hexOf(sha256(pack.find(Pack::levelName(level))->bytes)).c_str(),
                    Pack::levelName(level).c_str());
}

// The keys found, played again from the level's start and recorded as a replay.
bool record(int level, int grace, const std::vector<unsigned>& keys, Replay::Record& proof) {
    // The score is set back before the level loads, so that nothing from the search or a level
    // before it gets into the recording.
    progress.totalScore = 0;
    loadHeadlessLevel(level, grace, 0);
    ReplayFiles::beginRecording();
    // Stops at the end of the keys or of the level, whichever comes first. Each input is recorded
    // before its frame runs and afterUpdates follows it; the recorder relies on that order.
    for (size_t i = 0; i < keys.size() && !headlessLevelOver(); i++) {
        FrameInput input{keys[i], {}, false};
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
    }
    // take has to come first, as it fills proof. Keys that run out before the level is complete
    // make no proof.
    return Replay::Recorder::take(proof) && proof.outcome == Replay::Outcome::complete;
}

bool proveLevel(const std::string& folder, int level, const ProveSettings& settings) {
    AutopilotSettings s;
    s.level = level;
    // The search and the recording must use the same grace: with another one the keys found would
    // meet a different start.
    s.graceFrames = level == 1 ? 0 : Player::graceTime;
    s.budgetFrames = settings.budgetFrames;
    s.jobs = settings.jobs;
    AutopilotResult found = findKeyScript(s);
    Replay::Record proof;
    // record runs only when the search found keys. A script that does not complete the level when
    // played again is treated like none found.
    if (!found.found || !record(level, s.graceFrames, found.keys, proof)) {
        std::printf("level %d: no proof found within the budget (%lld frames searched)\n", level,
                    found.framesSimulated);
        return false;
    }
    std::string path = folder + "/" + Pack::proofName(level), why;
    std::error_code error;
    // The error is ignored on purpose: if the folder cannot be made, replaceFile below fails and
    // gives the reason.
    fs::create_directories(folder + "/proofs", error);
    if (!replaceFile(path, Replay::encode(proof), why)) {
        std::printf("level %d: the proof found cannot be written to %s: %s\n", level, path.c_str(),
                    why.c_str());
        return false;
    }
    std::printf("level %d: complete in %d frames; proof written to %s\n", level, found.frames,
                path.c_str());
    return true;
}

} // namespace

int build(const std::string& folder, const std::string& out) {
    std::string why;
    // Asked first, because checking the contents plays every proof and would be wasted on a file
    // that cannot be written.
    if (!canReplaceFile(out, why)) return cannotWrite(out, why);
    Pack::Contents pack, back;
    if (!Pack::readFolder(folder, pack, why) || !checkContents(pack, why))
        return refuse(folder, why);
    std::string bytes = Pack::archive(pack);
    // The finished archive is read back before it is written, so a pack that would be refused as
    // one file never reaches the disk.
    if (!Pack::read(bytes, back, why)) return refuse(folder, "as one file: " + why);
    if (!replaceFile(out, bytes, why)) return cannotWrite(out, why);
    describe("built " + out, pack);
    return 0;
}

bool checked(const std::string& file, Pack::Contents& pack, std::string& why) {
    std::string bytes;
    if (!readFile(file, bytes, FileKind::pack, why))
        return why = why.empty() ? "there is no such file" : why, false;
    // The archive is read before its contents are checked, and a failure in either leaves its
    // reason in why.
    return Pack::read(bytes, pack, why) && checkContents(pack, why);
}

int check(const std::string& file) {
    std::string why;
    Pack::Contents pack;
    if (!checked(file, pack, why)) return refuse(file, why);
    describe(file, pack);
    return 0;
}

int prove(const std::string& folder, const ProveSettings& settings) {
    int levels = 0;
    std::error_code error;
    // Counts up from 1 to the first gap: with 1.dat, 2.dat and 4.dat the result is 2, and level 4
    // is not looked at.
    while (levels < Pack::levelLimit &&
           fs::is_regular_file(folder + "/" + Pack::levelName(levels + 1), error))
        levels++;
    if (levels == 0) return refuse(folder, "it has no levels (levels/1.dat ...)");
    // From here the folder is in force for the search, until the three calls at the end put the
    // game's own data back. The refusal above returns before that, so it has nothing to undo.
    Paths::setPack(folder, "");
    setLevelCount(levels);
    reloadPictures();
    int status = 0;
    for (int level = 1; level <= levels; level++) {
        // A proof that is already there is kept, so a second run works only on the levels that
        // still lack one. To have a level proved anew, its proof file must be removed first.
        if (fs::exists(folder + "/" + Pack::proofName(level), error)) continue;
        // One failure sets the status but does not end the loop, so the other levels still get
        // their proofs.
        if (!proveLevel(folder, level, settings)) status = 1;
    }
    Paths::setPack("", "");
    setLevelCount(lastLevel);
    reloadPictures();
    return status;
}

} // namespace PackTool
