// Every reader of the game's files, handed what is not a regular file, or a
// list name that leads out of its folder: it is treated as missing, with one
// line naming it, and nothing blocks.
#include "audio/sound.h"
#include "level/loader.h"
#include "main/progress.h"
#include "platform/headless/silent.h"
#include "scores/high_scores.h"
#include "support/fixture.h"
#include "world/world.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The member dir and the alarm frame each test. The files are made and read by relative paths such
// as data/progress.dat, so all the work happens inside the scratch folder.
class HostileFileTest : public GameTest {
  protected:
    ScratchDir dir;
    // A regression would block on a FIFO or read /dev/zero for ever: the alarm
    // ends the test instead.
    void SetUp() override {
        GameTest::SetUp();
        // One alarm covers a whole test, so every pair of reader and hostile entry shares these 20
        // seconds. SIGALRM's default action ends the whole process, not just the running test.
        alarm(20);
    }
    void TearDown() override {
        // Cancels what is left of the 20 seconds, or the signal would strike a later test in the
        // same process.
        alarm(0);
        GameTest::TearDown();
    }
};

// Goes through the silent backend's call log. A loadSong call logged with handle 0 is not counted,
// so a playlist line can raise Sound::songCount() and still not show here.
int loadedSongs() {
    int n = 0;
    for (int i = 0; i < Silent::callCount(); i++)
        if (Silent::call(i).call == Silent::Call::loadSong && Silent::call(i).handle != 0) n++;
    return n;
}

// Makes the sound code read its lists and files again. The log is cleared after the stop and
// before the start, so loadedSongs() counts the loads of the latest start alone.
void restartSound() {
    Sound::stop();
    Silent::reset();
    Sound::start();
}

// One game file and the way to test its reader: prepare runs before the hostile entry is made,
// read calls the game's own loading code, and treatedAsMissing looks at the state that code left
// behind.
struct Reader {
    const char* path;
    void (*prepare)(); // the other files it needs
    void (*read)();
    bool (*treatedAsMissing)();
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of Reader. A
// file that is named in a list needs that list first: with rock in list.dat the obstacle count
// stays 1, and only the picture is empty.
const Reader readers[] = {
    {"data/levels/1.dat", [] {}, [] { LevelLoader::loadFile("data/levels/1.dat"); },
     [] { return world.aliens.count == 0 && world.game.frameCount == 0; }},
    {"data/gfx/misc/player.bmp", [] {}, [] { Pictures::loadAll(); },
     [] { return picture(Pic::player).empty(); }},
    {"data/gfx/obstacles/list.dat", [] {}, [] { Pictures::loadAll(); },
     [] { return Pictures::obstacleCount == 0; }},
    {"data/gfx/obstacles/rock.bmp", [] { writeTextFile("data/gfx/obstacles/list.dat", "rock\n"); },
     [] { Pictures::loadAll(); },
     [] { return Pictures::obstacleCount == 1 && obstaclePicture(1).empty(); }},
    {"data/sound/music/list.dat", [] {}, restartSound, [] { return Sound::songCount() == 0; }},
    {"data/sound/music/a.xm", [] { writeTextFile("data/sound/music/list.dat", "a.xm\n"); },
     restartSound, [] { return Sound::songCount() == 1 && loadedSongs() == 0; }},
    {"data/sound/fx/bonus.mp3", [] {}, restartSound, [] { return Sound::bonusSample == 0; }},
    {"data/progress.dat", [] {}, [] { progress = readProgress(); },
     [] { return progress.currentLevel == 1 && progress.totalScore == 0; }},
    {"data/highscores.dat", [] {}, [] { HighScores::load(); },
     [] { return HighScores::highScores[0].name.empty(); }},
};

// The text in why must follow the path in the message, so naming the wrong kind of entry fails the
// test too.
struct Hostile {
    const char* what;
    void (*make)(const std::string& path);
    const char* why;
};

const Hostile hostiles[] = {
    {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
     "it is a FIFO, not a regular file"},
    {"a device", [](const std::string& path) { makeScratchDevice(path); },
     "it is a device, not a regular file"},
    {"a link to a FIFO",
     [](const std::string& path) {
         mkfifo((path + ".fifo").c_str(), 0644);
         // A relative link is resolved from its own folder, so the target is the bare file name:
         // data/progress.dat points to progress.dat.fifo beside it.
         fs::create_symlink(fs::path(path).filename().string() + ".fifo", path);
     },
     "it is a FIFO, not a regular file"},
    {"a folder", [](const std::string& path) { fs::create_directory(path); },
     "it is a folder, not a regular file"},
};

TEST_F(HostileFileTest, EveryReaderTreatsWhatIsNotARegularFileAsMissing) {
    for (const Hostile& h : hostiles) {
        for (const Reader& r : readers) {
            // Each pair gets its own folder, since mkfifo and create_symlink do not replace an
            // entry that is already there.
            ScratchDir caseDir;
            r.prepare();
            fs::create_directories(fs::path(r.path).parent_path());
            h.make(r.path);
            // symlink_status looks at the link itself, so a pair is skipped just when make left
            // nothing at the path.
            if (!fs::exists(fs::symlink_status(r.path))) continue; // no device here
            testing::internal::CaptureStderr();
            r.read();
            std::string said = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(r.treatedAsMissing()) << r.path << " as " << h.what;
            EXPECT_NE(said.find(std::string(r.path) + " is treated as missing: " + h.why),
                      std::string::npos)
                << r.path << " as " << h.what << ": " << said;
            // Pictures::loadAll() and Sound::start() look for other files as well, which do not
            // exist here; those must add no line of their own.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            // The pictures are global and would otherwise carry over into the next pair's check.
            Pictures::freeAll();
        }
    }
}

// A name of the obstacle list that leaves its folder keeps its entry, name and
// all, and loads nothing; a playlist line likewise counts as a song that loads nothing.
TEST_F(HostileFileTest, ListNamesLeadingOutLoadNothing) {
    // The files that the bad names lead to do exist, so an empty picture shows a refused name and
    // not an absent file.
    writeBmpFile("data/gfx/misc/player.bmp", solid(8, 8));
    writeBmpFile("data/gfx/obstacles/rock.bmp", solid(8, 8));
    writeTextFile("data/sound/fx/bonus.mp3", "");
    writeTextFile("data/sound/music/a.xm", "");
    // The third name is the absolute path of the same rock.bmp that the first name loads.
    writeTextFile("data/gfx/obstacles/list.dat",
                  "rock\n../misc/player\n" + dir.path() + "/data/gfx/obstacles/rock\n");
    writeTextFile("data/sound/music/list.dat", "a.xm\n../fx/bonus.mp3\n");
    testing::internal::CaptureStderr();
    Pictures::loadAll();
    restartSound();
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Pictures::obstacleCount, 3);
    // Entries are numbered from 1 and kept in capitals, so the second line of the list is entry 2.
    EXPECT_EQ(Pictures::obstacleNames[2], "../MISC/PLAYER");
    EXPECT_FALSE(obstaclePicture(1).empty());
    EXPECT_TRUE(obstaclePicture(2).empty());
    EXPECT_TRUE(obstaclePicture(3).empty());
    EXPECT_EQ(Sound::songCount(), 2);
    EXPECT_EQ(loadedSongs(), 1);
    // One line for each refused name: two obstacles and one song.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
    EXPECT_NE(said.find("data/sound/music/list.dat: '../fx/bonus.mp3' is a path through '..'"),
              std::string::npos)
        << said;
}

} // namespace
