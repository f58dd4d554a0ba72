// The real sound device over SDL2_mixer, on SDL's dummy audio driver, which
// plays in real time into nothing: effects and songs load and play, and a song
// tells whether it is playing or has played to its end.
#include "audio/sound.h"
#include "flow/frame.h"
#include "io/files.h"
#include "platform/sound_device.h"
#include "support/scratch_dir.h"
#include "world/world.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void putLittleEndian(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putBigEndian16(std::string& out, int v) {
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// A 16-bit mono WAV of a 440 Hz tone.
std::string toneWav(double seconds) {
    const int rate = 22050;
    int samples = static_cast<int>(rate * seconds);
    std::string wav = "RIFF";
    putLittleEndian(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2); // PCM
    putLittleEndian(wav, 1, 2); // mono
    putLittleEndian(wav, rate, 4);
    putLittleEndian(wav, rate * 2, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    wav += "data";
    putLittleEndian(wav, samples * 2, 4);
    for (int i = 0; i < samples; i++) {
        auto level = static_cast<int16_t>(8000 * std::sin(i * 2 * std::numbers::pi * 440 / rate));
        putLittleEndian(wav, static_cast<uint16_t>(level), 2);
    }
    return wav;
}

// A four-channel tracker module of one pattern that breaks off after its first
// row: one note of a looped square wave, about a tenth of a second long.
std::string shortModule() {
    std::string mod(20, '\0'); // title
    for (int i = 0; i < 31; i++) {
        bool used = i == 0;
        mod += std::string(22, '\0');       // name
        putBigEndian16(mod, used ? 16 : 0); // length in words
        mod += '\0';                        // finetune
        mod += used ? '\x40' : '\0';        // volume
        putBigEndian16(mod, 0);             // loop start
        putBigEndian16(mod, used ? 16 : 1); // loop length, 1 for none
    }
    mod += '\x01'; // one position
    mod += '\x7F';
    mod += std::string(128, '\0'); // the position plays pattern 0
    mod += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    pattern[0] = 0x01, pattern[1] = static_cast<char>(0xAC); // sample 1, period 428
    pattern[2] = 0x1D, pattern[3] = 0x00;                    // pattern break
    mod += pattern;
    for (int i = 0; i < 32; i++) mod += static_cast<char>(i < 16 ? 0x60 : 0xA0);
    return mod;
}

void writeBinaryFile(const std::string& path, const std::string& bytes) {
    writeTextFile(path, bytes);
}

// Waits for the dummy device to play the song to its end, at most 10 seconds.
bool waitForEnd(int song) {
    for (int ms = 0; ms < 10000 && SoundDevice::songPlaying(song); ms += 10) SDL_Delay(10);
    return !SoundDevice::songPlaying(song);
}

class SdlSoundDeviceTest : public ::testing::Test {
  protected:
    ScratchDir dir;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        writeBinaryFile("tone.wav", toneWav(0.2));
        writeBinaryFile("short.mod", shortModule());
        ASSERT_TRUE(SoundDevice::open());
    }
    void TearDown() override { SoundDevice::close(); }
};

} // namespace

TEST_F(SdlSoundDeviceTest, EffectsLoadAndPlay) {
    writeBinaryFile("not-a-sound.mp3", "hello");
    int tone = SoundDevice::loadEffect("tone.wav");
    EXPECT_NE(tone, 0);
    EXPECT_EQ(SoundDevice::loadEffect("missing.mp3"), 0);
    EXPECT_EQ(SoundDevice::loadEffect("not-a-sound.mp3"), 0);
    EXPECT_EQ(SoundDevice::loadEffect("."), 0);
    // More at once than there are channels: the rest find none and are dropped.
    for (int i = 0; i < 40; i++) SoundDevice::playEffect(tone);
    SoundDevice::playEffect(0);
    SoundDevice::playEffect(99);
}

TEST_F(SdlSoundDeviceTest, TheShippedEffectsLoad) {
    std::string folder = std::string(ZYNDRAX_SOURCE_DIR) + "/data/sound/fx/";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no effects in " << folder;
    for (const char* name : {"bonus", "explode", "fire", "hit"}) {
        int effect = SoundDevice::loadEffect(folder + name + ".mp3");
        EXPECT_NE(effect, 0) << name;
        SoundDevice::playEffect(effect);
    }
}

TEST_F(SdlSoundDeviceTest, TheShippedSongsLoad) {
    std::string folder = std::string(ZYNDRAX_SOURCE_DIR) + "/data/sound/music/";
    std::string list = readTextFile(folder + "list.dat");
    if (list.empty()) GTEST_SKIP() << "no playlist in " << folder;
    forEachLine(list, [&](std::string_view name) {
        EXPECT_NE(SoundDevice::loadSong(folder + std::string(name)), 0) << name;
    });
}

TEST_F(SdlSoundDeviceTest, ASongPlaysToItsEndAndHasFinished) {
    for (const char* file : {"tone.wav", "short.mod"}) {
        int song = SoundDevice::loadSong(file);
        ASSERT_NE(song, 0) << file;
        SoundDevice::playSong(song);
        EXPECT_TRUE(SoundDevice::songPlaying(song)) << file;
        EXPECT_FALSE(SoundDevice::songFinished(song)) << file;
        ASSERT_TRUE(waitForEnd(song)) << file;
        EXPECT_TRUE(SoundDevice::songFinished(song)) << file;
        SoundDevice::playSong(song);
        EXPECT_TRUE(SoundDevice::songPlaying(song)) << file << " again";
        EXPECT_FALSE(SoundDevice::songFinished(song)) << file << " again";
        SoundDevice::stopSongs();
    }
}

TEST_F(SdlSoundDeviceTest, AStoppedOrReplacedSongHasNotFinished) {
    writeBinaryFile("long.wav", toneWav(3));
    int first = SoundDevice::loadSong("long.wav"), second = SoundDevice::loadSong("tone.wav");
    SoundDevice::playSong(first);
    SoundDevice::stopSongs();
    EXPECT_FALSE(SoundDevice::songPlaying(first));
    EXPECT_FALSE(SoundDevice::songFinished(first));
    SoundDevice::playSong(first);
    SoundDevice::playSong(second);
    EXPECT_FALSE(SoundDevice::songPlaying(first));
    EXPECT_FALSE(SoundDevice::songFinished(first));
    EXPECT_TRUE(SoundDevice::songPlaying(second));
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_FALSE(SoundDevice::songFinished(first));
    EXPECT_TRUE(SoundDevice::songFinished(second));
}

TEST_F(SdlSoundDeviceTest, WhatDidNotLoadDoesNothing) {
    writeBinaryFile("broken.xm", "Extended Module: nothing more");
    int song = SoundDevice::loadSong("tone.wav");
    SoundDevice::playSong(song);
    for (const char* file : {"missing.ogg", "broken.xm", "."}) {
        EXPECT_EQ(SoundDevice::loadSong(file), 0) << file;
    }
    SoundDevice::playSong(0);
    EXPECT_FALSE(SoundDevice::songPlaying(0));
    EXPECT_FALSE(SoundDevice::songFinished(0));
    EXPECT_TRUE(SoundDevice::songPlaying(song)) << "the empty handle leaves the music alone";
}

// The mixer is handed only what passes the checks of every file from outside:
// a FIFO would block it, an endless device or a huge file fill the memory.
TEST_F(SdlSoundDeviceTest, WhatIsNotARegularFileOrTooLargeIsNeverHandedToTheMixer) {
    alarm(20); // a regression blocks on the FIFO: the alarm ends the test
    mkfifo("fifo.mp3", 0644);
    std::filesystem::create_symlink("fifo.mp3", "link.xm");
    writeBinaryFile("huge.wav", toneWav(0.1));
    ASSERT_EQ(truncate("huge.wav", (32 << 20) + 1), 0);
    testing::internal::CaptureStderr();
    for (const char* file : {"fifo.mp3", "link.xm", "huge.wav", "/dev/zero"}) {
        EXPECT_EQ(SoundDevice::loadEffect(file), 0) << file;
        EXPECT_EQ(SoundDevice::loadSong(file), 0) << file;
    }
    std::string said = testing::internal::GetCapturedStderr();
    alarm(0);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 8) << said;
    EXPECT_NE(said.find(": song huge.wav is treated as missing: it holds 33554433 bytes"),
              std::string::npos)
        << said;
}

// The whole module on the real device: a playlist with an empty line, and a
// song played to its end followed by another.
TEST_F(SdlSoundDeviceTest, ThePlaylistMovesOnWhenASongEnds) {
    SoundDevice::close();
    std::filesystem::create_directories("data/sound/music");
    std::filesystem::rename("tone.wav", "data/sound/music/tone.wav");
    std::filesystem::rename("short.mod", "data/sound/music/short.mod");
    writeTextFile("data/sound/music/list.dat", "tone.wav\n\nshort.mod\n");
    ASSERT_TRUE(Sound::start());
    EXPECT_EQ(Sound::songCount(), 3);
    Sound::playSong(1);
    Sound::playSong(2);
    EXPECT_EQ(Sound::currentSong(), 1) << "the empty song is skipped";
    // Whenever song 1 ends a random song follows: song 1 again, the empty song 2
    // (skipped, so the next frame chooses again) or song 3.
    for (int frame = 0; frame < 3000 && Sound::currentSong() != 3; frame++) {
        Sound::updateMusic();
        followMusicCue();
        SDL_Delay(10);
    }
    EXPECT_EQ(Sound::currentSong(), 3);
    Sound::stop();
}

// The volumes in percent reach the mixer (0 to 128) at once, also on what is
// sounding, and those set while the device is closed when it opens.
TEST(SdlVolumes, ReachTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundDevice::setMusicVolume(50);
    SoundDevice::setEffectsVolume(30);
    ASSERT_TRUE(SoundDevice::open());
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(Mix_Volume(-1, -1), 38);
    SoundDevice::setEffectsVolume(0);
    SoundDevice::setMusicVolume(100);
    EXPECT_EQ(Mix_Volume(-1, -1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    SoundDevice::setEffectsVolume(100);
    SoundDevice::close();
}
