// Level play allocates nothing: the real frame loop runs 2000 frames of a busy
// level after its first, recording them (and racing a ghost), and every heap
// allocation of the process is counted.
#include "alloc/count_allocations.h"
#include "flow/frame.h"
#include "flow/ghost_choice.h"
#include "flow/level_play.h"
#include "flow/race.h"
#include "flow/replay_files.h"
#include "level/loader.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/keys.h"
#include "support/scratch_dir.h"
#include "world/presentation.h"
#include "world/world.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gunners over mines, floors and ceilings, pick-ups, bubble vents, flames, a
// boss and messages, more than 4000 pixels of them.
std::string busyLevel() {
    std::string text = "MESSAGE: 120: A busy level: everything at once\nSPACE: 400\n";
    for (int i = 0; i < 14; i++) {
        text += "ALIEN: 40\nBOMB: 430\nOBSTACLE: 440: floor\nBONUS: 140: HEALTH\n"
                "BONUS: 230: HEALTH\nBONUS: 320: HEALTH\nFLAME: 430\nSPACE: 150\n"
                "OBSTACLE: 0: ceiling\nBONUS: 160: MISSILE\nBONUS: 280: MISSILE\n"
                "BONUS: 200: GEM\nALIEN: 420\nSPACE: 150\n";
        if (i % 4 == 0) text += "BMAKER: 20\n";
        if (i == 8) text += "BOSS: 100: 20\nMESSAGE: 60: Half way\n";
    }
    return "BACKGROUND: night\n" + text + "SPACE: 3000\nPORTAL: 120\n";
}

constexpr double frameSeconds = 0.025;

// When level play starts: later when a menu comes before it.
double playStart = 0;

// The virtual time at which frame k (from 1) starts, give or take half a frame
// (give or take a few frames after a menu).
double frameStart(int k) {
    return playStart + (k - 1) * frameSeconds;
}

void holdInFrames(int from, int to, int scanCode) {
    Headless::holdKeyBetween(frameStart(from) - frameSeconds / 2, frameStart(to) + frameSeconds / 2,
                             scanCode);
}

// Fire all the time; fall for 40 frames, climb for 40, then climb in every
// other frame, which keeps the ship in the middle of the screen.
void pilot(int lastFrame) {
    holdInFrames(1, lastFrame, Scan::space);
    holdInFrames(41, 80, Scan::up);
    for (int k = 81; k <= lastFrame; k += 2) holdInFrames(k, k, Scan::up);
}

// Escape, then "Quit" on the pause menu with its digit pressed twice.
void quitAfter(int frame) {
    double t = frameStart(frame) + 0.5;
    Headless::pushKeyAt(t, KeyText::character(KeyCode::escape));
    Headless::pushKeyAt(t + 0.5, KeyText::character('2'));
    Headless::pushKeyAt(t + 1.0, KeyText::character('2'));
}

// From the second frame until "Quit" is chosen: the replay of the attempt is
// written after that, at the level's outcome.
bool inPlayAfterTheFirstFrame() {
    return world.game.frameCount >= 2 && !world.game.quitRequested;
}

// A ghost for the busy level, offered by the menu before it (chosen a tenth of
// a second in, before any key is held): a run that flies faster, so that the
// run played passes its splits behind it.
void offerGhost() {
    progress = {1, 0};
    LevelLoader::load();
    ReplayFiles::beginRecording();
    for (int k = 1; k <= 2100 && !world.game.gameOver; k++) {
        FrameInput input{HeldKey::right | HeldKey::space | (k % 2 ? HeldKey::up : 0u), {}, false};
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
    }
    Replay::Record record;
    std::string why;
    ASSERT_TRUE(Replay::Recorder::take(record));
    writeTextFile("ghost.zyr", Replay::encode(record));
    ASSERT_TRUE(GhostChoice::useFile("ghost.zyr", why)) << why;
    world = World{};
    Headless::pushKeyAt(Headless::now() + 0.1, KeyText::character(KeyCode::enter));
    playStart = Headless::now() + 0.2;
    Race::clockShown = true;
}

// The busy level played through the real frame loop, allocations counted
// after its first frame.
void expectNoAllocationInPlay(bool raced = false) {
    ScratchDir dir;
    for (const char* folder : {"data/gfx", "data/sound"}) {
        fs::create_directories(folder);
        fs::copy(fs::path(ZYNDRAX_SOURCE_DIR) / folder, folder, fs::copy_options::recursive);
    }
    writeTextFile("data/levels/1.dat", busyLevel());
    Headless::reset();
    Silent::reset();
    ASSERT_EQ(startUp(), StartUp::play);
    playStart = 0;
    if (raced) offerGhost();
    progress = {1, 0};
    constexpr int frames = 2040;
    pilot(frames);
    quitAfter(frames);

    Allocations::countWhile(inPlayAfterTheFirstFrame);
    playLevel();
    Allocations::stopCounting();

    EXPECT_NE(world.game.quitRequested, 0);
    EXPECT_EQ(world.game.gameOver, 0) << "the ship did not live through the busy level";
    EXPECT_GE(world.game.frameCount, 2001);
    EXPECT_GT(world.bubbles.count + world.missiles.count + world.bursts.count, 0);
    EXPECT_EQ(Race::hasGhost(), raced);
    EXPECT_EQ(Race::runTimes().count > 0 && Race::ghostTimes().count > 0, raced);
    EXPECT_EQ(Allocations::count(), 0)
        << "the first allocation asked for " << Allocations::firstSize() << " bytes";
    shutDown();
}

} // namespace

TEST(LevelPlay, AllocatesNothingAfterItsFirstFrame) {
    expectNoAllocationInPlay();
}

// As the game shows it: the level's own background and the status readout.
TEST(LevelPlay, AllocatesNothingWithTheGamesPresentation) {
    Presentation::on = true;
    expectNoAllocationInPlay();
    Presentation::on = false;
}

// With a ghost drawn and the splits and the clock in the readout.
TEST(LevelPlay, AllocatesNothingRacingAGhost) {
    expectNoAllocationInPlay(true);
    Presentation::on = false;
}

// The counter sees what level play would do wrong.
TEST(LevelPlay, TheCounterSeesAnAllocation) {
    Allocations::countWhile([] { return true; });
    std::string* text = new std::string(100, 'x');
    void* block = malloc(10);
    Allocations::stopCounting();
    EXPECT_EQ(Allocations::count(), 2);
    free(block);
    delete text;
}
