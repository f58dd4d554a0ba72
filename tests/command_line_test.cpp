// The game's command line: what each option sets, what is refused and why,
// the folders it names, and --level's practice.
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/replay_files.h"
#include "io/paths.h"
#include "main/command_line.h"
#include "main/program.h"
#include "scores/high_scores.h"
#include "support/fixture.h"
#include "support/screens.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
    bool ok;
    CommandLine line;
    std::string error;
};

Parsed parse(const std::string& arguments) {
    std::vector<std::string> words{"zyndrax"};
    std::istringstream in(arguments);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    Parsed p{};
    p.ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.line, p.error);
    return p;
}

struct OptionCase {
    const char* arguments;
    bool (*holds)(const CommandLine& line);
};

// The settings given for the run, each once, in the order first given.
bool gives(const CommandLine& l, std::vector<Settings::Override> settings) {
    return l.settings == settings;
}

TEST(CommandLine, OptionsAndTheirValues) {
    using Platform::Scaling, Settings::number;
    const OptionCase cases[] = {
        {"", [](const CommandLine& l) { return gives(l, {}) && !l.mute && !l.level; }},
        {"--help", [](const CommandLine& l) { return l.help; }},
        {"--version", [](const CommandLine& l) { return l.version; }},
        {"--fullscreen",
         [](const CommandLine& l) {
             return gives(l, {{Settings::optionNamed("fullscreen"), 1}});
         }},
        {"--windowed --windowed",
         [](const CommandLine& l) {
             return gives(l, {{Settings::optionNamed("fullscreen"), 0}});
         }},
        {"--scale fit",
         [](const CommandLine& l) {
             return gives(l, {{Settings::optionNamed("scaling"), number(Scaling::fit)}});
         }},
        {"--scale whole",
         [](const CommandLine& l) {
             return gives(l, {{Settings::optionNamed("scaling"), number(Scaling::wholeMultiples)}});
         }},
        {"--scale WHOLE",
         [](const CommandLine& l) {
             return gives(l, {{Settings::optionNamed("scaling"), number(Scaling::wholeMultiples)}});
         }},
        {"--scale whole --scale fit",
         [](const CommandLine& l) {
             return gives(l, {{Settings::optionNamed("scaling"), number(Scaling::fit)}});
         }},
        {"--mute", [](const CommandLine& l) { return l.mute; }},
        {"--level 1", [](const CommandLine& l) { return l.level == 1; }},
        {"--level 17", [](const CommandLine& l) { return l.level == 17; }},
        {"--data pack", [](const CommandLine& l) { return l.contentFolder == "pack"; }},
        {"--save-dir saves", [](const CommandLine& l) { return l.saveFolder == "saves"; }},
        {"run.zyr", [](const CommandLine& l) { return l.replayFile == "run.zyr"; }},
        {"--ghost best.zyr run.zyr",
         [](const CommandLine& l) {
             return l.ghostFile == "best.zyr" && l.replayFile == "run.zyr";
         }},
        {"--level 2 --ghost best.zyr",
         [](const CommandLine& l) { return l.ghostFile == "best.zyr" && l.level == 2; }},
        {"--fullscreen --scale whole --mute --replay run.zyr --data pack --save-dir s",
         [](const CommandLine& l) {
             return gives(l,
                          {{Settings::optionNamed("fullscreen"), 1},
                           {Settings::optionNamed("scaling"), number(Scaling::wholeMultiples)}}) &&
                    l.mute && l.replayFile == "run.zyr" && l.contentFolder == "pack" &&
                    l.saveFolder == "s";
         }},
        {"--level 3 --windowed --data pack",
         [](const CommandLine& l) {
             return l.level == 3 && gives(l, {{Settings::optionNamed("fullscreen"), 0}});
         }},
    };
    for (const OptionCase& c : cases) {
        Parsed p = parse(c.arguments);
        EXPECT_TRUE(p.ok) << c.arguments << ": " << p.error;
        EXPECT_TRUE(c.holds(p.line)) << c.arguments;
    }
}

struct ErrorCase {
    const char* arguments;
    const char* error;
};

TEST(CommandLine, WhatItRefusesAndWhy) {
    const ErrorCase cases[] = {
        {"--levels", "unknown option --levels"},
        {"-f", "unknown option -f"},
        {"--version x", "--help and --version take nothing else"},
        {"--help --mute", "--help and --version take nothing else"},
        {"--replay", "--replay needs a file"},
        {"a.zyr b.zyr", "one replay at a time"},
        {"--replay a.zyr --replay b.zyr", "one replay at a time"},
        {"--scale", "--scale needs a value"},
        {"--scale double", "--scale takes fit or whole, not double"},
        {"--level", "--level needs a value"},
        {"--level 0", "--level takes a level from 1 to 17, not 0"},
        {"--level 18", "--level takes a level from 1 to 17, not 18"},
        {"--level -3", "--level takes a level from 1 to 17, not -3"},
        {"--level 2x", "--level takes a level from 1 to 17, not 2x"},
        {"--level 99999999999", "--level takes a level from 1 to 17, not 99999999999"},
        {"--data", "--data needs a value"},
        {"--save-dir", "--save-dir needs a value"},
        {"--ghost", "--ghost needs a value"},
        {"--fullscreen --windowed", "--fullscreen and --windowed: one or the other"},
        {"--windowed --fullscreen --fullscreen", "--windowed and --fullscreen: one or the other"},
        {"--scale fit --scale sharp", "--scale takes fit or whole, not sharp"},
        {"--level 2 run.zyr", "--level and a replay: one or the other"},
    };
    for (const ErrorCase& c : cases) {
        Parsed p = parse(c.arguments);
        EXPECT_FALSE(p.ok) << c.arguments;
        EXPECT_EQ(p.error, c.error) << c.arguments;
    }
}

// The settings' options in the usage, in the table's order, with their words.
TEST(CommandLine, TheUsageListsTheSettingsOptions) {
    const std::string& usage = commandLineUsage();
    size_t at = 0;
    for (const char* line :
         {"\n  --version          print the version and exit\n",
          "\n  --fullscreen       play fullscreen (this run only)\n",
          "\n  --windowed         play in a window (this run only)\n",
          "\n  --scale fit|whole  fit the window, or whole multiples only (this run only)\n",
          "\n  --mute             play without sound\n"}) {
        at = usage.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << usage;
    }
}

// The program itself: the usage on stderr and status 2 for every refusal,
// those the folders and the progress bring too, without a window.
TEST(CommandLine, TheProgramAnswersStatusTwoWithTheUsage) {
    ScratchDir dir;
    writeTextFile("a-file", "");
    writeTextFile("data/progress.dat", " 3\r\n 10\r\n");
    const ErrorCase cases[] = {
        {"--scale wide", "zyndrax: --scale takes fit or whole, not wide"},
        {"--data missing", "zyndrax: --data missing: no such folder"},
        {"--data a-file", "zyndrax: --data a-file: no such folder"},
        {"--save-dir a-file/saves", "zyndrax: --save-dir a-file/saves: "},
        {"--level 4", "zyndrax: level 4 is not reached yet"},
    };
    if (!std::filesystem::exists(std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax"))
        GTEST_SKIP() << "the game is built only with SDL";
    for (const ErrorCase& c : cases) {
        ToolRun run = runTool("zyndrax", c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.out;
        EXPECT_EQ(run.out.rfind(c.error, 0), 0u) << c.arguments << ": " << run.out;
        EXPECT_NE(run.out.find("usage: zyndrax"), std::string::npos) << c.arguments;
    }
}

struct HelpCase {
    const char* program;
    bool alwaysBuilt; // else only with SDL, X or the asset generator's sources
    bool shortForm;   // -h as well
};

// Every program of the build answers --help with its usage on standard output,
// nothing on standard error and status 0, and refuses --help with more.
TEST(CommandLine, EveryProgramAnswersHelpOnStandardOutput) {
    ScratchDir dir;
    const HelpCase cases[] = {
        {"zyndrax", false, false},         {"zyndrax-run", true, true},
        {"zyndrax-lint", true, true},      {"zyndrax-map", true, true},
        {"zyndrax-autopilot", true, true}, {"zyndrax-icon", true, true},
        {"zyndrax-web-bench", true, true}, {"zyndrax-menu-frame", true, true},
        {"zyndrax-assetgen", false, true}, {"zyndrax-close-window", false, true},
        {"zyndrax-board", false, true},    {"zyndrax-board-load", false, true},
    };
    for (const HelpCase& c : cases) {
        if (!std::filesystem::exists(std::string(ZYNDRAX_BINARY_DIR) + "/" + c.program)) {
            EXPECT_FALSE(c.alwaysBuilt) << c.program << " is not built";
            continue;
        }
        std::string usage = std::string("usage: ") + c.program + " ";
        for (const char* help : {"--help", "-h"}) {
            if (!c.shortForm && help[1] == 'h') continue;
            ToolRun run = runTool(c.program, std::string(help) + " 2>stderr.txt");
            EXPECT_EQ(run.status, 0) << c.program << " " << help;
            std::string firstLine = run.out.substr(0, run.out.find('\n')) + " ";
            EXPECT_EQ(firstLine.rfind(usage, 0), 0u) << c.program << " " << help << ": " << run.out;
            EXPECT_EQ(readTextFile("stderr.txt"), "") << c.program << " " << help;
        }
        ToolRun more = runTool(c.program, "--help x 2>stderr.txt");
        EXPECT_EQ(more.status, 2) << c.program << ": " << more.out;
        EXPECT_EQ(more.out, "") << c.program;
        EXPECT_EQ(readTextFile("stderr.txt").rfind(std::string(c.program) + ": --help", 0), 0u)
            << c.program << ": " << readTextFile("stderr.txt");
    }
}

using FoldersTest = ScratchScreenTest;

TEST_F(FoldersTest, ThePathsFollowTheCommandLine) {
    CommandLine line;
    std::string error;
    EXPECT_TRUE(useFolders(line, error)) << error;
    EXPECT_EQ(Paths::content("data/levels/3.dat"), "data/levels/3.dat");
    EXPECT_EQ(Paths::progressFile(), "data/progress.dat");
    EXPECT_EQ(Paths::highScoresFile(), "data/highscores.dat");
    EXPECT_EQ(Paths::settingsFile(), "settings.ini");
    EXPECT_EQ(Paths::screenshotsFolder(), "screenshots");
    EXPECT_EQ(Paths::replaysFolder(), "replays");

    std::filesystem::create_directory("pack");
    line.contentFolder = "pack";
    line.saveFolder = "my/saves";
    EXPECT_TRUE(useFolders(line, error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory("my/saves"));
    EXPECT_EQ(Paths::content("data/levels/3.dat"), "pack/levels/3.dat");
    EXPECT_EQ(Paths::content("data/gfx/misc/alien.bmp"), "pack/gfx/misc/alien.bmp");
    EXPECT_EQ(Paths::progressFile(), "my/saves/progress.dat");
    EXPECT_EQ(Paths::highScoresFile(), "my/saves/highscores.dat");
    EXPECT_EQ(Paths::settingsFile(), "my/saves/settings.ini");
    EXPECT_EQ(Paths::screenshotsFolder(), "my/saves/screenshots");
    EXPECT_EQ(ReplayFiles::folder(), "my/saves/replays");
}

// What the command line gives is in force for the run, and not written.
TEST_F(FoldersTest, TheSettingsItGivesAreForThisRun) {
    KeyTimeline(1.0).quitFromMainMenu();
    EXPECT_EQ(runGame(parse("--fullscreen --scale whole").line), 0);
    EXPECT_TRUE(Platform::display().fullscreen);
    EXPECT_EQ(Platform::display().scaling, Platform::Scaling::wholeMultiples);
    EXPECT_FALSE(std::filesystem::exists("settings.ini"));
}

// A level pack and a save folder: the levels come from the pack, and nothing
// is written outside the save folder.
TEST_F(FoldersTest, AGameWithALevelPackAndASaveFolder) {
    writePortalLevel(1, 300); // the usual data/, which the pack replaces
    std::filesystem::create_directories("pack/levels");
    writeTextFile("pack/levels/1.dat", "SPACE: 100000\n");
    CommandLine line;
    line.contentFolder = "pack";
    line.saveFolder = "saves";
    std::string error;
    ASSERT_TRUE(useFolders(line, error)) << error;
    // "Continue Game", a second of the pack's level, "Quit" twice.
    KeyTimeline keys;
    keys.key(Keys::enter()).wait(1).key(Keys::escape()).key(Keys::down()).key(Keys::enter());
    keys.wait(0.5).quitFromMainMenu();
    EXPECT_EQ(runGame(line), 0);
    EXPECT_TRUE(world.game.quitRequested) << "the pack's level has no portal to reach";
    EXPECT_EQ(readTextFile("saves/progress.dat"), " 1\r\n 0\r\n");
    EXPECT_FALSE(readTextFile("saves/highscores.dat").empty());
    EXPECT_EQ(filesIn("saves/replays").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("data/progress.dat"));
    EXPECT_FALSE(std::filesystem::exists("replays"));
}

// Someone's levels given with --data alone share the usual saves, but keep
// their best replays apart: a run of theirs never replaces the game's own best
// of the same number, nor unlocks the game's levels.
TEST_F(FoldersTest, SomeonesLevelsKeepTheirBestsApart) {
    auto bestOf = [](int level, const std::string& content) {
        Paths::setContentFolder(content);
        loadModules();
        Headless::reset();
        world = World{};
        progress = {level, 0};
        playLevel(true);
    };
    writePortalLevel(5);
    std::filesystem::create_directories("pack/levels");
    std::filesystem::copy("data/gfx", "pack/gfx", std::filesystem::copy_options::recursive);
    writeTextFile("pack/levels/5.dat", "SPACE: 40\nPORTAL: 0\n");
    bestOf(5, "");
    std::string own = readTextFile(ReplayFiles::bestFile(5));
    bestOf(5, "pack");
    EXPECT_TRUE(ReplayFiles::hasBest(5)) << "the pack's own best";
    EXPECT_NE(ReplayFiles::bestFile(5).find("replays/best/"), std::string::npos);
    Paths::setContentFolder("");
    EXPECT_EQ(readTextFile(ReplayFiles::bestFile(5)), own) << "the game's own best is untouched";
    EXPECT_TRUE(ReplayFiles::hasBest(5));
    std::filesystem::remove(ReplayFiles::bestFile(5));
    EXPECT_FALSE(levelReached(6)) << "the pack's best unlocks nothing of the game's";
}

struct ReachedCase {
    int level;
    bool reached;
};

// A level up to the progress's, or one whose level before was completed (its
// best replay kept, as when the game was completed and began again): a best
// replay that reads, of the level as its file is now. A file merely named so,
// or the best of another level 15 (another data folder's), unlocks nothing.
TEST_F(FoldersTest, TheLevelsThatCanBePractised) {
    for (int level : {9, 15}) {
        writePortalLevel(level);
        loadModules();
        Headless::reset();
        world = World{};
        progress = {level, 0};
        playLevel(true);
        ASSERT_TRUE(ReplayFiles::hasBest(level)) << level;
    }
    writeTextFile("data/levels/15.dat", "SPACE: 10\nPORTAL: 0\n");
    writeTextFile(ReplayFiles::bestFile(12), "");
    writeTextFile("data/progress.dat", " 3\r\n 10\r\n");
    for (ReachedCase c : {ReachedCase{1, true},
                          {3, true},
                          {4, false},
                          {9, true},
                          {10, true},
                          {11, false},
                          {13, false},
                          {15, false},
                          {16, false}})
        EXPECT_EQ(levelReached(c.level), c.reached) << c.level;
}

struct PracticeCase {
    const char* what;
    int level;
    bool complete;
};

// A practice plays the level from its start and ends after its outcome, with
// no screen after it: the progress and the high scores stay, the attempt's
// replay is kept. Level 1 has no ship picture here: the ship falls through the
// bottom edge until the game is over.
TEST_F(FoldersTest, APracticeChangesNeitherProgressNorScores) {
    writePortalLevel(2, 300);
    writeTextFile("data/levels/1.dat", "SPACE: 100000\n");
    writeTextFile("data/progress.dat", " 3\r\n 10\r\n");
    writeTextFile("data/highscores.dat", "ACE\r\n 5\r\n");
    for (PracticeCase c : {PracticeCase{"completed", 2, true}, {"game over", 1, false}}) {
        Headless::reset();
        world = World{};
        if (!c.complete) std::filesystem::remove("data/gfx/misc/player.bmp");
        CommandLine line;
        line.level = c.level;
        EXPECT_EQ(practiseLevel(line), 0) << c.what;
        EXPECT_EQ(world.game.levelComplete != 0, c.complete) << c.what;
        EXPECT_EQ(world.game.gameOver != 0, !c.complete) << c.what;
        EXPECT_EQ(readTextFile("data/progress.dat"), " 3\r\n 10\r\n") << c.what;
        EXPECT_EQ(readTextFile("data/highscores.dat"), "ACE\r\n 5\r\n") << c.what;
        std::string kept = "level0" + std::to_string(c.level) + "-";
        int replays = 0;
        for (const std::string& name : filesIn("replays")) replays += name.starts_with(kept);
        EXPECT_EQ(replays, 1) << c.what;
        EXPECT_LT(Headless::now(), 60.0) << c.what << ": a screen waited after the outcome";
    }
}

// A replay that cannot be played, opened as a file manager opens it, says why in
// the window too, until a key: the exit status stays that of the failure.
TEST_F(FoldersTest, AReplayThatCannotBePlayedSaysWhyOnScreen) {
    writeTextFile("bad.zyr", "not a replay at all");
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {{"bad.zyr", "zyndrax: cannot play bad.zyr: it is not a replay\n"},
                 {"missing.zyr", "zyndrax: cannot play missing.zyr: there is no such file\n"}};
    for (const Case& c : cases) {
        Headless::reset();
        KeyTimeline(2.0).key(Keys::enter());
        CommandLine line;
        line.replayFile = c.file;
        testing::internal::CaptureStderr();
        EXPECT_EQ(watchReplay(line), 2) << c.file;
        EXPECT_TRUE(testing::internal::GetCapturedStderr().ends_with(c.says)) << c.file;
        EXPECT_GE(Headless::now(), 2.0) << c.file << ": the notice waits for a key";
        int black = 0;
        for (int y = 376; y < 384; y++)
            for (int x = 356; x < 444; x++)
                black += getPixel(Platform::screen(), x, y) == opaqueBlack;
        EXPECT_GT(black, 40) << c.file << ": \"Press a key\"";
    }
}

// A ghost that does not read is named in a line at start-up, and the replay
// watched plays without it.
TEST_F(FoldersTest, AGhostThatDoesNotReadIsNamed) {
    writePortalLevel(1, 200);
    writeTextFile("keys.zyr", "1-100 right\n");
    Headless::holdKeyBetween(0, 10, Scan::right);
    CommandLine practice;
    practice.level = 1;
    ASSERT_EQ(practiseLevel(practice), 0);
    std::vector<std::string> replays = filesIn("replays");
    ASSERT_FALSE(replays.empty());
    Headless::reset();
    CommandLine line;
    line.replayFile = "replays/" + replays.back();
    line.ghostFile = "keys.zyr";
    testing::internal::CaptureStderr();
    EXPECT_EQ(watchReplay(line), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zyndrax: --ghost keys.zyr: it is not a replay\n");
}

// A practice shows the game's presentation as play does: the level's own
// background and the readout over the frame.
TEST_F(FoldersTest, APracticeShowsTheLevelsBackgroundAndTheReadout) {
    constexpr uint32_t night = 0xFF102030;
    writeTextFile("data/levels/1.dat", "BACKGROUND: night\nSPACE: 100000\n");
    writeBmpFile("data/gfx/backgrounds/night.bmp", solid(800, 480, night));
    Headless::requestCloseAt(1.0);
    CommandLine line;
    line.level = 1;
    EXPECT_EQ(practiseLevel(line), 0);
    const Image& screen = Platform::screen();
    // Blended over the frame before, the background comes within a step of its colour.
    uint32_t p = getPixel(screen, 700, 300);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>(p >> shift & 0xFF), static_cast<int>(night >> shift & 0xFF), 2)
            << "the level's background";
    int white = 0;
    for (int y = 4; y < 12; y++)
        for (int x = 60; x < 108; x++) white += getPixel(screen, x, y) == opaqueWhite;
    EXPECT_GT(white, 20) << "the readout's LEVEL 1";
}

} // namespace
