// Replays: what level play records, how it plays back, which files are kept,
// and what damaged or foreign files get.
#include "common/world_json.h"
#include "flow/frame.h"
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/replay_files.h"
#include "flow/settings.h"
#include "io/files.h"
#include "level/loader.h"
#include "level/replay_format.h"
#include "support/scene.h"
#include "support/screens.h"
#include "world/checksum.h"
#include "world/presentation.h"
#include "world/world.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace Keys;

namespace {

// Gunners, a bubble vent (random numbers) and the way out after 1500 pixels.
const char* const busyLevel = "SPACE: 500\nALIEN: 100\nBMAKER: 300\nSPACE: 300\nALIEN: 200\n"
                              "SPACE: 700\nPORTAL: 0\n";

class ReplayTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        Pictures::sprites[Pic::portal] = solid(16, 480);
        MenuScreen::initMenus();
        MenuScreen::screenCopy = makeImage(800, 480);
        writeTextFile("data/levels/1.dat", busyLevel);
        progress = {1, 7};
    }
    void TearDown() override {
        EXPECT_LT(Headless::now(), 3600.0) << "a screen waited for a key that never came";
        freeSprite(MenuScreen::screenCopy);
        SceneTest::TearDown();
    }

    static std::vector<fs::path> replayFiles(const std::string& folder = ReplayFiles::folder()) {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(folder, error))
            if (e.is_regular_file()) files.push_back(e.path());
        return files;
    }

    static Replay::Record onlyReplay() {
        std::vector<fs::path> files = replayFiles();
        EXPECT_EQ(files.size(), 1u);
        Replay::Record record;
        std::string error;
        if (!files.empty()) {
            EXPECT_TRUE(ReplayFiles::load(files[0], record, error)) << error;
        }
        return record;
    }

    // Plays a record from its start: the first frame whose world differs, 0 if none.
    static int firstDifferingFrame(const Replay::Record& record) {
        ReplayFiles::loadStart(record.start);
        Replay::Playback playback{record};
        for (int frame = 1; !playback.done(); frame++) {
            runFrame(playback.next());
            if (!playback.matches(frame)) return frame;
        }
        return 0;
    }

    // Plays a record from its start; false at the first frame whose world differs.
    static bool playsBack(const Replay::Record& record) {
        return firstDifferingFrame(record) == 0 && Replay::outcomeNow() == record.outcome;
    }
};

// Right and Space held for the level's first second and after the pause.
void flyAndPause(double pauseAt, KeyText choice) {
    Headless::holdKeyBetween(0, pauseAt - 0.1, Scan::right);
    Headless::holdKeyBetween(0.3, pauseAt - 0.1, Scan::space);
    Headless::pushKeyAt(pauseAt, escape());
    Headless::pushKeyAt(pauseAt + 1, choice);
    Headless::holdKeyBetween(pauseAt + 1.5, 60, Scan::right);
    Headless::holdKeyBetween(pauseAt + 1.5, 60, Scan::up);
}

} // namespace

TEST_F(ReplayTest, APlayedLevelWithAPauseRecordsAReplayThatEndsInTheSameWorld) {
    flyAndPause(1.0, enter()); // "Continue Game"
    playLevel();
    ASSERT_NE(world.game.levelComplete, 0);
    const World end = world;
    std::string endJson = worldJson();
    Replay::Record record = onlyReplay();
    EXPECT_EQ(record.outcome, Replay::Outcome::complete);
    EXPECT_EQ(record.frames, end.game.frameCount);
    EXPECT_EQ(record.start.totalScore, 7);
    EXPECT_GT(record.runs.size(), 3u);
    EXPECT_EQ(record.checksums.size(), static_cast<size_t>(record.frames / 40));

    world = World{};
    EXPECT_TRUE(playsBack(record));
    EXPECT_EQ(worldChecksum(world), worldChecksum(end));
    EXPECT_EQ(worldJson(), endJson);
}

// The replay names the level as it was read for play, once: a file that reads
// otherwise each time (here the process's own read counters) still records
// the text that was played.
TEST_F(ReplayTest, TheLevelIsReadOnceForPlayAndForItsReplay) {
    fs::remove("data/levels/1.dat");
    fs::create_symlink("/proc/self/io", "data/levels/1.dat");
    Headless::requestCloseAt(0.5);
    playLevel();
    Replay::Record record = onlyReplay();
    EXPECT_FALSE(LevelLoader::loadedText().empty());
    EXPECT_EQ(record.start.levelSha, sha256(LevelLoader::loadedText()));
}

// Watching shows what play shows, the readout's level and carried score too,
// and under the frame the replay's keys and where it is.
TEST_F(ReplayTest, WatchingShowsTheReadoutAndTheWatchingKeys) {
    Headless::holdKeyBetween(0, 60, Scan::right);
    playLevel();
    std::vector<fs::path> files = replayFiles();
    ASSERT_EQ(files.size(), 1u);
    Presentation::on = true;
    Headless::requestCloseAt(Headless::now() + 1.0);
    std::string problem;
    EXPECT_EQ(ReplayFiles::watch(files[0].string(), problem), 0) << problem;
    const Image& screen = Platform::screen();
    int white = 0, keysLine = 0;
    for (int y = 4; y < 24; y++)
        for (int x = 60; x < 120; x++) white += getPixel(screen, x, y) == opaqueWhite;
    for (int y = 456; y < 464; y++)
        for (int x = 232; x < 568; x++) keysLine += getPixel(screen, x, y) == opaqueWhite;
    EXPECT_GT(white, 40) << "LEVEL 1 and SCORE 7";
    EXPECT_GT(keysLine, 100) << "the watching keys";
    Presentation::on = false;
}

TEST_F(ReplayTest, QuittingFromThePauseMenuIsRecordedAsItsOutcome) {
    flyAndPause(1.0, ch('2'));
    Headless::pushKeyAt(2.2, ch('2'));
    playLevel();
    Replay::Record record = onlyReplay();
    EXPECT_EQ(record.outcome, Replay::Outcome::quit);
    EXPECT_EQ(record.runs.back().input.quit, true);
    EXPECT_TRUE(playsBack(record));
    EXPECT_NE(world.game.quitRequested, 0);
}

TEST_F(ReplayTest, AChangedFrameIsFoundAtTheNextChecksum) {
    flyAndPause(1.0, enter());
    playLevel();
    Replay::Record record = onlyReplay();
    ASSERT_GT(record.frames, 100);
    // Frame 50 climbs where the player did not.
    Replay::Record changed = record;
    changed.runs.clear();
    int frame = 0;
    for (const Replay::Run& run : record.runs) {
        for (int i = 0; i < run.frames; i++) {
            FrameInput input = run.input;
            if (++frame == 50) input.held ^= HeldKey::up;
            changed.runs.push_back({1, input});
        }
    }
    EXPECT_EQ(firstDifferingFrame(changed), 80);
}

// Only the frames that have a checksum are compared: every 40th and the last.
TEST_F(ReplayTest, AWrongChecksumIsFoundAtItsFrame) {
    flyAndPause(1.0, enter());
    playLevel();
    const Replay::Record record = onlyReplay();
    ASSERT_GT(record.frames, 120);
    ASSERT_NE(record.frames % Replay::checksumEvery, 0);
    struct Case {
        const char* what;
        void (*spoil)(Replay::Record&);
        int differsAt; // 0: never
    };
    const Case cases[] = {
        {"as recorded", [](Replay::Record&) {}, 0},
        {"the second", [](Replay::Record& r) { r.checksums[1] ^= 1; }, 80},
        {"the last", [](Replay::Record& r) { r.finalChecksum ^= 1; }, record.frames},
    };
    for (const Case& c : cases) {
        Replay::Record spoilt = record;
        c.spoil(spoilt);
        EXPECT_EQ(firstDifferingFrame(spoilt), c.differsAt) << c.what;
    }
}

// An obstacle list's line can be longer than a replay keeps a name: the
// replay still plays back in the game that made it.
TEST_F(ReplayTest, AnObstacleOfAVeryLongNamePlaysBack) {
    std::string name(300, 'R');
    setObstaclePicture(3, name, solid(20, 20));
    writeTextFile("data/levels/1.dat", "SPACE: 400\nOBSTACLE: 300: " + name + "\nPORTAL: 0\n");
    flyAndPause(1.0, enter());
    playLevel();
    Replay::Record record = onlyReplay();
    size_t longest = 0;
    for (const Replay::PictureHash& p : record.start.pictures)
        longest = std::max(longest, p.name.size());
    EXPECT_EQ(longest, 255u);
    EXPECT_EQ(Replay::difference(record.start, ReplayFiles::startHere(record.start)), "");
    EXPECT_TRUE(playsBack(record));
}

TEST_F(ReplayTest, AChangedLevelFileOrPictureIsNamed) {
    flyAndPause(1.0, enter());
    playLevel();
    Replay::Start recorded = onlyReplay().start;
    EXPECT_EQ(Replay::difference(recorded, ReplayFiles::startHere(recorded)), "");
    writeTextFile("data/levels/1.dat", std::string(busyLevel) + "ALIEN: 50\n");
    EXPECT_EQ(Replay::difference(recorded, ReplayFiles::startHere(recorded)),
              "the level file of level 1 differs");
    writeTextFile("data/levels/1.dat", busyLevel);
    Pictures::sprites[Pic::alien].row(3)[3] = colorKey;
    EXPECT_EQ(Replay::difference(recorded, ReplayFiles::startHere(recorded)),
              "the picture 'alien' differs");
    Replay::Start older = recorded;
    older.gameVersion = "0.9.0";
    EXPECT_EQ(Replay::difference(older, recorded).rfind("it was made by Zyndrax 0.9.0", 0), 0u);
    // A picture the replay does not know of, at the table's end, or one gone.
    ASSERT_EQ(recorded.pictures.back().name, "portal");
    Replay::Start fewer = recorded;
    fewer.pictures.pop_back();
    EXPECT_EQ(Replay::difference(fewer, recorded), "the picture 'portal' is new in this game");
    EXPECT_EQ(Replay::difference(recorded, fewer), "the picture 'portal' is gone from this game");
    Replay::Start moreObstacles = recorded;
    moreObstacles.pictures.insert(moreObstacles.pictures.end() - 2, {"obstacle EXTRA", 1});
    EXPECT_EQ(Replay::difference(recorded, moreObstacles).rfind("the pictures differ", 0), 0u);
}

// Only the best completed run of a level is kept as its best: more gems and
// health first, then fewer frames.
namespace {

// Offers a record as its level's best; the frames of the best kept then.
int bestFramesAfter(const Replay::Record& r) {
    ReplayFiles::keepIfBest(r);
    Replay::Record best;
    std::string error;
    EXPECT_TRUE(ReplayFiles::load(ReplayFiles::bestFile(1), best, error)) << error;
    return best.frames;
}

} // namespace

TEST_F(ReplayTest, TheBestCompletedRunIsKeptPerLevel) {
    Replay::Record a;
    a.start = ReplayFiles::startHere({"", 1, 0, 0, 0, 0, {}});
    struct Case {
        int gems, health, frames;
        Replay::Outcome outcome;
        int bestFramesAfter;
    } cases[] = {
        {3, 5, 100, Replay::Outcome::complete, 100}, // the first
        {3, 5, 120, Replay::Outcome::complete, 100}, // as good, slower
        {3, 5, 90, Replay::Outcome::complete, 90},   // as good, faster
        {2, 5, 10, Replay::Outcome::complete, 90},   // fewer gems
        {9, 9, 10, Replay::Outcome::destroyed, 90},  // not completed
        {4, 5, 500, Replay::Outcome::complete, 500}, // more gems
    };
    for (const Case& c : cases) {
        Replay::Record r = a;
        r.gems = c.gems, r.health = c.health, r.frames = c.frames, r.outcome = c.outcome;
        r.runs = {{c.frames, {}}};
        r.checksums.assign(c.frames / 40, 0);
        EXPECT_EQ(bestFramesAfter(r), c.bestFramesAfter) << c.gems << " " << c.frames;
    }
}

// A run with assists is kept as the best only while none without them is.
TEST_F(ReplayTest, ARunWithoutAssistsGoesBeforeAnyWithThem) {
    Replay::Record a;
    a.start = ReplayFiles::startHere({"", 1, 0, 0, 0, 0, {}});
    a.outcome = Replay::Outcome::complete;
    struct Case {
        unsigned assists;
        int gems, frames;
        int bestFramesAfter;
    } cases[] = {
        {Assist::fuel, 3, 100, 100}, // the first
        {Assist::shield, 9, 50, 50}, // better
        {0, 1, 300, 300},            // worse, without assists
        {Assist::fuel, 9, 10, 300},  // better, with assists
        {0, 2, 200, 200},            // better, without
    };
    for (const Case& c : cases) {
        Replay::Record r = a;
        r.start.assists = c.assists;
        r.gems = c.gems, r.frames = c.frames;
        r.runs = {{c.frames, {}}};
        r.checksums.assign(c.frames / 40, 0);
        EXPECT_EQ(bestFramesAfter(r), c.bestFramesAfter) << c.assists << " " << c.frames;
    }
}

// A run at a slower speed with an assist records both, and plays back at any
// speed; the rules of its replay are the replay's own: the same frames without
// its assist play otherwise.
TEST_F(ReplayTest, ASlowedAssistedRunRecordsItsSpeedAndAssistsAndPlaysBack) {
    Settings::Values v = Settings::values();
    v.gameSpeed = 50;
    v.assistShield = true;
    Settings::change(v);
    world.graceFrames = 100;
    Headless::holdKeyBetween(0, 60, Scan::right);
    playLevel();
    Replay::Record record = onlyReplay();
    EXPECT_EQ(record.outcome, Replay::Outcome::complete);
    EXPECT_EQ(record.start.speedPercent, 50);
    EXPECT_EQ(record.start.assists, Assist::shield);
    EXPECT_EQ(record.health, 8) << "the ship rests on the floor, hit after hit";
    EXPECT_GE(Headless::now(), record.frames * 0.05);
    EXPECT_TRUE(playsBack(record));
    EXPECT_EQ(world.game.assists, Assist::shield);
    Replay::Record plain = record;
    plain.start.assists = 0;
    EXPECT_FALSE(playsBack(plain));
}

// One-switch play's own fire and a toggled climb are recorded as the keys
// they make, so the replay plays back with neither chosen.
TEST_F(ReplayTest, OneSwitchPlayRecordsTheKeysItMakes) {
    Settings::Values v = Settings::values();
    v.oneSwitch = v.climbToggles = true;
    v.autoFire = 12;
    Settings::change(v);
    Headless::holdKeyBetween(0.21, 0.31, Scan::up); // frames 10 to 13: climbs from here
    Headless::holdKeyBetween(1.01, 1.11, Scan::up); // from frame 42: falls again
    playLevel();
    Replay::Record record = onlyReplay();
    std::vector<unsigned> keys;
    for (const Replay::Run& run : record.runs)
        for (int i = 0; i < run.frames; i++) keys.push_back(run.input.held);
    ASSERT_GT(keys.size(), 100u);
    for (size_t frame = 1; frame <= 100; frame++) {
        bool climbing = frame >= 10 && frame < 42;
        unsigned expected = (climbing ? HeldKey::up : 0) | (frame % 12 == 0 ? HeldKey::space : 0);
        EXPECT_EQ(keys[frame - 1], expected) << frame;
    }
    Settings::change(Settings::Values{});
    EXPECT_TRUE(playsBack(record));
}

// The name of one of the game's replays of the minute given.
std::string ownName(int minute, const char* outcome = "quit", const char* more = "") {
    char name[80];
    std::snprintf(name, sizeof name, "replays/level03-%s-20261221-12%02d00-000%s.zyr", outcome,
                  minute, more);
    return name;
}

// Only the game's own names are pruned, by the time in them: the files' times
// (here those of the oldest lie in the future) do not count, and another name
// (a friend's replay) is never deleted, nor the best replays.
TEST_F(ReplayTest, OnlyTheFiftyNewestOrdinaryReplaysAreKept) {
    fs::create_directories(ReplayFiles::bestFolder());
    writeTextFile(ReplayFiles::bestFile(3), "kept");
    writeTextFile("replays/notes.txt", "kept");
    const char* friends[] = {"replays/from-a-friend.zyr", "replays/level03-quit-tomorrow.zyr",
                             "replays/level03-won-20261221-120000-000.zyr",
                             "replays/level03-quit-20261221-120000-000-x.zyr"};
    for (const char* name : friends) writeTextFile(name, "x");
    auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 55; i++) {
        writeTextFile(ownName(i), "x");
        fs::last_write_time(ownName(i), now + std::chrono::hours(100 - i));
    }
    writeTextFile(ownName(54, "complete", "-2"), "x");
    ReplayFiles::pruneOldReplays();
    for (int i = 0; i < 6; i++) EXPECT_FALSE(fs::exists(ownName(i))) << i;
    for (int i = 6; i < 55; i++) EXPECT_TRUE(fs::exists(ownName(i))) << i;
    EXPECT_TRUE(fs::exists(ownName(54, "complete", "-2")));
    for (const char* name : friends) EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_TRUE(fs::exists("replays/notes.txt"));
    EXPECT_TRUE(fs::exists(ReplayFiles::bestFile(3)));
}

// Fifty names of moments to come never push out the replay just saved.
TEST_F(ReplayTest, TheReplayJustSavedIsKept) {
    for (int i = 0; i < 50; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "replays/level01-quit-2099%04d-000000-000.zyr", i + 101);
        writeTextFile(name, "x");
    }
    Headless::requestCloseAt(0.5);
    playLevel();
    int kept = 0;
    for (const fs::path& p : replayFiles())
        kept += p.filename().string().find("-2099") == std::string::npos;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(replayFiles().size(), 51u);
}

// The game's first replays, of format 1, still read: their level named by a
// 64-bit hash, played at full speed without assists.
TEST(ReplayFile, Format1StillReads) {
    std::string bytes = readTextFile(std::string(ZYNDRAX_SOURCE_DIR) + "/tests/data/format1.zyr");
    Replay::Record record;
    std::string error;
    ASSERT_TRUE(Replay::decode(bytes, record, error)) << error;
    EXPECT_EQ(record.start.gameVersion, "1.0.0");
    EXPECT_EQ(record.start.level, 1);
    EXPECT_NE(record.start.levelHash, 0u);
    EXPECT_EQ(record.start.levelSha, Sha256{});
    EXPECT_EQ(record.start.speedPercent, 100);
    EXPECT_EQ(record.start.assists, 0u);
    EXPECT_GT(record.frames, 0);
    Replay::Start here = record.start;
    here.levelSha = sha256("the level");
    EXPECT_EQ(Replay::difference(record.start, here), "") << "named by its old hash alone";
    here.levelHash ^= 1;
    EXPECT_EQ(Replay::difference(record.start, here), "the level file of level 1 differs");
}

// Every kind of damage gets a reason, and nothing is made for what a file only
// claims to hold.
TEST(ReplayFile, DamagedFilesAreRefusedWithAReason) {
    Replay::Record good;
    good.start = {"1.0.0", 4, 10, 100, 77, 0, {{"alien", 5}, {"obstacle ROCK", 6}}};
    good.start.levelSha = sha256("SPACE: 100\n");
    good.start.speedPercent = 60;
    good.start.assists = Replay::Assist::shield;
    good.outcome = Replay::Outcome::destroyed;
    good.frames = 85, good.gems = 2, good.health = 0;
    good.runs = {{40, {HeldKey::right, {}, false}},
                 {1, {0, KeyText::character(27), false}},
                 {44, {HeldKey::up | HeldKey::space, KeyText::extended(72), false}}};
    good.checksums = {11, 22};
    good.finalChecksum = 33;
    std::string bytes = Replay::encode(good);

    Replay::Record back;
    std::string error;
    ASSERT_TRUE(Replay::decode(bytes, back, error)) << error;
    EXPECT_EQ(Replay::encode(back), bytes);
    EXPECT_EQ(back.start.levelSha, good.start.levelSha);
    EXPECT_EQ(back.start.speedPercent, 60);
    EXPECT_EQ(back.start.assists, Replay::Assist::shield);

    // Rewrites a field and the hash at the end, as a forger would.
    auto forged = [&](size_t at, std::string field) {
        std::string f = bytes;
        f.replace(at, field.size(), field);
        f.resize(f.size() - 8);
        Checksum c;
        c.text(f);
        for (int i = 0; i < 8; i++) f += static_cast<char>(c.value >> (8 * i));
        return f;
    };
    size_t runCountAt = bytes.size() - 8 - 8 - 8 * 2 - 4 - 3 * 6 - 4;
    // After the magic, the format, "1.0.0", three numbers, the random state and the SHA-256.
    size_t speedAt = 8 + 2 + 6 + 12 + 8 + 32;
    struct Case {
        const char* what;
        std::string file;
        const char* says;
    } cases[] = {
        {"empty", "", "it is not a replay"},
        {"a key script", "1-200 right\n", "it is not a replay"},
        {"the magic alone", bytes.substr(0, 8), "it is truncated"},
        {"cut in its runs", bytes.substr(0, bytes.size() - 30), "it is truncated or damaged"},
        {"cut by a byte", bytes.substr(0, bytes.size() - 1), "it is truncated or damaged"},
        {"a flipped byte",
         [&] {
             std::string f = bytes;
             f[40] ^= 4;
             return f;
         }(),
         "it is damaged (its checksum does not match)"},
        {"a newer format", forged(8, std::string("\x03\x00", 2)),
         "it is of replay format 3, this game reads format 2 and older"},
        {"no format", forged(8, std::string("\x00\x00", 2)),
         "it is of replay format 0, this game reads format 2 and older"},
        {"a speed too slow", forged(speedAt, std::string("\x28", 1)),
         "its speed or assists are corrupt"},
        {"a speed too fast", forged(speedAt, std::string("\x65", 1)),
         "its speed or assists are corrupt"},
        {"an unknown assist", forged(speedAt + 1, std::string("\x04", 1)),
         "its speed or assists are corrupt"},
        {"four billion runs", forged(runCountAt, std::string("\xff\xff\xff\xff", 4)),
         "it is truncated or corrupt"},
        {"frames that do not add up", forged(runCountAt + 4, std::string("\x05", 1)),
         "its frames do not add up"},
        {"a byte more", bytes + "x", "it is truncated or damaged"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(Replay::decode(c.file, back, error)) << c.what;
        EXPECT_EQ(error, c.says) << c.what;
        EXPECT_TRUE(back.runs.empty()) << c.what;
    }
}
