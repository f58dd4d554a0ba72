// Sound effects and the music playlist, through the silent sound device.
#include "audio/sound.h"
#include "flow/frame.h"
#include "gfx/font.h"
#include "gfx/shapes.h"
#include "level/loader.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/platform.h"
#include "support/scene.h"
#include "support/screens.h"
#include "world/world.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the sound code against a silent device that logs the calls made to it, and judges
// playback, loading and song changes by that log. Most playlist tests write the files, clear the
// log, start the sound again, and then play songs directly or step the music a frame at a time.
// Song numbers count from 1, and 0 stands for no song. The log, the world and the screen carry
// over within a test, so loops clear what they are about to measure.
class SoundTest : public SceneTest {
  protected:
    // Starts the sound again with this playlist text; the named songs exist.
    void startWithPlaylist(const std::string& list, const std::vector<std::string>& files) {
        // The list and its songs must be on disk before Sound::start, which loads them. The song
        // files stay empty: the silent device gives a handle for a file that exists, whatever is
        // in it.
        writeTextFile("data/sound/music/list.dat", list);
        for (const std::string& f : files) writeTextFile("data/sound/music/" + f, "");
        // Clearing the log first leaves only this start's loads in it, so songHandles() lines up
        // with the new playlist and songStarts() counts from 0.
        Silent::reset();
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(Sound::start());
    }

    void startWithThreeSongs() {
        startWithPlaylist("a.xm\nb.xm\nc.xm\n", {"a.xm", "b.xm", "c.xm"});
    }
};

std::vector<Silent::Record> callsOf(Silent::Call call) {
    std::vector<Silent::Record> found;
    // Log order is kept, so back() on the result is the latest such call.
    for (int i = 0; i < Silent::callCount(); i++)
        if (Silent::call(i).call == call) found.push_back(Silent::call(i));
    return found;
}

int songStarts() {
    return static_cast<int>(callsOf(Silent::Call::playSong).size());
}

// The loaded handle of each playlist line, 0 for one that did not load.
std::vector<int> songHandles() {
    std::vector<int> handles;
    // A line that fails to load is logged too, with handle 0, so song n is at index n - 1 even
    // after a gap.
    for (const Silent::Record& r : callsOf(Silent::Call::loadSong)) handles.push_back(r.handle);
    return handles;
}

// A random source whose next number picks this song from count songs.
Random randomPicking(int song, int count) {
    // Tries states from 0 upward. The probe is advanced by the draw, so a fresh Random with the
    // same state is returned and its first number is the one tested. The song must be one that
    // songChoice can give for this count, or the search has no end.
    for (uint64_t state = 0;; state++) {
        Random probe{state};
        if (Sound::songChoice(nextRandom(probe), count) == song) return Random{state};
    }
}

// Whether text row 5 shows a blank and then this digit, in white on black.
bool showsSongNumber(char digit) {
    const Image& screen = Platform::screen();
    // Text row 5 covers pixel rows 32 to 39. A glyph is eight bytes, one for each row, with the
    // highest bit leftmost: column 8 tests 0x80 and column 15 tests 0x01. Columns 0 to 7 must be
    // black, and one wrong pixel fails the whole check.
    const uint8_t* glyph = Font::glyph(static_cast<unsigned char>(digit));
    for (int row = 0; row < 8; row++) {
        for (int col = 0; col < 16; col++) {
            bool lit = col >= 8 && (glyph[row] & (0x80 >> (col - 8)));
            if (getPixel(screen, col, 32 + row) != (lit ? opaqueWhite : opaqueBlack)) return false;
        }
    }
    return true;
}

// One frame's music check and what level play does with it.
void musicFrame() {
    // The order matters: updateMusic leaves the cue that followMusicCue then acts on.
    Sound::updateMusic();
    followMusicCue();
}

void clearScreen() {
    fillBox(Platform::screen(), 0, 0, Platform::screenWidth - 1, Platform::screenHeight - 1,
            opaqueBlack);
}

} // namespace

TEST_F(SoundTest, StartLoadsTheFourEffectsInOrder) {
    // The test starts nothing itself; it reads the log left by the start in the fixture's setup.
    std::vector<Silent::Record> loads = callsOf(Silent::Call::loadEffect);
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0].handle, Sound::bonusSample);
    EXPECT_EQ(loads[1].handle, Sound::explodeSample);
    EXPECT_EQ(loads[2].handle, Sound::fireSample);
    EXPECT_EQ(loads[3].handle, Sound::hitSample);
    EXPECT_EQ(Silent::pathOf(Sound::bonusSample), "data/sound/fx/bonus.mp3");
    EXPECT_EQ(Silent::pathOf(Sound::explodeSample), "data/sound/fx/explode.mp3");
    EXPECT_EQ(Silent::pathOf(Sound::fireSample), "data/sound/fx/fire.mp3");
    EXPECT_EQ(Silent::pathOf(Sound::hitSample), "data/sound/fx/hit.mp3");
}

// What counts is worldX minus cameraX, heard from -100 up to 899. Fractions show where the edges
// lie: point 900 with the camera at 0.5 is 899.5 away and silent, while -400 with the camera at
// -300.25 is -99.75 away and heard.
TEST_F(SoundTest, AnEffectIsHeardOnTheScreenAndUpTo100PixelsBeyondIt) {
    struct Case {
        double cameraX;
        int worldX;
        bool heard;
    } cases[] = {{1000, 899, false},    {1000, 900, true},     {1000, 1000, true},
                 {1000, 1899, true},    {1000, 1900, false},   {0.5, -99, true},
                 {0.5, -100, false},    {0.5, 899, true},      {0.5, 900, false},
                 {-300.25, -400, true}, {-300.25, -401, false}};
    for (const Case& c : cases) {
        // Clears the plays of the case before, so the count below is 0 or 1 for this one alone.
        Silent::reset();
        world.game.cameraX = c.cameraX;
        Sound::playEffect(Sound::hit, c.worldX);
        EXPECT_EQ(Silent::playsOf(Sound::hitSample), c.heard ? 1 : 0)
            << "camera " << c.cameraX << ", point " << c.worldX;
    }
}

// Space held from the first frame of a level: a missile every 4th frame and
// the fire sound with every 4th missile, whatever frame it last played in
// during the level before.
TEST_F(SoundTest, TheFireSoundPlaysAtMostOnceIn13FramesFromEveryLevelStart) {
    std::vector<int> missileFrames;
    for (int k = 4; k <= 48; k += 4) missileFrames.push_back(k);
    for (int stale : {0, -1000, 500}) {
        // If the load kept the stamp, -1000 would let the sound play with the missile of frame 4,
        // and 500 would hold it back for the whole run.
        world.sound.lastFireSoundFrame = stale;
        loadLevel("SPACE: 3000\nPORTAL: 240\n");
        Headless::setHeld(Scan::space, true);
        std::vector<int> fired, heard;
        for (int frame = 1; frame <= 50; frame++) {
            // Neither count is reset between frames, and the plays add up over all three runs, so
            // a shot or a sound shows only as a change across one update.
            int missiles = world.player.missiles, sounds = Silent::playsOf(Sound::fireSample);
            updates(1);
            if (world.player.missiles < missiles) fired.push_back(frame);
            if (Silent::playsOf(Sound::fireSample) > sounds) heard.push_back(frame);
        }
        EXPECT_EQ(fired, missileFrames) << "stale stamp " << stale;
        // Counting from a stamp of 0, the missiles of frames 4, 8 and 12 come too early and 16 is
        // the first to be heard. From 16 the next chance is frame 29, so the missile of 32 sounds,
        // and after that the one of 48.
        EXPECT_EQ(heard, (std::vector<int>{16, 32, 48})) << "stale stamp " << stale;
    }
}

TEST_F(SoundTest, ALevelLoadClearsTheFireSoundStamp) {
    world.sound.lastFireSoundFrame = 777;
    LevelLoader::loadText("");
    EXPECT_EQ(world.sound.lastFireSoundFrame, 0);
}

// What one run loaded is not heard in the next one the same process plays.
TEST_F(SoundTest, ResetForgetsTheEffectsThePlaylistAndTheCue) {
    startWithThreeSongs();
    Sound::playSong(2);
    // The held 0 key makes updateMusic raise a cue although song 2 is still playing.
    world.game.heldKeys = HeldKey::zero;
    Sound::updateMusic();
    // These two checks make sure there is something to forget; otherwise the expectations after
    // the reset could pass without it doing anything.
    ASSERT_TRUE(Sound::musicCue().due);
    ASSERT_NE(Sound::fireSample, 0);
    Sound::reset();
    EXPECT_EQ(Sound::songCount(), 0);
    EXPECT_EQ(Sound::currentSong(), 0);
    EXPECT_EQ(Sound::fireSample, 0);
    EXPECT_FALSE(Sound::musicCue().due);
}

// A line may end in \n, \r\n or a lone \r, and the last one needs no ending. A blank line still
// takes a song number, spaces belong to the file name, and lines after the eighth are dropped.
TEST_F(SoundTest, EveryPlaylistLineIsASongUpToEight) {
    struct Case {
        const char* list;
        std::vector<std::string> files;
        std::vector<bool> loaded; // per song
    } cases[] = {
        {"a.xm\n\nc.xm", {"a.xm", "c.xm"}, {true, false, true}},
        {"a.xm\nb.xm\n", {"a.xm", "b.xm"}, {true, true}},
        {"a.xm\r\nb.xm\r\n", {"a.xm", "b.xm"}, {true, true}},
        {"a.xm\rmissing.xm", {"a.xm"}, {true, false}},
        {" a.xm\na.xm \na.xm", {"a.xm"}, {false, false, true}},
        {"\n", {}, {false}},
        {"", {}, {}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Songs left by an earlier case could make a line load that should fail here.
        std::filesystem::remove_all("data/sound/music");
        startWithPlaylist(c.list, c.files);
        std::vector<int> handles = songHandles();
        ASSERT_EQ(Sound::songCount(), static_cast<int>(c.loaded.size())) << c.list;
        ASSERT_EQ(handles.size(), c.loaded.size()) << c.list;
        for (size_t i = 0; i < handles.size(); i++)
            EXPECT_EQ(handles[i] != 0, c.loaded[i]) << c.list;
    }
    // The last case lists ten files that all exist, so the last load being song 8 shows that 9 and
    // 10 were not even tried.
    EXPECT_EQ(Silent::pathOf(songHandles().back()), "data/sound/music/8");
}

TEST_F(SoundTest, AMissingPlaylistGivesNoSongs) {
    EXPECT_EQ(Sound::songCount(), 0);
    EXPECT_TRUE(songHandles().empty());
}

TEST_F(SoundTest, ASongThatDidNotLoadIsSkipped) {
    startWithPlaylist("a.xm\n\nc.xm\n", {"a.xm", "c.xm"});
    Sound::playSong(1);
    // Song 2 is the blank line, 0 and -1 lie below the first song, and 4 is past the last. Song 1
    // stays current through all of them.
    for (int n : {2, 0, 4, -1}) {
        Sound::playSong(n);
        EXPECT_EQ(songStarts(), 1) << n;
        EXPECT_EQ(Sound::currentSong(), 1) << n;
    }
    Sound::playSong(3);
    EXPECT_EQ(Sound::currentSong(), 3);
    // Index 2 although only two songs loaded, because the blank line keeps its place with handle
    // 0.
    EXPECT_EQ(callsOf(Silent::Call::playSong).back().handle, songHandles()[2]);
}

TEST_F(SoundTest, APlayingSongIsNotRestarted) {
    startWithThreeSongs();
    Sound::playSong(1);
    Sound::playSong(1);
    EXPECT_EQ(songStarts(), 1);
    // Once the device reports the song as ended, the same number starts it again.
    Silent::finishSong();
    Sound::playSong(1);
    EXPECT_EQ(songStarts(), 2);
    EXPECT_EQ(callsOf(Silent::Call::playSong).back().handle, songHandles()[0]);
}

// The results follow the whole part of r * count, plus 1: 0.3333 * 3 is 0.9999 and gives song 1,
// 0.3334 * 3 is 1.0002 and gives song 2, and 0.125 * 8 is exactly 1 and gives song 2. A count of 0
// still gives 1, so the caller has to cope with a song that is not there.
TEST(SongChoice, PicksFromTheRandomNumber) {
    struct Case {
        double r;
        int count, song;
    } cases[] = {{0.999, 3, 3},   {0, 3, 1}, {0.3333, 3, 1}, {0.3334, 3, 2}, {0.6667, 3, 3},
                 {0.99999, 8, 8}, {0, 8, 1}, {0.5, 1, 1},    {0.7, 0, 1},    {0.125, 8, 2}};
    for (const Case& c : cases) EXPECT_EQ(Sound::songChoice(c.r, c.count), c.song) << c.r;
}

TEST_F(SoundTest, TheMusicTakesOneRandomNumberInEveryFrame) {
    startWithThreeSongs();
    Sound::playSong(1);
    for (bool finished : {false, true}) {
        if (finished) Silent::finishSong();
        // A copy advanced by one draw is the state to expect. The number is taken even while the
        // song plays, so the sequence in world.random does not depend on when a song ends.
        Random expected = world.random;
        nextRandom(expected);
        Sound::updateMusic();
        EXPECT_EQ(world.random.state, expected.state) << "finished " << finished;
    }
}

TEST_F(SoundTest, AFinishedSongIsFollowedByARandomOne) {
    startWithThreeSongs();
    // Ending with 1 covers a song that follows itself: it has finished, so it is started anew.
    for (int next : {3, 2, 1}) {
        Sound::playSong(1);
        int starts = songStarts();
        Silent::finishSong();
        world.random = randomPicking(next, 3);
        // Wipes the digit drawn in the pass before, which could otherwise satisfy or spoil the
        // check.
        clearScreen();
        musicFrame();
        EXPECT_EQ(Sound::currentSong(), next);
        EXPECT_EQ(songStarts(), starts + 1) << next;
        EXPECT_EQ(callsOf(Silent::Call::playSong).back().handle, songHandles()[next - 1]);
        EXPECT_TRUE(showsSongNumber(static_cast<char>('0' + next))) << next;
        EXPECT_EQ(Headless::now(), 0.0) << "no pause without the 0 key";
    }
}

TEST_F(SoundTest, WhileTheSongPlaysNothingChanges) {
    startWithThreeSongs();
    Sound::playSong(1);
    clearScreen();
    for (int frame = 0; frame < 20; frame++) musicFrame();
    EXPECT_EQ(songStarts(), 1);
    EXPECT_EQ(Sound::currentSong(), 1);
    EXPECT_EQ(getPixel(Platform::screen(), 8, 33), opaqueBlack);
}

// Each frame with the 0 key down picks a song, shows its number and stands
// still for two seconds; the song already playing goes on.
TEST_F(SoundTest, TheZeroKeySkipsToARandomSongAndPauses) {
    startWithThreeSongs();
    Sound::playSong(2);
    world.game.heldKeys = HeldKey::zero;
    // The first start is playSong(2) above. Picking 2 again adds none, 3 adds one, 3 again none,
    // and 1 makes the third.
    struct Step {
        int picked, startsAfter;
    } steps[] = {{2, 1}, {3, 2}, {3, 2}, {1, 3}};
    for (int i = 0; i < 4; i++) {
        world.random = randomPicking(steps[i].picked, 3);
        clearScreen();
        musicFrame();
        // The pause moves the headless clock on by exactly two seconds a frame, so the times can
        // be compared without a tolerance.
        EXPECT_EQ(Headless::now(), 2.0 * (i + 1)) << "frame " << i;
        EXPECT_TRUE(showsSongNumber(static_cast<char>('0' + steps[i].picked))) << "frame " << i;
        EXPECT_EQ(Sound::currentSong(), steps[i].picked) << "frame " << i;
        EXPECT_EQ(songStarts(), steps[i].startsAfter) << "frame " << i;
    }
}

TEST_F(SoundTest, AnEmptyPlaylistPlaysNothing) {
    world.game.heldKeys = HeldKey::zero;
    Sound::playSong(1);
    clearScreen();
    musicFrame();
    // With no songs songChoice still gives 1, so that digit is shown while nothing starts and no
    // song becomes current.
    EXPECT_TRUE(showsSongNumber('1'));
    EXPECT_EQ(songStarts(), 0);
    EXPECT_EQ(Sound::currentSong(), 0);
}

// Black pixels in the strip below the menu's box, where its foot lines are.
int blackBelowTheBox() {
    int count = 0;
    for (int y = 420; y < 436; y++)
        for (int x = 150; x < 650; x++) count += getPixel(Platform::screen(), x, y) == opaqueBlack;
    return count;
}

// One way to start the game, and what the run must print and play.
struct SilentStartCase {
    const char* what;
    bool device, mute;
    const char* said; // the start of the one line on stderr, or ""
    // Whether at least one song start must reach the device.
    bool opened;
};

// Without a sound device the game starts anyway and plays in silence, saying
// so in one line and at the foot of the main menu; --mute does the same
// without a word, never asking for the device.
TEST_F(SoundTest, WithoutASoundDeviceTheGamePlaysInSilence) {
    const SilentStartCase cases[] = {
        {"a device", true, false, "", true},
        {"no device", false, false, "zyndrax: no sound device could be opened", false},
        {"--mute", true, true, "", false},
    };
    std::filesystem::create_directories("data/levels");
    // A plain light grey backdrop adds no black of its own to the strip that blackBelowTheBox
    // counts.
    writeBmpFile("data/gfx/misc/background.bmp", solid(800, 480, 0xFFC0C0C0));
    writeTextFile("data/sound/music/list.dat", "a.xm\n");
    writeTextFile("data/sound/music/a.xm", "");
    // Negative until the first case sets it. That case must be the one with a device, as its menu
    // without the silence note is the measure for the others.
    int blackWithSound = -1;
    for (const SilentStartCase& c : cases) {
        Headless::reset();
        Silent::reset();
        Silent::setDeviceAvailable(c.device);
        // The keys that quit are lined up beforehand, because runGame returns only when the game
        // is over.
        KeyTimeline(2.0).quitFromMainMenu();
        CommandLine line;
        line.mute = c.mute;
        testing::internal::CaptureStderr();
        int status = runGame(line);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << c.what;
        // rfind from position 0 tests for a prefix. An empty prefix matches any text, so the next
        // check is what demands silence on stderr when nothing should be said.
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << c.what << ": " << said;
        EXPECT_EQ(said.empty(), !*c.said) << c.what << ": " << said;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        EXPECT_GT(Headless::presentCount(), 10) << c.what;
        // A failed attempt to open the device is logged as well, so only --mute leaves no open
        // call.
        EXPECT_EQ(callsOf(Silent::Call::open).size(), c.mute ? 0u : 1u) << c.what;
        EXPECT_EQ(songStarts() > 0, c.opened) << c.what;
        EXPECT_EQ(readTextFile("data/progress.dat"), " 1\r\n 0\r\n") << c.what;
        if (blackWithSound < 0) blackWithSound = blackBelowTheBox();
        // Only the missing device adds lettering at the foot of the menu; --mute must leave the
        // strip no blacker than the run with sound.
        EXPECT_EQ(blackBelowTheBox() > blackWithSound, !c.device) << c.what;
    }
}
