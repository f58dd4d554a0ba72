// Ghosts and splits: a ghost's path worked out from its replay, what working
// it out leaves of the run, the splits' times against it, what is refused,
// and how the ghost and the splits are drawn.
#include "common/world_json.h"
#include "flow/frame.h"
#include "flow/ghost.h"
#include "flow/ghost_choice.h"
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/race.h"
#include "flow/replay_files.h"
#include "flow/splits.h"
#include "flow/status_readout.h"
#include "io/paths.h"
#include "level/loader.h"
#include "level/replay_format.h"
#include "support/scene.h"
#include "support/screens.h"
#include "world/checksum.h"
#include "world/level_texts.h"
#include "world/presentation.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace {

// Messages (texts outside the world), gunners, a bubble vent (random numbers)
// and the portal after 4300 pixels: splits at 2000 and 4000.
const char* const raceLevel = "MESSAGE: 100: Race the ghost\nSPACE: 500\nALIEN: 100\nBMAKER: 300\n"
                              "SPACE: 1000\nMESSAGE: 200: Half way\nALIEN: 200\nSPACE: 2800\n"
                              "PORTAL: 0\n";

// Up in every other frame keeps the ship in the middle of the screen; Right
// from frame fasterFrom on, and the other keys given in every frame.
unsigned pilot(int frame, int fasterFrom, unsigned others) {
    unsigned held = others | (frame % 2 ? HeldKey::up : 0);
    return frame >= fasterFrom ? held | HeldKey::right : held;
}

class GhostTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        Pictures::sprites[Pic::portal] = solid(16, 480);
        writeTextFile("data/levels/1.dat", raceLevel);
    }

    // Level 1 from its load, the keys of the pilot held, recorded as level play does.
    static Replay::Record recordRun(int fasterFrom, unsigned others = 0, int score = 0,
                                    unsigned assists = 0) {
        world = World{};
        world.graceFrames = 100;
        progress = {1, score};
        LevelLoader::load(assists);
        ReplayFiles::beginRecording();
        while (!world.game.levelComplete && !world.game.gameOver && world.game.frameCount < 4000) {
            FrameInput input{pilot(world.game.frameCount + 1, fasterFrom, others), {}, false};
            Replay::Recorder::input(input);
            runFrame(input);
            Replay::Recorder::afterUpdates();
        }
        Replay::Record record;
        EXPECT_TRUE(Replay::Recorder::take(record));
        EXPECT_EQ(record.outcome, Replay::Outcome::complete);
        return record;
    }

    static Ghost::Path traced(const Replay::Record& record) {
        Ghost::Path path;
        std::string why;
        EXPECT_TRUE(Ghost::trace(record, 1, LevelLoader::loadedText(), path, why)) << why;
        return path;
    }
};

Ghost::Point shipNow() {
    return {world.player.x, world.player.y};
}

} // namespace

// Raced against itself, the ghost is where the ship is in every frame, and
// every split is even.
TEST_F(GhostTest, AGhostOfARunAgainstItselfStaysExactlyOnTheShip) {
    Replay::Record record = recordRun(1);
    ReplayFiles::loadStart(record.start);
    Ghost::Path path = traced(record);
    ASSERT_EQ(path.points.size(), static_cast<size_t>(record.frames) + 1);
    EXPECT_TRUE(path.completed);
    Race::start(std::move(path), nullptr);
    Replay::Playback playback{record};
    int away = 0;
    away += Race::ghostNow() != shipNow();
    while (!playback.done()) {
        runFrame(playback.next());
        Race::afterFrame();
        away += Race::ghostNow() != shipNow();
    }
    EXPECT_EQ(away, 0) << "frames the ghost was not on the ship";
    const Splits::Times &run = Race::runTimes(), &ghost = Race::ghostTimes();
    ASSERT_EQ(run.count, 2);
    ASSERT_EQ(ghost.count, 2);
    for (int k = 0; k < run.count; k++) EXPECT_EQ(run.at[k], ghost.at[k]) << k;
    EXPECT_EQ(run.portal, ghost.portal);
    EXPECT_EQ(run.portal, Splits::seconds(record.frames));
}

// A run played with an assist is worked out by its own rules: with endless
// fuel its fuel never drops, which the plain rules would find otherwise.
TEST_F(GhostTest, AnAssistedRunIsWorkedOutByItsAssists) {
    Replay::Record record = recordRun(1, 0, 0, Assist::fuel);
    ASSERT_EQ(record.start.assists, Assist::fuel);
    LevelLoader::load();
    EXPECT_TRUE(traced(record).completed);
}

// Working out a ghost, before the first frame or in the middle of the run
// (its messages and bubbles about), changes nothing of the run: its world's
// checksum in every frame is the one without a ghost, and the level's texts,
// the progress and the music's cue are as they were. The ghost fires and holds
// the 0 key, but no effect is heard and no song is due; it carried a score of
// its own into the level.
TEST_F(GhostTest, TheWorldOfARunWithAGhostIsTheOneWithout) {
    Replay::Record record = recordRun(1), other = recordRun(60, HeldKey::space | HeldKey::zero, 5);
    auto race = [&](int frame) {
        std::string texts = LevelTexts::all(), json = worldJson();
        Progress before = progress;
        Sound::MusicCue cue = Sound::musicCue();
        int calls = Silent::callCount();
        Race::start(traced(other), nullptr);
        EXPECT_EQ(worldJson(), json) << frame;
        EXPECT_EQ(LevelTexts::all(), texts) << frame;
        EXPECT_EQ(progress.currentLevel, before.currentLevel) << frame;
        EXPECT_EQ(progress.totalScore, before.totalScore) << frame;
        EXPECT_EQ(Silent::callCount(), calls) << frame;
        EXPECT_TRUE(Sound::musicCue().due == cue.due && Sound::musicCue().song == cue.song &&
                    Sound::musicCue().pause == cue.pause)
            << frame;
    };
    auto play = [&](bool withGhost) {
        std::vector<uint64_t> sums;
        ReplayFiles::loadStart(record.start);
        if (withGhost) race(0);
        Replay::Playback playback{record};
        for (int frame = 1; !playback.done(); frame++) {
            runFrame(playback.next());
            if (withGhost && frame == 300) {
                EXPECT_GT(world.messages.count + world.bubbles.count, 0);
                race(frame);
            }
            Race::afterFrame();
            sums.push_back(worldChecksum(world));
            EXPECT_TRUE(playback.matches(frame)) << frame;
        }
        return sums;
    };
    std::vector<uint64_t> without = play(false);
    EXPECT_EQ(play(true), without);
}

struct KnownCase {
    const char* what;
    int runFrom, ghostFrom; // the frames Right is held from
    const char* says;
    uint32_t color;
};

// At 4 pixels a frame once settled, a run with Right held from its first
// frame is 9 1/3 pixels behind 4 a frame: it passes 2000 a third of the way
// into frame 503, at 12.5583 s. Held 40 frames later, it is 20 frames (0.50 s)
// behind at every split. The readout shows the time for 80 frames.
TEST_F(GhostTest, SplitsAgainstAKnownReplayGiveKnownTimes) {
    Presentation::on = true;
    const KnownCase cases[] = {{"behind", 41, 1, "GHOST +0.50", 0xFFFF4040},
                               {"ahead", 1, 41, "GHOST -0.50", 0xFF40FF40}};
    for (const KnownCase& c : cases) {
        Replay::Record run = recordRun(c.runFrom), ghost = recordRun(c.ghostFrom);
        ReplayFiles::loadStart(run.start);
        Ghost::Path path = traced(ghost);
        Splits::Times best = Race::timesOf(path);
        Race::start(std::move(path), &best);
        Replay::Playback playback{run};
        // Each split's time is shown from its frame for 80 frames, or until the next.
        int passed = 0, passedAt = 0, wrong = 0;
        for (int frame = 1; !playback.done(); frame++) {
            runFrame(playback.next());
            Race::afterFrame();
            const Splits::Times& times = Race::runTimes();
            if (times.count + (times.portal >= 0) > passed) passed++, passedAt = frame;
            Race::Line lines[2];
            int count = Race::readoutLines(lines);
            bool shown = passed > 0 && frame < passedAt + 80;
            wrong += count != shown;
            if (count == 1) wrong += lines[0].text != c.says || lines[0].color != c.color;
        }
        EXPECT_EQ(passed, 3) << c.what;
        EXPECT_EQ(wrong, 0) << c.what;
        const Splits::Times& times = c.runFrom == 1 ? Race::runTimes() : Race::ghostTimes();
        EXPECT_NEAR(times.at[0], 12.55833, 1e-5) << c.what;
        EXPECT_NEAR(times.at[1], 25.05833, 1e-5) << c.what;
        double behind = c.runFrom == 1 ? -0.5 : 0.5;
        for (int k = 0; k < 2; k++)
            EXPECT_NEAR(Race::runTimes().at[k] - Race::ghostTimes().at[k], behind, 1e-9);
        EXPECT_NEAR(Race::runTimes().portal - Race::ghostTimes().portal, behind, 1e-9);
    }
}

struct RefusedCase {
    const char* what;
    int level;
    const char* levelText;
    void (*change)(Replay::Record& r);
    const char* why;
};

// A ghost of another level, another game or another picture, or one too long,
// is refused and says why; one that plays otherwise here is found by its
// checksums. Nothing of the game changes.
TEST_F(GhostTest, AGhostThatCannotRaceSaysWhy) {
    const Replay::Record record = recordRun(1);
    const RefusedCase cases[] = {
        {"another level", 2, "SPACE: 100\nPORTAL: 0\n", [](Replay::Record&) {},
         "it is a run of level 1, not of level 2"},
        {"this level as another file had it", 1, "SPACE: 100\nPORTAL: 0\n", [](Replay::Record&) {},
         "it is a run of level 1 as another level file had it"},
        {"another game", 1, raceLevel, [](Replay::Record& r) { r.start.gameVersion = "0.9"; },
         "it was made by Zyndrax 0.9, this is Zyndrax "},
        {"another ship", 1, raceLevel, [](Replay::Record& r) { r.start.pictures[0].hash++; },
         "the picture 'alien' differs"},
        {"too long", 1, raceLevel, [](Replay::Record& r) { r.frames = Ghost::longestFrames + 1; },
         "it is longer than the 40 minutes a ghost may be"},
        {"plays otherwise", 1, raceLevel, [](Replay::Record& r) { r.checksums[10]++; },
         "it plays otherwise in this game"},
    };
    ReplayFiles::loadStart(record.start);
    std::string json = worldJson();
    for (const RefusedCase& c : cases) {
        Replay::Record r = record;
        c.change(r);
        Ghost::Path path;
        std::string why;
        EXPECT_FALSE(Ghost::trace(r, c.level, c.levelText, path, why)) << c.what;
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.what << ": " << why;
        EXPECT_TRUE(path.points.empty()) << c.what;
        EXPECT_EQ(worldJson(), json) << c.what;
    }
}

struct DrawCase {
    const char* what;
    bool presentation, readout;
    int opacity;
    uint32_t seen; // at the ghost's place: the backdrop, the ship, or between
};

// The ghost's ship is drawn at its place in the frame, as translucent as the
// option says, with the readout off too; the plain frame never shows it.
TEST_F(GhostTest, TheGhostIsDrawnTranslucentAtItsPlace) {
    constexpr uint32_t black = opaqueBlack, white = opaqueWhite;
    Pictures::sprites[Pic::player] = solid(48, 24, white);
    loadLevel(raceLevel);
    world.player.x = 1000;
    world.game.cameraX = 1000 - shipScreenX;
    world.game.frameCount = 1;
    Ghost::Path path;
    path.points = {{0, 0}, {1300, 200}};
    Race::start(path, nullptr);
    const DrawCase cases[] = {{"plain frame", false, true, 100, black},
                              {"opaque", true, true, 100, white},
                              {"40 %", true, true, 40, 0xFF666666},
                              {"the readout off", true, false, 40, 0xFF666666},
                              {"unseen", true, true, 0, black}};
    for (const DrawCase& c : cases) {
        Presentation::on = c.presentation;
        StatusReadout::enabled = c.readout;
        Race::ghostOpacity = c.opacity;
        Platform::screen() = solid(800, 480, black);
        StatusReadout::draw();
        float x = static_cast<float>(1300 - world.game.cameraX);
        EXPECT_EQ(getPixel(Platform::screen(), static_cast<int>(x) + 24, 212), c.seen) << c.what;
        EXPECT_EQ(getPixel(Platform::screen(), static_cast<int>(x) - 2, 212), black) << c.what;
    }
    world.game.frameCount = 2;
    EXPECT_FALSE(Race::ghostNow()) << "after its run the ghost is gone";
}

struct TextCase {
    double seconds;
    const char *clock, *difference;
};

TEST(SplitTexts, ClockAndDifferences) {
    const TextCase cases[] = {{0, "0:00.00", "0.00"},       {0.004, "0:00.00", "0.00"},
                              {-0.42, "0:00.42", "-0.42"},  {1.1, "0:01.10", "+1.10"},
                              {64.37, "1:04.37", "+64.37"}, {3600, "60:00.00", "+3600.00"}};
    for (const TextCase& c : cases) {
        Splits::Text text;
        EXPECT_EQ(Splits::clock(text, std::fabs(c.seconds)), c.clock) << c.seconds;
        EXPECT_EQ(Splits::difference(text, c.seconds), c.difference) << c.seconds;
    }
}

struct CrossingCase {
    const char* what;
    std::vector<double> x; // after frames 1, 2 ...
    std::vector<double> times;
};

// A split's time is where in its frame the ship crossed it; a frame may cross
// two; no split is counted twice, and none beyond the table's room.
TEST(SplitTimes, WhereTheShipCrossed) {
    const CrossingCase cases[] = {
        {"on the mark at the end of frame 2", {1000, 2000, 3000}, {0.05}},
        {"a quarter into frame 2", {1500, 3500}, {0.025 + 0.25 * 0.025}},
        {"two in one frame", {1000, 5000}, {0.025 + 0.025 / 4, 0.025 + 0.025 * 3 / 4}},
        {"standing on it", {2000, 2000, 2000}, {0.025}},
    };
    for (const CrossingCase& c : cases) {
        Splits::Times t;
        double before = 0;
        for (size_t n = 0; n < c.x.size(); n++)
            Splits::follow(t, static_cast<int>(n) + 1, before, c.x[n], false), before = c.x[n];
        ASSERT_EQ(t.count, static_cast<int>(c.times.size())) << c.what;
        for (int k = 0; k < t.count; k++) EXPECT_NEAR(t.at[k], c.times[k], 1e-12) << c.what;
        EXPECT_LT(t.portal, 0) << c.what;
    }
    Splits::Times far;
    Splits::follow(far, 1, 0, 1e12, true);
    EXPECT_EQ(far.count, Splits::capacity);
    EXPECT_EQ(far.portal, 0.025);
}

namespace {

class GhostChoiceTest : public GhostTest {
  protected:
    void SetUp() override {
        GhostTest::SetUp();
        MenuScreen::initMenus();
        MenuScreen::screenCopy = makeImage(800, 480);
        Presentation::on = true;
    }
    void TearDown() override {
        EXPECT_LT(Headless::now(), 3600.0) << "a screen waited for a key that never came";
        freeSprite(MenuScreen::screenCopy);
        GhostTest::TearDown();
    }
    // Level 1 played until the window closes a second in, the keys given to the menu.
    static std::string playWith(std::initializer_list<KeyText> keys, bool practice = false) {
        Headless::reset();
        KeyTimeline timeline(0.1);
        for (KeyText k : keys) timeline.key(k);
        Headless::requestCloseAt(timeline.at() + 1.0);
        world = World{};
        progress = {1, 0};
        StderrPipe said;
        playLevel(practice);
        return said.text();
    }
    static void saveReplay(const Replay::Record& record, const std::string& path) {
        writeTextFile(path, Replay::encode(record));
    }
};

} // namespace

// Before the level a menu offers the best run, highlighted the first time, or
// none; the choice is remembered for the level, and only a change of it is
// written to the settings.
TEST_F(GhostChoiceTest, TheBestRunIsOfferedAndTheChoiceRemembered) {
    playWith({});
    EXPECT_FALSE(Race::hasGhost()) << "without a best run there is nothing to race";
    ReplayFiles::keepIfBest(recordRun(1));

    playWith({Keys::enter()});
    EXPECT_TRUE(Race::hasGhost());
    EXPECT_TRUE(Race::hasBest());
    EXPECT_FALSE(std::filesystem::exists(Paths::settingsFile()));

    playWith({Keys::down(), Keys::enter()});
    EXPECT_FALSE(Race::hasGhost());
    EXPECT_TRUE(Race::hasBest()) << "the result box still holds the run against the best";
    EXPECT_NE(readTextFile(Paths::settingsFile()).find("\nghost_level_1 = off\n"),
              std::string::npos);

    playWith({Keys::enter()});
    EXPECT_FALSE(Race::hasGhost()) << "No ghost is highlighted now";
    playWith({Keys::up(), Keys::enter()});
    EXPECT_TRUE(Race::hasGhost());
}

// The replay of --ghost is offered first for its level; one of another level
// is named in a line when that is the level practised, and the best run is
// raced instead.
TEST_F(GhostChoiceTest, TheFileOfTheCommandLineIsOfferedForItsLevel) {
    ReplayFiles::keepIfBest(recordRun(1));
    saveReplay(recordRun(41), "slower.zyr");
    std::string why;
    ASSERT_TRUE(GhostChoice::useFile("slower.zyr", why)) << why;
    playWith({Keys::enter()});
    ASSERT_TRUE(Race::hasGhost());
    EXPECT_NEAR(Race::ghostTimes().at[0], 13.05833, 1e-5) << "the file's run, Right from frame 41";

    writeTextFile("data/levels/2.dat", "SPACE: 100\nPORTAL: 0\n");
    progress = {2, 0};
    LevelLoader::load();
    Replay::Record other;
    ReplayFiles::beginRecording();
    Replay::Recorder::input({});
    runFrame({});
    Replay::Recorder::afterUpdates();
    ASSERT_TRUE(Replay::Recorder::take(other));
    saveReplay(other, "level2.zyr");
    ASSERT_TRUE(GhostChoice::useFile("level2.zyr", why)) << why;
    std::string said = playWith({Keys::enter()}, true);
    EXPECT_NE(said.find("zyndrax: level2.zyr cannot be the ghost of level 1: it is a run of "
                        "level 2, not of level 1\n"),
              std::string::npos)
        << said;
    ASSERT_TRUE(Race::hasGhost());
    EXPECT_NEAR(Race::ghostTimes().at[0], 12.55833, 1e-5) << "the best run";

    EXPECT_FALSE(GhostChoice::useFile("missing.zyr", why));
    EXPECT_EQ(why, "there is no such file");
    EXPECT_EQ(GhostChoice::file(), nullptr);
}

// The board's record is offered when the game has a board to ask, and asked
// for once chosen; a board that has none says so, and the level is raced
// without a ghost.
TEST_F(GhostChoiceTest, TheBoardsRecordIsAskedForOnceChosen) {
    static Replay::Record record;
    static int asked;
    record = recordRun(41);
    asked = 0;
    GhostChoice::boardRecord = [](int level, const std::string&, Replay::Record& r, std::string&) {
        asked++;
        r = record;
        return level == 1;
    };
    playWith({Keys::down(), Keys::enter()});
    EXPECT_EQ(asked, 0) << "No ghost chosen";
    playWith({Keys::up(), Keys::enter()});
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(Race::hasGhost());
    EXPECT_NEAR(Race::ghostTimes().at[0], 13.05833, 1e-5);
    EXPECT_NE(readTextFile(Paths::settingsFile()).find("ghost_level_1 = board\n"),
              std::string::npos);

    GhostChoice::boardRecord = [](int, const std::string&, Replay::Record&, std::string& why) {
        why = "the board cannot be reached";
        return false;
    };
    std::string said = playWith({Keys::enter()});
    EXPECT_FALSE(Race::hasGhost());
    EXPECT_NE(said.find("zyndrax: the board has no record of level 1 to race: the board cannot "
                        "be reached\n"),
              std::string::npos)
        << said;
}

// Watching a replay with another as its ghost races the two; a ghost of
// another level is named, and the replay plays without it.
TEST_F(GhostChoiceTest, WatchingAReplayRacesItsGhost) {
    saveReplay(recordRun(41), "slower.zyr");
    Replay::Record ghost = recordRun(1);
    struct Case {
        const char* what;
        void (*change)(Replay::Record& r);
        bool raced;
        const char* says;
    } cases[] = {{"a run of the level", [](Replay::Record&) {}, true, ""},
                 {"another game's", [](Replay::Record& r) { r.start.gameVersion = "0.9"; }, false,
                  "zyndrax: the ghost cannot race this replay: it was made by Zyndrax 0.9"}};
    for (const Case& c : cases) {
        Replay::Record r = ghost;
        c.change(r);
        Headless::reset();
        Headless::requestCloseAt(20.0);
        StderrPipe said;
        std::string problem;
        EXPECT_EQ(ReplayFiles::watch("slower.zyr", problem, &r), 0) << problem;
        std::string text = said.text();
        EXPECT_EQ(Race::hasGhost(), c.raced) << c.what;
        EXPECT_EQ(text.rfind(c.says, 0), 0u) << c.what << ": " << text;
        if (c.raced) {
            EXPECT_EQ(Race::runTimes().count, 1) << "the first split passed in 20 s";
            EXPECT_NEAR(Race::runTimes().at[0] - Race::ghostTimes().at[0], 0.5, 1e-9);
        }
    }
}

// A completed level's result lists its splits in a box of its own (in the
// game's presentation only): a header and a row for each split and the
// portal, the times behind in red; without a ghost, its column goes.
TEST_F(GhostTest, TheResultListsTheSplits) {
    constexpr uint32_t red = 0xFFC00000, green = 0xFF007000;
    Replay::Record slow = recordRun(41), fast = recordRun(1);
    ReplayFiles::loadStart(slow.start);
    Ghost::Path path = traced(fast);
    const Splits::Times best = Race::timesOf(path);
    auto count = [](int x0, int x1, uint32_t color) {
        int n = 0;
        for (int y = 228; y < 290; y++)
            for (int x = x0; x < x1; x++) n += getPixel(Platform::screen(), x, y) == color;
        return n;
    };
    for (bool ghost : {true, false}) {
        ReplayFiles::loadStart(slow.start);
        Race::start(ghost ? path : Ghost::Path{}, &best);
        Replay::Playback playback{slow};
        while (!playback.done()) {
            runFrame(playback.next());
            Race::afterFrame();
        }
        for (bool presentation : {false, true}) {
            Presentation::on = presentation;
            Platform::screen() = solid(800, 480, opaqueBlack);
            Race::drawResultBox(Platform::screen(), 228);
            EXPECT_EQ(getPixel(Platform::screen(), 400, 271) == opaqueWhite, presentation)
                << "four rows of ten pixels";
            EXPECT_EQ(getPixel(Platform::screen(), 400, 277), opaqueBlack);
            if (!presentation) continue;
            EXPECT_GT(count(0, 800, red), 40) << ghost;
            EXPECT_EQ(count(0, 800, green), 0) << ghost;
            int left = ghost ? 260 : 292; // 33 characters wide, or 25, and a margin of 8
            EXPECT_EQ(getPixel(Platform::screen(), left + 1, 230), opaqueWhite) << ghost;
            EXPECT_EQ(getPixel(Platform::screen(), left - 2, 230), opaqueBlack) << ghost;
        }
    }
}
