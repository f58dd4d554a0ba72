// Test support.
#include "support/fixture.h"

#include "audio/sound.h"
#include "common/headless_game.h"
#include "main/program.h"
#include "support/bmp_file.h"
#include "world/world.h"

// Makes the pictures and files a test needs and sets the game up around it. Paths are relative, so
// a scratch folder must be the working directory first. The reset comes before audio starts, and
// effect files must exist by then to be loaded.
void writeBmpFile(const std::string& path, const Image& picture) {
    writeTextFile(path, bmpBytes(picture));
}

Sprite solid(int width, int height, uint32_t color) {
    return makeImage(width, height, color);
}

void setObstaclePicture(int k, const std::string& name, Sprite picture) {
    Pictures::obstacleNames[k] = name;
    Pictures::sprites[Pic::obstacles + k] = std::move(picture);
    if (Pictures::obstacleCount < k) Pictures::obstacleCount = k;
}

void writeEffectFiles() {
    for (const char* name : {"bonus", "explode", "fire", "hit"})
        writeTextFile(std::string("data/sound/fx/") + name + ".mp3", "");
}

void GameTest::SetUp() {
    resetHeadlessGame();
    Sound::start();
}

void GameTest::TearDown() {
    freeModules();
}
