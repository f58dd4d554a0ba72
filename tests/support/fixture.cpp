// Test support.
#include "support/fixture.h"

#include "audio/sound.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "scores/high_scores.h"
#include "world/world.h"

void writeBmpFile(const std::string& path, const Image& picture) {
    int rowBytes = (picture.width * 3 + 3) / 4 * 4;
    int size = 54 + rowBytes * picture.height;
    std::string bmp(size, '\0');
    auto put = [&](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4);
    put(18, picture.width, 4), put(22, picture.height, 4);
    put(26, 1, 2), put(28, 24, 2);
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            put(54 + (picture.height - 1 - y) * rowBytes + 3 * x, picture.row(y)[x], 3);
    writeTextFile(path, bmp);
}

Sprite solid(int width, int height, uint32_t color) {
    return makeImage(width, height, color);
}

void GameTest::SetUp() {
    Headless::reset();
    Silent::reset();
    freeModules();
    world = World{};
    progress = Progress{};
    HighScores::clear();
    Sound::start();
}

void GameTest::TearDown() {
    freeModules();
}
