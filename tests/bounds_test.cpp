// What content may take when it is decoded, however small its files: a sound's
// length from its headers, a picture's size, all the pictures of a data folder
// together, and an effect's length; past a bound a line and the thing missing.
#include "audio/sound.h"
#include "io/sound_length.h"
#include "level/loader.h"
#include "platform/headless/silent.h"
#include "support/bmp_file.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "world/pictures.h"
#include "world/presentation.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// MPEG-1 layer III at 128 kbit/s and 44.1 kHz, no padding: 417 bytes and 1152
// samples a frame.
std::string mp3Frames(int count, const std::string& between = "") {
    std::string frame(417, '\0');
    frame[0] = '\xFF', frame[1] = '\xFB', frame[2] = '\x90', frame[3] = '\x00';
    std::string file;
    for (int i = 0; i < count; i++) file += frame + between;
    return file;
}

std::string wav(int seconds) {
    std::string file = "RIFF----WAVEfmt ";
    std::string format(20, '\0');
    putLittleEndian(format, 0, 16, 4);     // the chunk's size
    putLittleEndian(format, 4, 1, 2);      // PCM
    putLittleEndian(format, 6, 1, 2);      // one channel
    putLittleEndian(format, 8, 8000, 4);   // samples a second
    putLittleEndian(format, 12, 16000, 4); // bytes a second
    file += format.substr(0, 20) + "data";
    std::string size(4, '\0');
    putLittleEndian(size, 0, static_cast<uint32_t>(16000 * seconds), 4);
    return file + size; // the data itself is not there: its length is what counts
}

std::string id3(const std::string& body) {
    std::string tag("ID3\x03\x00\x00", 6);
    size_t n = 100;
    for (int shift : {21, 14, 7, 0}) tag += static_cast<char>(n >> shift & 0x7F);
    return tag + std::string(n, 'x') + body;
}

TEST(SoundLength, FromTheHeadersAlone) {
    double frame = 1152.0 / 44100;
    struct Case {
        const char* what;
        std::string file;
        SoundKind kind;
        double seconds;
    } cases[] = {
        {"nothing", "", SoundKind::empty, 0},
        {"ten MP3 frames", mp3Frames(10), SoundKind::mp3, 10 * frame},
        {"frames after a tag", id3(mp3Frames(10)), SoundKind::mp3, 10 * frame},
        {"frames with junk between", mp3Frames(10, "junk"), SoundKind::mp3, 10 * frame},
        {"a WAV of an hour", wav(3600), SoundKind::wav, 3600},
        {"Ogg Vorbis", "OggS" + std::string(200, '\0'), SoundKind::unknown, 0},
        {"text", "not a sound at all", SoundKind::unknown, 0},
    };
    for (const Case& c : cases) {
        SoundLength l = soundLength(c.file);
        EXPECT_EQ(l.kind, c.kind) << c.what;
        EXPECT_NEAR(l.seconds, c.seconds, 1e-9) << c.what;
    }
}

using BoundsTest = ScratchScreenTest;

// An effect of a few bytes that would decode for hours, or of a kind whose
// length cannot be told, is left out before it is decoded, with a line.
TEST_F(BoundsTest, AnEffectTooLongIsMissing) {
    writeEffectFiles();
    writeTextFile("data/sound/fx/bonus.mp3", mp3Frames(200)); // 5 seconds
    writeTextFile("data/sound/fx/hit.mp3", mp3Frames(1000));  // 26 seconds
    writeTextFile("data/sound/fx/fire.mp3", wav(9 * 3600));
    writeTextFile("data/sound/fx/explode.mp3", "OggS" + std::string(100, '\0'));
    Silent::reset();
    testing::internal::CaptureStderr();
    Sound::start();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Sound::bonusSample, 0);
    EXPECT_EQ(Sound::hitSample, 0);
    EXPECT_EQ(Sound::fireSample, 0);
    EXPECT_EQ(Sound::explodeSample, 0);
    std::string prefix = std::string(program_invocation_short_name) + ": sound data/sound/fx/";
    EXPECT_EQ(said, prefix +
                        "explode.mp3 is treated as missing: it is neither an MP3 nor a "
                        "WAV file\n" +
                        prefix +
                        "fire.mp3 is treated as missing: it lasts 32400 seconds, more "
                        "than the 10 an effect may\n" +
                        prefix +
                        "hit.mp3 is treated as missing: it lasts 26 seconds, more than "
                        "the 10 an effect may\n");
    Sound::stop();
}

// A picture of more pixels than any may have, told by its header, and pictures
// that would take more than all of them may: missing, each with a line.
TEST_F(BoundsTest, PicturesTooLargeOneByOneOrTogetherAreMissing) {
    std::string huge = bmpBytes(solid(1, 1, opaqueWhite), {.bits = 8});
    putLittleEndian(huge, 18, 16384, 4);
    putLittleEndian(huge, 22, 4095, 4);
    writeTextFile("data/gfx/misc/alien.bmp", huge);
    writeTextFile("data/gfx/obstacles/big.bmp",
                  bmpBytes(solid(2048, 2048, opaqueWhite), {.bits = 8}));
    std::string list;
    for (int k = 1; k <= 10; k++) list += "big\n";
    writeTextFile("data/gfx/obstacles/list.dat", list);
    testing::internal::CaptureStderr();
    Pictures::loadAll();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(picture(Pic::alien).empty());
    for (int k = 1; k <= 8; k++) EXPECT_EQ(obstaclePicture(k).width, 2048) << k;
    for (int k = 9; k <= 10; k++) EXPECT_TRUE(obstaclePicture(k).empty()) << k;
    std::string prefix = std::string(program_invocation_short_name) + ": picture data/gfx/";
    std::string together = prefix + "obstacles/big.bmp is treated as missing: the pictures would "
                                    "take more than the 33554432 pixels they may in all\n";
    EXPECT_EQ(said, prefix +
                        "misc/alien.bmp is treated as missing: it is 16384 x 4095 pixels, "
                        "more than the 4194304 a picture may have\n" +
                        together + together);
    Pictures::freeAll();
}

// A level's own background is checked and counted at start-up, with its line
// when it is refused there, and decoded only as the game loads a level that
// shows it; a file that changed since start-up is then missing, with a line.
TEST_F(BoundsTest, ALevelsOwnBackgroundIsDecodedOnlyWhenShown) {
    std::string huge = bmpBytes(solid(1, 1, opaqueWhite), {.bits = 8});
    putLittleEndian(huge, 18, 16384, 4);
    putLittleEndian(huge, 22, 4095, 4);
    writeTextFile("data/gfx/backgrounds/caves.bmp", huge);
    writeBmpFile("data/gfx/backgrounds/sky.bmp", solid(40, 30));
    writeBmpFile("data/gfx/backgrounds/night.bmp", solid(40, 30));
    testing::internal::CaptureStderr();
    Pictures::loadAll();
    std::string prefix = std::string(program_invocation_short_name) + ": picture data/gfx/";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              prefix + "backgrounds/caves.bmp is treated as missing: it is 16384 x 4095 "
                       "pixels, more than the 4194304 a picture may have\n");
    EXPECT_TRUE(picture(Pic::skyBackground).empty()) << "decoded at start-up";
    LevelLoader::loadText("BACKGROUND: sky\n");
    EXPECT_TRUE(picture(Pic::skyBackground).empty()) << "decoded for a run that never shows it";
    Presentation::on = true;
    LevelLoader::loadText("BACKGROUND: sky\n");
    EXPECT_EQ(picture(Pic::skyBackground).width, 40);
    writeBmpFile("data/gfx/backgrounds/night.bmp", solid(50, 30));
    testing::internal::CaptureStderr();
    LevelLoader::loadText("BACKGROUND: night\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              prefix + "backgrounds/night.bmp is treated as missing: it changed since the game "
                       "started\n");
    EXPECT_TRUE(picture(Pic::nightBackground).empty());
    Presentation::on = false;
    Pictures::freeAll();
}

} // namespace
