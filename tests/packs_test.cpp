// Installed level packs: their proofs played before they are installed, an
// update replacing a pack whole, a refusal changing nothing, removal; and the
// game playing a pack with its own saves while the game's own stay as they were.
#include "flow/frame.h"
#include "flow/packs.h"
#include "flow/replay_files.h"
#include "io/files.h"
#include "io/paths.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "main/pack_choice.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "world/world.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace Keys;

namespace {

std::string packInfo(const std::string& id, const std::string& title) {
    return "id = " + id + "\ntitle = " + title +
           "\nauthor = A. Player\nversion = 1\nlicence = CC0\ngame = 1.0.0\n";
}

// The ship flies to the portal on its own; the run, from a fresh start's grace,
// recorded as a replay. A quit at a frame leaves the level there instead.
Replay::Record recordRun(int level, int quitAt = 0) {
    progress = {level, 0};
    world.graceFrames = 0;
    world.random = Random{};
    LevelLoader::load();
    ReplayFiles::beginRecording();
    while (!world.game.levelComplete && !world.game.gameOver && !world.game.quitRequested &&
           world.game.frameCount < 5000) {
        FrameInput input{};
        input.quit = world.game.frameCount + 1 == quitAt;
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
    }
    Replay::Record record;
    Replay::Recorder::take(record);
    return record;
}

// The pack's own files in force while its proofs are made.
void writeProof(const std::string& folder, int level, int levels, int quitAt = 0) {
    std::string files = Paths::packFiles(), saves = Paths::packSaves();
    Paths::setPack(folder, "");
    setLevelCount(levels);
    Pictures::freeAll();
    Pictures::loadAll();
    writeTextFile(folder + "/proofs/" + std::to_string(level) + ".zyr",
                  Replay::encode(recordRun(level, quitAt)));
    Paths::setPack(files, saves);
    setLevelCount(17);
    Pictures::freeAll();
    Pictures::loadAll();
}

// A folder of short levels, each with its proof, and the .zyp made of it.
std::string writePack(const std::string& id, const std::string& title,
                      const std::vector<std::string>& levels) {
    std::string folder = "made/" + id;
    writeTextFile(folder + "/pack.ini", packInfo(id, title));
    int n = static_cast<int>(levels.size());
    for (int level = 1; level <= n; level++)
        writeTextFile(folder + "/" + Pack::levelName(level), levels[level - 1]);
    for (int level = 1; level <= n; level++) writeProof(folder, level, n);
    Pack::Contents pack;
    std::string why;
    EXPECT_TRUE(Pack::readFolder(folder, pack, why)) << why;
    std::string file = "made/" + id + ".zyp";
    writeTextFile(file, Pack::archive(pack));
    return file;
}

const char* const shortLevel = "SPACE: 200\nPORTAL: 0\n";
const char* const longerLevel = "SPACE: 400\nPORTAL: 0\n";

class PacksTest : public ScratchScreenTest {
  protected:
    void SetUp() override {
        ScratchScreenTest::SetUp();
        writeBmpFile("data/gfx/misc/player.bmp", solid(16, 16));
        writeBmpFile("data/gfx/misc/portal.bmp", solid(16, 480));
        writeTextFile("data/levels/1.dat", "SPACE: 100000\n");
        loadModules();
    }

    // The game driven by a key timeline, closed as its window would be should
    // the keys leave it at a screen they did not expect: a fault fails, not hangs.
    static int runGameWithin(double seconds = 600) {
        Headless::requestCloseAt(Headless::now() + seconds);
        return runGame();
    }

    // Every file under the folder with its bytes.
    static std::string listing(const std::string& folder) {
        std::string all;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            all += it->path().string() + ":" + readTextFile(it->path().string()) + "\n";
        return all;
    }
};

} // namespace

TEST_F(PacksTest, APackIsInstalledWholeAndAnUpdateReplacesIt) {
    std::string file = writePack("two", "Two Short Ones", {shortLevel, longerLevel});
    Pack::Info info;
    std::string why;
    ASSERT_TRUE(Packs::install(file, info, why)) << why;
    EXPECT_EQ(info.title, "Two Short Ones");
    std::vector<Packs::Installed> packs = Packs::installed();
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].levelCount, 2);
    EXPECT_EQ(packs[0].files, "packs/two/v1");
    EXPECT_EQ(readTextFile("packs/two/v1/levels/2.dat"), longerLevel);

    writeTextFile("packs/two/progress.dat", " 2\r\n 30\r\n");
    writeTextFile("made/two/pack.ini", packInfo("two", "Two, Again"));
    Pack::Contents again;
    ASSERT_TRUE(Pack::readFolder("made/two", again, why)) << why;
    writeTextFile(file, Pack::archive(again));
    ASSERT_TRUE(Packs::install(file, info, why)) << why;
    packs = Packs::installed();
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].info.title, "Two, Again");
    EXPECT_EQ(filesIn("packs/two"), (std::vector<std::string>{"current", "progress.dat", "v2"}))
        << "the old files are gone, the saves stay";
    ASSERT_TRUE(Packs::remove("two", why)) << why;
    EXPECT_TRUE(Packs::installed().empty());
    EXPECT_EQ(filesIn("packs"), std::vector<std::string>{});
}

// An update to fewer levels than the player reached goes on at its last, the
// score kept.
TEST_F(PacksTest, AnUpdateToFewerLevelsGoesOnAtItsLast) {
    std::string file = writePack("two", "Two", {shortLevel, longerLevel});
    Pack::Info info;
    std::string why;
    ASSERT_TRUE(Packs::install(file, info, why)) << why;
    writeTextFile("packs/two/progress.dat", " 2\r\n 30\r\n");
    ASSERT_TRUE(PackChoice::choose("two", why)) << why;
    EXPECT_EQ(progress.currentLevel, 2);
    fs::remove("made/two/levels/2.dat");
    fs::remove("made/two/proofs/2.zyr");
    Pack::Contents fewer;
    ASSERT_TRUE(Pack::readFolder("made/two", fewer, why)) << why;
    writeTextFile(file, Pack::archive(fewer));
    ASSERT_TRUE(Packs::install(file, info, why)) << why;
    PackChoice::reloadInUse();
    EXPECT_EQ(progress.currentLevel, 1) << "in force as it is updated";
    EXPECT_EQ(progress.totalScore, 30);
    ASSERT_TRUE(PackChoice::choose("", why)) << why;
    ASSERT_TRUE(PackChoice::choose("two", why)) << why;
    EXPECT_EQ(progress.currentLevel, 1) << "chosen again";
    ASSERT_TRUE(PackChoice::choose("", why)) << why;
}

// The proof of level 2 as it is, its last input held for ten hours more.
void writeLongProof(const std::string& file) {
    std::string bytes, why;
    readFile(file, bytes, FileKind::replay);
    Replay::Record record;
    ASSERT_TRUE(Replay::decode(bytes, record, why)) << why;
    int more = 10 * 60 * 60 * 40;
    record.runs.back().frames += more;
    record.frames += more;
    record.checksums.resize(static_cast<size_t>(record.frames / Replay::checksumEvery));
    writeTextFile(file, Replay::encode(record));
}

struct RefusedCase {
    const char* what;
    void (*spoil)();
    const char* why;
};

// Each refusal leaves the packs as they were, and puts back what checking
// changed: the world, the progress and the game's own pictures.
TEST_F(PacksTest, APackWhoseProofsDoNotBeatItIsRefusedAndNothingChanges) {
    const RefusedCase cases[] = {
        {"a level changed after its proof",
         [] { writeTextFile("made/p/levels/2.dat", std::string(longerLevel) + "SPACE: 40\n"); },
         "proofs/2.zyr was made on another text of levels/2.dat"},
        {"a proof of another level",
         [] {
             fs::copy_file("made/p/proofs/1.zyr", "made/p/proofs/2.zyr",
                           fs::copy_options::overwrite_existing);
         },
         "proofs/2.zyr is a replay of level 1"},
        {"a proof that leaves the level", [] { writeProof("made/p", 2, 2, 30); },
         "proofs/2.zyr does not complete level 2: it ends with the level left"},
        {"a proof with other pictures",
         [] { writeBmpFile("made/p/gfx/misc/player.bmp", solid(20, 10)); },
         "proofs/1.zyr: the picture 'ship' differs"},
        {"a proof that is no replay", [] { writeTextFile("made/p/proofs/2.zyr", "junk"); },
         "proofs/2.zyr cannot be read: it is not a replay"},
        {"a proof of hours", [] { writeLongProof("made/p/proofs/2.zyr"); },
         "proofs/2.zyr is longer than a proof may be (96000 frames, 40 minutes of play)"},
    };
    for (const RefusedCase& c : cases) {
        fs::remove_all("made");
        writePack("p", "P", {shortLevel, longerLevel});
        c.spoil();
        Pack::Contents pack;
        std::string why;
        ASSERT_TRUE(Pack::readFolder("made/p", pack, why)) << c.what << ": " << why;
        world.player.gems = 77;
        progress = {5, 12};
        std::vector<uint32_t> ship = picture(Pic::player).pixels;
        EXPECT_FALSE(Packs::install(pack, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_FALSE(fs::exists("packs")) << c.what;
        EXPECT_EQ(world.player.gems, 77) << c.what;
        EXPECT_EQ(progress.currentLevel, 5) << c.what;
        EXPECT_EQ(picture(Pic::player).pixels, ship) << c.what;
    }
}

// The pack's own picture of the ship, in force while its proofs play.
TEST_F(PacksTest, ProofsPlayWithThePacksOwnPictures) {
    writeBmpFile("made/own/gfx/misc/player.bmp", solid(20, 10));
    std::string file = writePack("own", "Own Ship", {shortLevel});
    Pack::Info info;
    std::string why;
    EXPECT_TRUE(Packs::install(file, info, why)) << why;
    EXPECT_EQ(picture(Pic::player).width, 16) << "the game's own ship is back";
}

TEST_F(PacksTest, WhatKilledInstallsAndRemovalsLeftIsRemoved) {
    std::string file = writePack("k", "K", {shortLevel});
    Pack::Info info;
    std::string why;
    ASSERT_TRUE(Packs::install(file, info, why)) << why;
    writeTextFile("packs/.incoming-999999/levels/1.dat", "half");
    writeTextFile("packs/.removed-old/current", "v1");
    writeTextFile("packs/k/v7/levels/1.dat", "an older copy");
    Packs::removeLeftovers();
    EXPECT_EQ(filesIn("packs"), std::vector<std::string>{"k"});
    EXPECT_EQ(filesIn("packs/k"), (std::vector<std::string>{"current", "v1"}));
    writeTextFile("packs/k/current", "v9\n");
    EXPECT_TRUE(Packs::installed().empty()) << "a pack whose files are not there does not show";
}

// F3, the pack, Escape twice, Continue Game: its level 1 is played, then Quit.
// The pack keeps its progress and its replays; the game's own files, in bytes
// the game would write otherwise, are left as they were.
TEST_F(PacksTest, APackPlaysWithItsOwnSavesAndTheGamesOwnStayAsTheyWere) {
    std::string file = writePack("mine", "Mine", {shortLevel, longerLevel});
    Pack::Info info;
    std::string why;
    ASSERT_TRUE(Packs::install(file, info, why)) << why;
    freeModules();
    writeTextFile("data/progress.dat", "3\n40\n");
    writeTextFile("data/highscores.dat", "ACE\n120\n");
    KeyTimeline keys(1.0);
    keys.key(KeyText::extended(Scan::functionKey(3))).key(down()).key(enter()).wait(0.5);
    keys.key(escape()).key(escape()).wait(0.5).key(enter()).wait(10).quitFromMainMenu();
    EXPECT_EQ(runGameWithin(), 0);
    EXPECT_EQ(readTextFile("data/progress.dat"), "3\n40\n");
    EXPECT_EQ(readTextFile("data/highscores.dat"), "ACE\n120\n");
    EXPECT_EQ(readTextFile("packs/mine/progress.dat"), " 2\r\n 17\r\n");
    std::vector<std::string> replays = filesIn("packs/mine/replays");
    ASSERT_EQ(replays.size(), 2u) << "a replay and the best";
    Replay::Record best;
    ASSERT_TRUE(ReplayFiles::load("packs/mine/replays/best/level01.zyr", best, why)) << why;
    EXPECT_EQ(best.start.levelSha, sha256(shortLevel));
    EXPECT_FALSE(fs::exists("replays")) << "the game's own replays are untouched";
}

// --pack plays it from the start; a pack that is not installed is refused.
TEST_F(PacksTest, ThePackOptionChoosesAnInstalledPack) {
    std::string file = writePack("opt", "Opt", {shortLevel});
    Pack::Info info;
    std::string why;
    ASSERT_TRUE(Packs::install(file, info, why)) << why;
    CommandLine line;
    line.pack = "opt";
    ASSERT_TRUE(useFolders(line, why)) << why;
    EXPECT_EQ(levelCount(), 1);
    EXPECT_EQ(Paths::content("data/levels/1.dat"), "packs/opt/v1/levels/1.dat");
    EXPECT_EQ(Paths::progressFile(), "packs/opt/progress.dat");
    line.pack = "other";
    EXPECT_FALSE(useFolders(line, why));
    EXPECT_EQ(why, "--pack other: no pack 'other' is installed in packs");
}

// A file handed to the game at its main menu (dropped on the window, added on
// the page) is installed on the packs screen; Delete removes a pack after
// asking, and "Keep it" keeps it.
TEST_F(PacksTest, AHandedPackIsInstalledAndDeleteRemovesOneAfterAsking) {
    std::string file = writePack("handed", "Handed", {shortLevel});
    freeModules();
    Input::fileHanded(file);
    KeyTimeline(1.0)
        .key(KeyText::extended(Scan::del)) // the pack installed is highlighted
        .key(enter())                      // Keep it
        .wait(0.3)
        .key(escape())
        .wait(0.3)
        .quitFromMainMenu();
    EXPECT_EQ(runGameWithin(), 0);
    EXPECT_TRUE(fs::exists("packs/handed/current")) << "installed, and kept";
    Headless::reset();
    KeyTimeline(1.0)
        .key(KeyText::extended(Scan::functionKey(3)))
        .key(down())
        .key(KeyText::extended(Scan::del))
        .key(down())
        .key(enter()) // Remove it
        .wait(0.3)
        .key(escape())
        .wait(0.3)
        .quitFromMainMenu();
    EXPECT_EQ(runGameWithin(), 0);
    EXPECT_FALSE(fs::exists("packs/handed")) << "removed after asking";
}
