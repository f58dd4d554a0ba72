// zyndrax-run from the outside: arguments, key scripts, the JSON it prints.
#include "level/replay_format.h"
#include "support/fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Result = ToolRun;

// The out of a result holds the world's JSON as well as the lines that begin with "zyndrax-run: ",
// so one string serves both kinds of check.
Result run(const std::string& arguments) {
    return runTool("zyndrax-run", arguments);
}

// This is a bare substring search, not a JSON parser. The number checks therefore include the
// comma that follows: without it "frames":10 would also match 100.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class RunnerTest : public ::testing::Test {
  protected:
    // As a member it exists before SetUp runs, and the relative paths written there and in the
    // tests lie in it.
    ScratchDir dir;
    void SetUp() override {
        writeBmpFile("data/gfx/misc/player.bmp", solid(48, 24));
        // The portal is as high as the 480-pixel frame, so a run meets it whether the ship has
        // climbed or not.
        writeBmpFile("data/gfx/misc/portal.bmp", solid(40, 480));
    }
};

} // namespace

TEST_F(RunnerTest, PlaysALevelToItsPortal) {
    // The alien stands behind the portal, yet the printed list must hold it: the run ends at the
    // portal with later objects still in the world.
    writeTextFile("data/levels/3.dat", "SPACE: 300\nPORTAL: 0\nALIEN: 50\n");
    Result r = run("--level 3");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "\"levelComplete\":true")) << r.out;
    EXPECT_TRUE(has(r.out, "\"gameOver\":false"));
    EXPECT_TRUE(has(r.out, "\"aliens\":[{\"vy\":"));
    EXPECT_TRUE(has(r.out, "\"graceFrames\":"));
    EXPECT_TRUE(has(r.out, "\"trail\":["));
}

TEST_F(RunnerTest, StopsAfterTheFramesGivenAndHoldsScriptedKeys) {
    writeTextFile("data/levels/1.dat", "SPACE: 5000\nPORTAL: 0\n");
    // The two ranges overlap, so frames 5 to 10 hold both keys. A # starts a comment on a line of
    // its own or after the keys.
    writeTextFile("keys.txt", "# climb, then speed up\n1-10 up\n5-10 right # both\n");
    Result r = run("--level 1 --frames 10 --keys keys.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "\"frames\":10,"));
    // Climbing costs one unit of fuel a frame: 5000 less ten frames of up is 4990. The six frames
    // of right cost nothing, or this would be 4984.
    EXPECT_TRUE(has(r.out, "\"fuel\":4990,")) << r.out;
}

TEST_F(RunnerTest, GraceAndSnapshots) {
    writeTextFile("data/levels/1.dat", "SPACE: 5000\nPORTAL: 0\n");
    Result r = run("--level 1 --frames 5 --grace 100 --snapshot 3:shot.png");
    ASSERT_EQ(r.status, 0) << r.out;
    // Still 100 after five frames: the number printed is the one given, not a countdown.
    EXPECT_TRUE(has(r.out, "\"graceFrames\":100"));
    std::string png = readTextFile("shot.png");
    // Three bytes for each of 800 x 480 pixels make 1,152,000. A file larger than that holds its
    // pixels without compression, so a packed PNG would fail here even if it showed the same
    // picture.
    ASSERT_GT(png.size(), 800u * 480 * 3);
    // Byte 0 of a PNG is not a letter; the name follows it.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The runner draws the plain frame: a level's own background and the readout
// are the game's, so a level naming one gives the same snapshot as without.
TEST_F(RunnerTest, SnapshotsShowThePlainFrame) {
    writeBmpFile("data/gfx/misc/background.bmp", solid(800, 480, 0xFF406080));
    // The two backgrounds differ in colour, so drawing this one for level 2 would make its file
    // differ from that of level 1.
    writeBmpFile("data/gfx/backgrounds/night.bmp", solid(800, 480, 0xFF101030));
    writeBmpFile("data/gfx/readout/fuel.bmp", solid(10, 10, 0xFFFF00FF));
    writeTextFile("data/levels/1.dat", "SPACE: 5000\nPORTAL: 0\n");
    writeTextFile("data/levels/2.dat", "BACKGROUND: night\nSPACE: 5000\nPORTAL: 0\n");
    for (const char* level : {"1", "2"}) {
        Result r =
            run(std::string("--level ") + level + " --frames 5 --snapshot 5:" + level + ".png");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    EXPECT_EQ(readTextFile("1.png"), readTextFile("2.png"));
}

TEST_F(RunnerTest, BadArgumentsExitWithStatusTwo) {
    writeTextFile("bad.txt", "1-x up\n");
    writeTextFile("unknown.txt", "1 jump\n");
    // This script is valid by itself and is used below with --one-switch, where it holds a key
    // other than up.
    writeTextFile("right.txt", "1-9 up\n5 right\n");
    // Opening a fifo for writing waits until someone reads it, so a runner that tried would hang
    // here instead of failing. The link beside it asks that the kind of file be judged by what a
    // link leads to.
    mkfifo("fifo", 0644);
    std::filesystem::create_symlink("fifo", "to-fifo");
    std::filesystem::create_directory("folder");
    // The entries cover missing values, values out of range, options given twice, and options that
    // do not go together. Where a pair is at issue, its values are ones accepted elsewhere, such
    // as speed 50; the speed 55 lies between 50 and 60, which other tests run with.
    for (const char* arguments : {"",
                                  "--level",
                                  "--level x",
                                  "--level 1 --frames -3",
                                  "--level 1 --keys missing.txt",
                                  "--level 1 --keys bad.txt",
                                  "--level 1 --keys unknown.txt",
                                  "--level 1 --snapshot 5",
                                  "--level 1 --wobble 2",
                                  "--level 1 --level 2",
                                  "--level 1 --grace -1",
                                  "--level 1 --frames 5 --frames 6",
                                  "--level 1 --snapshot 0:zero.png",
                                  "--level 1 --snapshot 3:fifo",
                                  "--level 1 --snapshot 3:folder",
                                  "--level 1 --snapshot 3:to-fifo",
                                  "--stress --level 1",
                                  "--stress --grace 100",
                                  "--stress --record one.zyr",
                                  "--stress --replay one.zyr",
                                  "--level 1 --assist wings",
                                  "--level 1 --assist",
                                  "--replay one.zyr --assist fuel",
                                  "--stress --assist fuel",
                                  "--level 1 --one-switch 6",
                                  "--level 1 --one-switch 44",
                                  "--level 1 --keys right.txt --one-switch 8",
                                  "--replay one.zyr --one-switch 8",
                                  "--level 1 --speed 40",
                                  "--level 1 --speed 55",
                                  "--level 1 --speed 110",
                                  "--replay one.zyr --speed 50",
                                  "--stress --speed 50",
                                  "--level 1 --ghost one.zyr",
                                  "--stress --presentation --ghost one.zyr",
                                  "--level 1 --presentation --ghost missing.zyr"}) {
        Result r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_TRUE(has(r.out, "zyndrax-run: ")) << arguments;
        // Exactly one line end means one message and nothing else: no usage text and no world.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// What is missing is named as it is: an empty file name, no data folder where
// it runs, no file of the level asked for (which would play as an empty level).
TEST_F(RunnerTest, WhatIsMissingIsNamed) {
    // Quotes around nothing pass an empty argument, which is not the same as leaving the value
    // out. The lines are strings because two of them are built here from the current folder, which
    // must already be the scratch one.
    struct Case {
        const char* arguments;
        bool levels; // a data/levels folder with level 1
        std::string line;
    } cases[] = {
        {"--replay ''", true, "zyndrax-run: --replay needs a file\n"},
        {"--level 1 --keys ''", true, "zyndrax-run: --keys needs a file\n"},
        {"--level 1", false,
         "zyndrax-run: there is no data/levels folder in " +
             std::filesystem::current_path().string() + ": run it where the game's data/ is\n"},
        {"--replay one.zyr", false,
         "zyndrax-run: there is no data/levels folder in " +
             std::filesystem::current_path().string() + ": run it where the game's data/ is\n"},
        {"--level 7", true, "zyndrax-run: level 7: there is no data/levels/7.dat\n"},
    };
    for (const Case& c : cases) {
        // The folder of the case before would still be there, and the cases without levels need it
        // gone.
        std::filesystem::remove_all("data/levels");
        if (c.levels) writeTextFile("data/levels/1.dat", "SPACE: 10\n");
        Result r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.out, c.line) << c.arguments;
    }
}

// What it was asked for and could not do makes the run fail, each with a line:
// a snapshot that cannot be written, one of a frame the run never reached.
TEST_F(RunnerTest, ASnapshotNotTakenFailsTheRun) {
    writeTextFile("data/levels/1.dat", "SPACE: 5000\nPORTAL: 0\n");
    // Status 1 means the run was played and something asked for is missing afterwards; status 2 is
    // for what is refused beforehand. In the second case frame 3 is reached and only 9 lies beyond
    // the five frames played.
    struct Case {
        const char* arguments;
        const char* line;
    } cases[] = {
        {"--frames 5 --snapshot 3:nowhere/shot.png",
         "zyndrax-run: cannot write nowhere/shot.png: No such file or directory\n"},
        {"--frames 5 --snapshot 3:shot.png --snapshot 9:late.png",
         "zyndrax-run: the run ended after frame 5: no snapshot of frame 9 in late.png\n"},
    };
    for (const Case& c : cases) {
        Result r = run(std::string("--level 1 ") + c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_TRUE(has(r.out, c.line)) << r.out;
        EXPECT_TRUE(has(r.out, "\"frames\":5,")) << r.out; // the world is printed all the same
    }
}

// The stress scene holds portals, which end its level within a few frames:
// it plays on through all the frames asked for, 400 unless told.
TEST_F(RunnerTest, TheStressScenePlaysEveryFrameAskedFor) {
    for (const char* frames : {"", " --frames 150"}) {
        Result r = run(std::string("--stress") + frames);
        ASSERT_EQ(r.status, 0) << r.out;
        // An empty string has a zero as its first character, which picks the default of 400.
        EXPECT_TRUE(has(r.out, *frames ? "\"frames\":150," : "\"frames\":400,")) << r.out;
        // The flag shows that a portal was reached, while the frame count above shows that the run
        // did not stop there.
        EXPECT_TRUE(has(r.out, "\"levelComplete\":true")) << r.out;
    }
}

TEST_F(RunnerTest, DoublesReadBackExactly) {
    writeTextFile("data/levels/1.dat", "SPACE: 5000\nPORTAL: 0\n");
    Result r = run("--level 1 --frames 1");
    // Seventeen significant digits are enough to read any double back unchanged. The double
    // nearest to 0.6 then prints as 0.59999999999999998; a shorter form would look nicer but could
    // lose the last bits.
    EXPECT_TRUE(has(r.out, "\"x\":0.59999999999999998")) << r.out;
}

// A run recorded as a replay plays back to the same world; a replay that no
// longer plays back exactly is refused with status 3 and what differs.
TEST_F(RunnerTest, ARecordedRunPlaysBackOrSaysWhatDiffers) {
    // Kept in a variable because the loop below writes the same text back after its cases.
    const std::string level = "SPACE: 600\nALIEN: 100\nSPACE: 400\nPORTAL: 0\n";
    writeTextFile("data/levels/1.dat", level);
    writeTextFile("keys.txt", "1-60 up\n61-200 right space\n");
    Result recorded = run("--level 1 --keys keys.txt --record one.zyr");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    ASSERT_TRUE(has(recorded.out, "\"levelComplete\":true")) << recorded.out;
    Result replayed = run("--replay one.zyr");
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    // The replay is given no key script, so equal output means that the keys came from the file.
    // Comparing the whole text covers every value printed, not just the outcome.
    EXPECT_EQ(replayed.out, recorded.out);

    // Status 3 is for a sound replay that no longer fits the data here, 2 for arguments or files
    // that cannot be used at all. The picture is named 'ship', as the game calls it, not after its
    // file player.bmp.
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and change only
        // files in the scratch folder.
        void (*change)();
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"another level file", [] { writeTextFile("data/levels/1.dat", "PORTAL: 0\n"); },
         "--replay one.zyr", 3, "zyndrax-run: one.zyr: the level file of level 1 differs\n"},
        {"another ship", [] { writeBmpFile("data/gfx/misc/player.bmp", solid(40, 24)); },
         "--replay one.zyr", 3, "zyndrax-run: one.zyr: the picture 'ship' differs\n"},
        {"a level given too", [] {}, "--replay one.zyr --level 1", 2,
         "zyndrax-run: --level does not go with --replay\n"},
        {"a key script", [] {}, "--replay keys.txt", 2,
         "zyndrax-run: keys.txt: it is not a replay\n"},
        {"a replay to a folder", [] { std::filesystem::create_directory("folder.zyr"); },
         "--level 1 --record folder.zyr", 2,
         "zyndrax-run: cannot write folder.zyr: it is a folder, not a regular file\n"},
    };
    for (const Case& c : cases) {
        c.change();
        Result r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.says) << c.what;
        // Both files are put back after a case, changed or not, so that the next one meets a
        // single difference. Otherwise the ship case would still find the level file of the case
        // before.
        writeTextFile("data/levels/1.dat", level);
        writeBmpFile("data/gfx/misc/player.bmp", solid(48, 24));
    }
}

// The assists change the rules of the run and are named in its world; its
// replay plays with them, and plays back.
TEST_F(RunnerTest, AssistsAreNamedRecordedAndPlayedBack) {
    writeTextFile("data/levels/1.dat", "SPACE: 600\nPORTAL: 0\n");
    writeTextFile("keys.txt", "1-100 up\n");
    Result plain = run("--level 1 --keys keys.txt --frames 100");
    ASSERT_EQ(plain.status, 0) << plain.out;
    // A plain run leaves the word out altogether instead of printing an empty list.
    EXPECT_FALSE(has(plain.out, "assists")) << plain.out;
    EXPECT_TRUE(has(plain.out, "\"fuel\":4900,")) << plain.out;

    Result assisted =
        run("--level 1 --keys keys.txt --assist shield --assist fuel --record one.zyr");
    ASSERT_EQ(assisted.status, 0) << assisted.out;
    EXPECT_TRUE(has(assisted.out, "\"assists\":[\"fuel\",\"shield\"]")) << assisted.out;
    // A hundred frames of climbing took 100 units in the plain run above; with the fuel assist the
    // tank stays at 5000.
    EXPECT_TRUE(has(assisted.out, "\"fuel\":5000,")) << assisted.out;
    // No --assist here, as it does not go with --replay: the assists can only come from the file.
    Result replayed = run("--replay one.zyr");
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(replayed.out, assisted.out);
}

// The speed only paces the frames: a slowed run's world is the one at full
// speed, and its replay records the speed and the assists and verifies.
TEST_F(RunnerTest, ASlowedRunRecordsItsSpeedAndPlaysTheSameWorld) {
    writeTextFile("data/levels/1.dat", "SPACE: 600\nPORTAL: 0\n");
    writeTextFile("keys.txt", "1-100 up\n");
    Result full = run("--level 1 --keys keys.txt");
    Result slowed = run("--level 1 --keys keys.txt --speed 60");
    ASSERT_EQ(slowed.status, 0) << slowed.out;
    // The world printed does not mention the speed, so the two texts can be compared whole.
    EXPECT_EQ(slowed.out, full.out);

    Result assisted = run("--level 1 --keys keys.txt --speed 50 --assist fuel --record slow.zyr");
    ASSERT_EQ(assisted.status, 0) << assisted.out;
    // The file is decoded directly because the printed world cannot show which speed was recorded.
    Replay::Record record;
    std::string error;
    ASSERT_TRUE(Replay::decode(readTextFile("slow.zyr"), record, error)) << error;
    EXPECT_EQ(record.start.speedPercent, 50);
    EXPECT_EQ(record.start.assists, Assist::fuel);
    Result replayed = run("--replay slow.zyr");
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(replayed.out, assisted.out);
}

// A ghost is drawn into the snapshots of the presentation and changes nothing
// else: the world printed is the one without it, run or replayed. One of
// another level is refused.
TEST_F(RunnerTest, AGhostIsOnlyDrawn) {
    writeTextFile("data/levels/1.dat", "SPACE: 3000\nPORTAL: 0\n");
    // Both scripts climb alike and only this one holds right, so its ship gets ahead of the other.
    writeTextFile("fast.keys", "1-200 right up\n");
    writeTextFile("slow.keys", "1-200 up\n");
    ASSERT_EQ(run("--level 1 --keys fast.keys --record fast.zyr").status, 0);
    Result slow = run("--level 1 --keys slow.keys --frames 60 --record slow.zyr");
    ASSERT_EQ(slow.status, 0) << slow.out;
    // The same script and frame count as the slow run, so that only the ghost and the presentation
    // could cause a difference.
    Result raced = run("--level 1 --keys slow.keys --frames 60 --presentation --ghost fast.zyr "
                       "--snapshot 60:raced.png");
    Result alone =
        run("--level 1 --keys slow.keys --frames 60 --presentation --snapshot 60:alone.png");
    EXPECT_EQ(raced.status, 0) << raced.out;
    EXPECT_EQ(raced.out, slow.out);
    EXPECT_EQ(alone.out, slow.out);
    // The two snapshots are of the same frame of the same run and differ only by the ghost.
    // Without this check, a ghost that was never drawn would pass the comparisons above.
    EXPECT_NE(readTextFile("raced.png"), readTextFile("alone.png")) << "the ghost ahead";
    // This has to come before the level file is rewritten below, since the slow replay fits only
    // the level it was recorded on.
    Result replayed = run("--replay slow.zyr --presentation --ghost fast.zyr");
    EXPECT_EQ(replayed.out, slow.out);

    // The number stays 1 and only the distance changes, from 3000 to 2000, so a ghost is matched
    // by the level's text and not just by its number.
    writeTextFile("data/levels/1.dat", "SPACE: 2000\nPORTAL: 0\n");
    Result refused = run("--level 1 --frames 5 --presentation --ghost fast.zyr");
    // A ghost that does not fit counts as a bad argument, hence 2, while a replay to be played
    // that does not fit gives 3.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(
        refused.out,
        "zyndrax-run: --ghost fast.zyr: it is a run of level 1 as another level file had it\n");
}
