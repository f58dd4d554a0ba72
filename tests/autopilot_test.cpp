// The autopilot: it finds a way through a gap that only thrust reaches, what it
// finds plays the same in zyndrax-run, and it gives up when there is no way.
#include "autopilot/autopilot.h"
#include "common/key_script.h"
#include "io/files.h"
#include "main/program.h"
#include "support/fixture.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

// Walls above and below a gap at heights 120 to 199: falling from the top-left
// corner without thrust, the ship is long past it by x = 300.
const char* const gapLevel = "SPACE: 300\n"
                             "OBSTACLE: 0: upper\n"
                             "OBSTACLE: 200: lower\n"
                             "SPACE: 200\n"
                             "PORTAL: 0\n";

class AutopilotTest : public GameTest {
  protected:
    ScratchDir scratch;
    AutopilotSettings settings;

    void SetUp() override {
        GameTest::SetUp();
        writeBmpFile("data/gfx/misc/player.bmp", solid(20, 10));
        writeBmpFile("data/gfx/misc/portal.bmp", solid(30, 480));
        writeBmpFile("data/gfx/obstacles/upper.bmp", solid(40, 120));
        writeBmpFile("data/gfx/obstacles/lower.bmp", solid(40, 280));
        writeBmpFile("data/gfx/obstacles/post.bmp", solid(40, 480));
        writeBmpFile("data/gfx/obstacles/slab.bmp", solid(400, 480));
        writeTextFile("data/gfx/obstacles/list.dat", "upper\nlower\npost\nslab\n");
        writeTextFile("data/levels/1.dat", gapLevel);
        loadModules();
        settings.level = 1;
        settings.graceFrames = 100; // no time without harm
    }
};

bool thrusts(const std::vector<unsigned>& keys) {
    for (unsigned k : keys)
        if (k & upBit) return true;
    return false;
}

std::string output(const std::string& command, int& status) {
    FILE* out = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    status = WEXITSTATUS(pclose(out));
    return text;
}

} // namespace

TEST_F(AutopilotTest, FindsAWayThroughAGapThatNeedsThrust) {
    AutopilotResult idle;
    EXPECT_FALSE(replayKeys(settings, {}, idle) && idle.healthLost == 0)
        << "without keys the ship must hit something";
    AutopilotResult r = findKeyScript(settings);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.healthLost, 0);
    EXPECT_TRUE(thrusts(r.keys));
    EXPECT_LT(r.fuel, 5000);
    EXPECT_EQ(r.frames, static_cast<int>(r.keys.size()));
    AutopilotResult again;
    EXPECT_TRUE(replayKeys(settings, r.keys, again));
    EXPECT_EQ(again.frames, r.frames);
}

// In the first 100 frames of a run nothing hurts, so a wall there costs nothing.
TEST_F(AutopilotTest, GraceAtTheStartLetsTheShipThroughAWall) {
    writeTextFile("data/levels/1.dat", "SPACE: 100\nOBSTACLE: 0: post\nSPACE: 300\nPORTAL: 0\n");
    settings.graceFrames = 0;
    AutopilotResult r = findKeyScript(settings);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.healthLost, 0);
    settings.graceFrames = 100;
    r = findKeyScript(settings);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.healthLost, 1);
}

TEST_F(AutopilotTest, GivesUpWhenNoWayIsLeft) {
    std::string level;
    for (int i = 0; i < 12; i++) level += "OBSTACLE: 0: slab\nSPACE: 400\n";
    writeTextFile("data/levels/1.dat", "SPACE: 300\n" + level + "PORTAL: 0\n");
    settings.budgetFrames = 30000;
    AutopilotResult r = findKeyScript(settings);
    EXPECT_FALSE(r.found);
    EXPECT_GE(r.framesSimulated, settings.budgetFrames);
}

// Gaps at three heights and aliens to shoot on the way: many states alike, and
// which of them goes on decides the keys.
TEST_F(AutopilotTest, AnyNumberOfThreadsWritesTheSameScript) {
    writeBmpFile("data/gfx/misc/alien.bmp", solid(20, 20));
    writeTextFile("data/levels/1.dat", "SPACE: 300\nOBSTACLE: 0: upper\nOBSTACLE: 200: lower\n"
                                       "ALIEN: 300\nSPACE: 300\nOBSTACLE: 360: post\n"
                                       "ALIEN: 100\nSPACE: 300\nOBSTACLE: -300: post\n"
                                       "SPACE: 200\nPORTAL: 0\n");
    std::string bin = std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax-autopilot --level 1 --grace 100";
    std::string keys[2];
    for (int jobs : {1, 4}) {
        int status = -1;
        std::string out = "keys" + std::to_string(jobs) + ".txt";
        std::string said =
            output(bin + " --jobs " + std::to_string(jobs) + " --out " + out, status);
        ASSERT_EQ(status, 0) << said;
        ASSERT_TRUE(readFile(out, keys[jobs == 4], FileKind::keyScript));
    }
    EXPECT_EQ(keys[0], keys[1]);
}

// Where the keys cannot go is known before a search that may take minutes;
// more threads than the machine runs are bounded, with a line.
TEST_F(AutopilotTest, WhatCannotBeDoneIsSaidAtOnce) {
    std::string bin = std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax-autopilot --level 1 ";
    int status = -1;
    std::string said = output(bin + "--out /dev/full 2>&1", status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(said,
              "zyndrax-autopilot: cannot write /dev/full: it is a device, not a regular file\n");
    said = output(bin + "--grace 100 --out keys.txt --jobs 100000 2>&1", status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.rfind("zyndrax-autopilot: --jobs 100000 is more than this machine runs: ", 0),
              0u)
        << said;
}

TEST_F(AutopilotTest, TheScriptPlaysTheSameInTheRunner) {
    std::string bin = std::string(ZYNDRAX_BINARY_DIR) + "/";
    int status = -1;
    std::string said =
        output(bin + "zyndrax-autopilot --level 1 --grace 100 --out keys.txt", status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_NE(said.find("health lost 0"), std::string::npos) << said;
    std::string json = output(bin + "zyndrax-run --level 1 --grace 100 --keys keys.txt", status);
    EXPECT_NE(json.find("\"levelComplete\":true,\"gameOver\":false"), std::string::npos) << json;
    said = output(bin + "zyndrax-autopilot --level 1 --out keys.txt --budget 0", status);
    EXPECT_EQ(status, 2);
}

// One-switch play: the script holds the switch alone, in whole spans of 8
// frames held or let go (no hover, which would press it every other frame),
// and zyndrax-run plays it with the game's own fire to the portal, its replay
// playing back to the same world.
TEST_F(AutopilotTest, OneSwitchPlayHoldsTheSwitchAloneInWholeSpans) {
    settings.oneSwitchFire = 8;
    AutopilotResult r = findKeyScript(settings);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(thrusts(r.keys));
    for (size_t f = 0; f < r.keys.size(); f++) {
        EXPECT_EQ(r.keys[f] & ~upBit, 0u) << f + 1;
        EXPECT_EQ(r.keys[f], r.keys[f - f % 8]) << f + 1 << ": within a span";
    }
    EXPECT_LT(r.missiles, 150) << "it fired on its own";
    writeTextFile("keys.txt", keyScriptText(r.keys));
    std::string bin = std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax-run --level 1 --grace 100 ";
    int status = -1;
    std::string json = output(bin + "--keys keys.txt --one-switch 8 --record one.zyr", status);
    EXPECT_NE(json.find("\"levelComplete\":true,\"gameOver\":false"), std::string::npos) << json;
    EXPECT_NE(json.find("\"missiles\":" + std::to_string(r.missiles) + ","), std::string::npos)
        << json;
    json = output(bin + "--keys keys.txt", status);
    EXPECT_NE(json.find("\"missiles\":150,"), std::string::npos) << "no fire of its own: " << json;
    EXPECT_EQ(output(std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax-run --replay one.zyr", status),
              output(bin + "--keys keys.txt --one-switch 8", status));
    EXPECT_EQ(status, 0);
}
