// The whole program through the headless backend: the main menu's choices, the
// pause menu, level ends, the two files it leaves, and closing the window.
#include "audio/sound.h"
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/replay_files.h"
#include "flow/settings.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/platform.h"
#include "scores/high_scores.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "world/numbers.h"
#include "world/sprite.h"
#include "world/world.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Keys;
using HighScores::highScores;

namespace {

// A level, a first level end and a fade go by in this time.
constexpr double levelAndFade = 5.0;

class GameFlowTest : public ScreenTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        writeEffectFiles();
        ScreenTest::SetUp();
    }
    // The program must end on the last key planned, not at the end of the
    // headless day: otherwise a key went to a screen it was not meant for.
    void runGameWith(const KeyTimeline& keys) {
        EXPECT_EQ(runGame(), 0);
        EXPECT_LT(Headless::now(), keys.at());
    }
    std::string progressFile() { return readTextFile("data/progress.dat"); }
    std::string scoreFile() { return readTextFile("data/highscores.dat"); }
};

std::string emptyTable() {
    std::string text;
    for (int k = 0; k < 8; k++) text += "\r\n 0\r\n";
    return text;
}

TEST_F(GameFlowTest, AFirstRunQuitsWithBothFilesWritten) {
    writeTextFile("data/sound/music/list.dat", "one.mp3\ntwo.mp3\n");
    writeTextFile("data/sound/music/one.mp3", "");
    writeTextFile("data/sound/music/two.mp3", "");
    runGameWith(KeyTimeline().quitFromMainMenu());
    EXPECT_EQ(Sound::currentSong(), 1);
    EXPECT_EQ(MenuScreen::mainMenu.items[0], "Continue Game (Level: 1 Score: 0)");
    EXPECT_EQ(progressFile(), " 1\r\n 0\r\n");
    EXPECT_EQ(scoreFile(), emptyTable());
}

TEST_F(GameFlowTest, QuitWritesTheExactBytes) {
    writeTextFile("data/progress.dat", "4\n37\n");
    writeTextFile("data/highscores.dat", "ACE\n120\nneg\n-5\n");
    runGameWith(KeyTimeline().quitFromMainMenu());
    EXPECT_EQ(MenuScreen::mainMenu.items[0], "Continue Game (Level: 4 Score: 37)");
    EXPECT_EQ(progressFile(), std::string(" 4\r\n 37\r\n"));
    std::string table = "ACE\r\n 120\r\nneg\r\n-5\r\n";
    for (int k = 3; k <= 8; k++) table += "\r\n 0\r\n";
    EXPECT_EQ(scoreFile(), table);
    EXPECT_FALSE(std::filesystem::exists("data/progress.dat.tmp"));
    EXPECT_FALSE(std::filesystem::exists("data/highscores.dat.tmp"));
}

TEST_F(GameFlowTest, ANegativeScoreIsWrittenWithItsSign) {
    writeTextFile("data/progress.dat", "5\n-5\n");
    runGameWith(KeyTimeline().quitFromMainMenu());
    EXPECT_EQ(MenuScreen::mainMenu.items[0], "Continue Game (Level: 5 Score: -5)");
    EXPECT_EQ(progressFile(), " 5\r\n-5\r\n");
}

// The ship reaches the portal in its first frame with its 8 health points.
TEST_F(GameFlowTest, ContinuePlaysTheCurrentLevel) {
    writeTextFile("data/progress.dat", "5\n20\n");
    writePortalLevel(5);
    runGameWith(KeyTimeline().key(enter()).wait(levelAndFade).quitFromMainMenu());
    EXPECT_EQ(MenuScreen::mainMenu.items[0], "Continue Game (Level: 6 Score: 38)");
    EXPECT_EQ(progressFile(), " 6\r\n 38\r\n");
}

// A key tapped in a menu does not count as held once play begins: the 0 key
// before Space would have skipped the song in the first frame and stood the
// game still for two seconds.
TEST_F(GameFlowTest, AKeyTappedInTheMenuIsNotHeldInPlay) {
    Headless::holdKeyBetween(0.1, 0.11, Scan::digit0);
    KeyTimeline(0.1).key(ch('0')).key(ch(' '));
    Headless::requestCloseAt(1.25);
    EXPECT_EQ(runGame(), 0);
    EXPECT_GE(world.game.frameCount, 35);
}

TEST_F(GameFlowTest, NewGameWithoutAScoreStartsAtLevel1) {
    writeTextFile("data/progress.dat", "3\n0\n");
    writePortalLevel(1);
    runGameWith(KeyTimeline().key(down()).key(enter()).wait(levelAndFade).quitFromMainMenu());
    EXPECT_EQ(progressFile(), " 2\r\n 18\r\n");
    EXPECT_EQ(scoreFile(), emptyTable());
}

// The abandoned run's 250 goes to the table before level 1 starts from 0.
TEST_F(GameFlowTest, NewGameOffersTheOldScore) {
    writeTextFile("data/progress.dat", "3\n250\n");
    writePortalLevel(1);
    runGameWith(KeyTimeline()
                    .key(down())
                    .key(enter())
                    .type("Ann")
                    .key(enter())
                    .key(enter())
                    .wait(levelAndFade)
                    .quitFromMainMenu());
    EXPECT_EQ(highScores[0].name, "Ann");
    EXPECT_EQ(highScores[0].score, 250);
    EXPECT_EQ(progressFile(), " 2\r\n 18\r\n");
    EXPECT_EQ(scoreFile().substr(0, 11), "Ann\r\n 250\r\n");
}

// An abandoned run played with an assist (the progress file's third line) is
// not offered to the table; the new run starts without its assists.
TEST_F(GameFlowTest, NewGameDropsAnAssistedRunsScore) {
    writeTextFile("data/progress.dat", " 3\r\n 250\r\n 2\r\n");
    writePortalLevel(1);
    runGameWith(KeyTimeline().key(down()).key(enter()).wait(levelAndFade).quitFromMainMenu());
    EXPECT_EQ(scoreFile(), emptyTable());
    EXPECT_EQ(progressFile(), " 2\r\n 18\r\n");
}

TEST_F(GameFlowTest, HighScoresShowsTheTable) {
    writeTextFile("data/highscores.dat", "ACE\r\n 120\r\n");
    runGameWith(KeyTimeline().key(ch('3')).key(ch('3')).key(ch(' ')).quitFromMainMenu());
    EXPECT_EQ(scoreFile().substr(0, 11), "ACE\r\n 120\r\n");
}

// With no ship picture the ship falls through the bottom edge and loses a
// health point every 101 frames: game over after some twenty seconds.
TEST_F(GameFlowTest, AGameOverGoesToTheNameScreen) {
    writeTextFile("data/progress.dat", "1\n50\n");
    runGameWith(
        KeyTimeline().key(enter()).wait(40).type("Q").key(enter()).key(enter()).quitFromMainMenu());
    EXPECT_EQ(world.player.health, 0);
    EXPECT_EQ(highScores[0].name, "Q");
    EXPECT_EQ(highScores[0].score, 50);
    EXPECT_EQ(progressFile(), " 1\r\n 0\r\n");
}

TEST_F(GameFlowTest, CompletingLevel17CompletesTheGame) {
    writeTextFile("data/progress.dat", "17\n900\n");
    writePortalLevel(17);
    runGameWith(KeyTimeline()
                    .key(enter())
                    .wait(levelAndFade)
                    .key(enter()) // "Game Complete!"
                    .type("Z")
                    .key(enter())
                    .key(enter())
                    .quitFromMainMenu());
    EXPECT_EQ(highScores[0].name, "Z");
    EXPECT_EQ(highScores[0].score, 900 + 8 + 50);
    EXPECT_EQ(progressFile(), " 1\r\n 0\r\n");
}

// A world to compare: what the frames have done to it.
struct Snapshot {
    int frameCount, health, graceFrames, portals;
    double x, y, vx, vy, cameraX;
    uint64_t random;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    const Ship& s = world.player;
    return {world.game.frameCount,
            s.health,
            world.graceFrames,
            world.portals.count,
            s.x,
            s.y,
            s.vx,
            s.vy,
            world.game.cameraX,
            world.random.state};
}

class PauseTest : public GameFlowTest {
  protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        writePortalLevel(1, 300);
        loadModules();
        MenuScreen::screenCopy = makeImage(800, 480);
        progress = {1, 0};
    }
    void TearDown() override {
        freeSprite(MenuScreen::screenCopy);
        GameFlowTest::TearDown();
    }
    Snapshot playFresh() {
        Headless::reset();
        world = World{};
        progress = {1, 0};
        playLevel();
        return snapshot();
    }
};

// The level plays to its portal frame for frame as if no pause had been.
TEST_F(PauseTest, ContinueResumesWhereItStopped) {
    Snapshot unpaused = playFresh();
    ASSERT_TRUE(world.game.levelComplete);
    ASSERT_GT(unpaused.frameCount, 100);
    for (KeyText close : {enter(), escape(), ch(' '), ch('1')}) {
        Headless::reset();
        world = World{};
        progress = {1, 0};
        KeyTimeline(1.0).key(escape()).key(down()).key(up()).key(close);
        playLevel();
        EXPECT_TRUE(snapshot() == unpaused);
        EXPECT_EQ(progress.currentLevel, 2);
    }
}

// Frames start every 25 ms: a close at 0.9625 s ends the level after frame
// 40, and an Escape at 0.9875 s is taken at the start of frame 41.
TEST_F(PauseTest, TheMenuShowsOverACopyOfTheFrame) {
    Platform::screen() = solid(800, 480, 0xFF204060);
    Headless::requestCloseAt(0.9625);
    playLevel();
    ASSERT_EQ(world.game.frameCount, 40);
    Image frame40 = Platform::screen();

    Headless::reset();
    world = World{};
    Platform::screen() = solid(800, 480, 0xFF204060);
    KeyTimeline(0.9875).key(escape()).key(down()).key(enter());
    playLevel();
    EXPECT_EQ(world.game.frameCount, 41);
    EXPECT_TRUE(MenuScreen::screenCopy.pixels == frame40.pixels);
    // Frame 41 was drawn over the menu, and nothing clears the screen.
    EXPECT_NE(getPixel(frame40, 150, 50), opaqueBlack);
    EXPECT_EQ(getPixel(Platform::screen(), 150, 50), opaqueBlack);
}

// The frames keep 25 ms apart by the clock, whatever each one's work takes
// within them; time spent paused is not made up by frames in a rush after it.
TEST_F(PauseTest, FramesStartEvery25Milliseconds) {
    writeTextFile("data/levels/1.dat", "SPACE: 100000\n");
    struct Case {
        const char* what;
        double perReading; // what each reading of the clock costs, as work would
        bool paused;       // the pause menu open from 2 s to 4.5 s
        int frames;        // in the first 10 s
    } cases[] = {{"light frames", 0.0005, false, 400},
                 {"heavier frames", 0.004, false, 400},
                 {"a pause", 0.0005, true, 300}};
    for (const Case& c : cases) {
        Headless::reset();
        world = World{};
        Headless::setTimePerReading(c.perReading);
        if (c.paused) KeyTimeline(2.0).key(escape()).wait(2.4).key(enter());
        Headless::requestCloseAt(10.0);
        playLevel();
        EXPECT_NEAR(world.game.frameCount, c.frames, 3) << c.what;
    }
}

// A slower game speed spaces the frames out by the clock (at 50 % they start
// 50 ms apart) and changes nothing in them: the level plays to the same world.
TEST_F(PauseTest, AGameSpeedOnlySpacesTheFramesOut) {
    Snapshot full = playFresh();
    double fullTime = Headless::now();
    struct Case {
        int speed;
        int frames; // in the first 10 s
    } cases[] = {{100, 400}, {80, 320}, {60, 240}, {50, 200}};
    for (const Case& c : cases) {
        Settings::Values v = Settings::values();
        v.gameSpeed = c.speed;
        Settings::change(v);
        EXPECT_TRUE(playFresh() == full) << c.speed;
        EXPECT_NEAR(Headless::now() - 4.0, (fullTime - 4.0) * 100 / c.speed, 0.1) << c.speed;
        Headless::reset();
        world = World{};
        writeTextFile("data/levels/1.dat", "SPACE: 100000\n");
        Headless::requestCloseAt(10.0);
        playLevel();
        EXPECT_NEAR(world.game.frameCount, c.frames, 2) << c.speed;
        writePortalLevel(1, 300);
    }
}

TEST_F(PauseTest, QuitEndsTheLevelAndKeepsTheProgress) {
    progress = {1, 33};
    KeyTimeline(0.9875).key(escape()).key(down()).key(enter());
    playLevel();
    EXPECT_TRUE(world.game.quitRequested);
    EXPECT_FALSE(world.game.levelComplete);
    EXPECT_EQ(progress.currentLevel, 1);
    EXPECT_EQ(progress.totalScore, 33);
    EXPECT_EQ(Silent::playsOf(Sound::explodeSample), 1);
    EXPECT_LT(Headless::now(), 1.5); // no fade
    // One more frame ran after the menu closed.
    EXPECT_EQ(world.game.frameCount, 41);
}

struct CloseCase {
    const char* screen;
    const char* progressBefore;
    void (*keys)();
    double closeAt;
    const char* progressAfter;
    int topScore;
    const char* topName;
};

// Closing the window on any screen ends the program through its shut-down,
// within a screen pass or a frame, with both files saved.
TEST_F(GameFlowTest, ClosingTheWindowOnEveryScreen) {
    const CloseCase cases[] = {
        {"main menu", "2\n7\n", [] {}, 1.0, " 2\r\n 7\r\n", 0, ""},
        {"a held key before the main menu", "2\n7\n",
         [] { Headless::holdKeyBetween(0, 1000, Scan::space); }, 1.0, " 2\r\n 7\r\n", 0, ""},
        {"level play", "1\n7\n", [] { KeyTimeline().key(enter()); }, 3.0, " 1\r\n 7\r\n", 0, ""},
        {"pause menu", "1\n7\n", [] { KeyTimeline().key(enter()).wait(1).key(escape()); }, 3.0,
         " 1\r\n 7\r\n", 0, ""},
        {"fade", "5\n7\n", [] { KeyTimeline().key(enter()); }, 2.0, " 6\r\n 25\r\n", 0, ""},
        {"end menu", "17\n7\n", [] { KeyTimeline().key(enter()); }, levelAndFade, " 1\r\n 0\r\n",
         65, ""},
        {"name entry", "1\n50\n", [] { KeyTimeline().key(down()).key(enter()).type("Al"); }, 1.0,
         " 1\r\n 0\r\n", 50, "Al"},
        {"table screen", "2\n7\n", [] { KeyTimeline().key(ch('3')).key(ch('3')); }, 1.0,
         " 2\r\n 7\r\n", 0, ""},
    };
    for (const CloseCase& c : cases) {
        ScratchDir caseDir;
        Headless::reset();
        HighScores::clear();
        world = World{};
        writePortalLevel(5);
        writePortalLevel(17);
        writeTextFile("data/progress.dat", c.progressBefore);
        c.keys();
        Headless::requestCloseAt(c.closeAt);
        EXPECT_EQ(runGame(), 0) << c.screen;
        EXPECT_LT(Headless::now(), c.closeAt + 0.25) << c.screen;
        EXPECT_EQ(progressFile(), c.progressAfter) << c.screen;
        std::string top = std::string(c.topName) + "\r\n" + fileDecimal(c.topScore) + "\r\n";
        EXPECT_EQ(scoreFile().substr(0, top.size()), top) << c.screen;
    }
}

// The old files stay, a line on stderr says which could not be saved and why,
// and the program still ends normally.
TEST_F(GameFlowTest, FilesThatCannotBeWritten) {
    writeTextFile("data/progress.dat", " 3\r\n 9\r\n");
    writeTextFile("data/highscores.dat", "old\r\n 1\r\n");
    writePortalLevel(3);
    KeyTimeline().key(enter()).wait(levelAndFade).quitFromMainMenu();
    StderrPipe captured;
    int status;
    {
        FullDisk full;
        status = runGame();
    }
    std::string errors = captured.text();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors,
              "zyndrax: could not save the replay in replays/: File too large\n"
              "zyndrax: could not save the best replay as replays/best/level03.zyr: File too "
              "large\n"
              // kept at the level's end
              "zyndrax: could not save the progress to data/progress.dat: File too large\n"
              "zyndrax: could not save the high scores to data/highscores.dat: File too large\n"
              // and at Quit
              "zyndrax: could not save the high scores to data/highscores.dat: File too large\n"
              "zyndrax: could not save the progress to data/progress.dat: File too large\n");
    EXPECT_EQ(progressFile(), " 3\r\n 9\r\n");
    EXPECT_EQ(scoreFile(), "old\r\n 1\r\n");
}

// What stands where the replays go is named in the lines, never an unrelated
// "Success" or "Invalid argument": a file in place of the folder, a FIFO in
// place of the best replay.
TEST_F(GameFlowTest, WhatStandsInTheReplaysWayIsNamed) {
    writePortalLevel(1);
    struct Case {
        void (*inTheWay)();
        std::string said;
    } cases[] = {
        {[] { writeTextFile("replays", ""); },
         "zyndrax: could not save the replay in replays/: Not a directory\n"
         "zyndrax: could not save the best replay as replays/best/level01.zyr: Not a directory\n"},
        {[] {
             std::filesystem::create_directories("replays/best");
             mkfifo("replays/best/level01.zyr", 0644);
         },
         "zyndrax: could not save the best replay as replays/best/level01.zyr: it is a FIFO, "
         "not a regular file\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("replays");
        std::filesystem::remove("data/progress.dat");
        c.inTheWay();
        Headless::reset();
        KeyTimeline().key(enter()).wait(levelAndFade).quitFromMainMenu();
        testing::internal::CaptureStderr();
        EXPECT_EQ(runGame(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}

TEST_F(GameFlowTest, AFolderInTheWayIsNamedInTheLine) {
    writePortalLevel(1);
    std::filesystem::create_directories("data/progress.dat");
    KeyTimeline().quitFromMainMenu();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runGame(), 0);
    std::string errors = testing::internal::GetCapturedStderr();
    // Read as missing at start-up, not replaced at shut-down.
    EXPECT_EQ(errors,
              std::string(program_invocation_short_name) +
                  ": progress file data/progress.dat is treated as missing: it is a folder, "
                  "not a regular file\n"
                  "zyndrax: could not save the progress to data/progress.dat: it is a "
                  "folder, not a regular file\n");
    EXPECT_TRUE(std::filesystem::is_directory("data/progress.dat"));
}

// Another copy holds the saves: this one says so and plays without saving when
// asked (nothing of its run is kept), or quits at once.
TEST_F(GameFlowTest, ASecondCopyPlaysWithoutSavingOrQuits) {
    writePortalLevel(1);
    writeTextFile("data/progress.dat", " 1\r\n 5\r\n");
    int other = open("data/.zyndrax.lock", O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    struct Case {
        const char* what;
        bool play;
    } cases[] = {{"play without saving", true}, {"quit", false}};
    for (const Case& c : cases) {
        Headless::reset();
        KeyTimeline keys;
        if (c.play)
            keys.key(enter())
                .key(enter())
                .wait(levelAndFade)
                .key(KeyText::extended(Scan::f1))
                .key(KeyText::extended(Scan::left))
                .key(escape())
                .quitFromMainMenu();
        else
            keys.key(down()).key(enter());
        testing::internal::CaptureStderr();
        EXPECT_EQ(runGame(), 0) << c.what;
        EXPECT_LT(Headless::now(), keys.at()) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "zyndrax: another copy of the game is playing with the saves of "
                  "data/.zyndrax.lock\n")
            << c.what;
        EXPECT_EQ(progressFile(), " 1\r\n 5\r\n") << c.what;
        EXPECT_FALSE(std::filesystem::exists("data/highscores.dat")) << c.what;
        EXPECT_FALSE(std::filesystem::exists("replays")) << c.what;
        EXPECT_FALSE(std::filesystem::exists("settings.ini")) << c.what << ": a volume changed";
    }
    close(other);
    Headless::reset();
    runGameWith(KeyTimeline().quitFromMainMenu());
    EXPECT_TRUE(std::filesystem::exists("data/highscores.dat")) << "the saves free again";
}

// A run killed while saving leaves its temporary files, of every file the game
// writes; the next start removes them, but not those of a copy of the game that
// is still running, nor other files.
TEST_F(GameFlowTest, StartUpRemovesTheTemporaryFilesOfKilledRuns) {
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    std::vector<std::string> stale = {
        "data/.progress.dat." + dead + ".0.tmp",
        "data/.highscores.dat." + dead + ".7.tmp",
        ".settings.ini." + dead + ".1.tmp",
        "replays/.level01-quit-20261221-120000-000.zyr." + dead + ".2.tmp",
        "replays/best/.level01.zyr." + dead + ".3.tmp",
        "screenshots/.zyndrax-20261221-120000-000.png." + dead + ".4.tmp"};
    std::vector<std::string> kept = {
        "data/.progress.dat." + alive + ".0.tmp", "data/.progress.dat.notes",
        "data/progress.dat.tmp", "replays/." + dead + ".5.tmp", "replays/notes." + dead + ".6.tmp"};
    for (const std::string& name : stale) writeTextFile(name, "half");
    for (const std::string& name : kept) writeTextFile(name, "half");
    runGameWith(KeyTimeline().quitFromMainMenu());
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

// Started where there is no content, the game says once what it could not
// find and goes on, as it does without any one file.
TEST_F(GameFlowTest, WithoutItsContentOneLineSaysWhatIsMissing) {
    ScratchDir empty;
    std::filesystem::create_directories("data/levels");
    KeyTimeline().quitFromMainMenu();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runGame(), 0);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "zyndrax: data/gfx, data/sound not found in " +
                          std::filesystem::current_path().string() +
                          ": the game goes on without them\n");
}

} // namespace
