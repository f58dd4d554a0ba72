// Scene tests.
#include "support/scene.h"

#include "entities/aliens.h"
#include "entities/bombs.h"
#include "entities/bonuses.h"
#include "entities/bosses.h"
#include "entities/bubble_makers.h"
#include "entities/bubbles.h"
#include "entities/damage_marks.h"
#include "entities/explosions.h"
#include "entities/flames.h"
#include "entities/obstacles.h"
#include "entities/player.h"
#include "entities/portals.h"
#include "flow/frame.h"
#include "level/loader.h"
#include "world/world.h"

// The sound device loads only files that are there: with the four effects in
// place each has its own handle, and a test can tell which one played.
void SceneTest::SetUp() {
    for (const char* name : {"bonus", "explode", "fire", "hit"})
        writeTextFile(std::string("data/sound/fx/") + name + ".mp3", "");
    GameTest::SetUp();
    Player::sprite = solid(48, 24);
    Aliens::alienSprite = solid(32, 32);
    Bombs::bombSprite = solid(24, 24);
    Bosses::bossSprite = solid(128, 112);
    Bubbles::bubbleSprite = solid(24, 24);
    BubbleMakers::bubbleMakerSprite = solid(40, 40);
    DamageMarks::sprite = solid(16, 16);
    Flames::flameSprite = solid(32, 48);
    Portals::portalSprite = solid(64, 240);
    for (int t = 1; t <= 4; t++) Bonuses::bonusSprites[t] = solid(24, 24);
    Explosions::loadGraphics();
    Obstacles::obstaclePictures[1] = {solid(48, 48), "ROCK"};
    Obstacles::obstaclePictures[2] = {solid(400, 40), "FLOOR"};
    Obstacles::obstaclePictureCount = 2;
}

void SceneTest::loadLevel(const std::string& text, int graceFrames) {
    writeTextFile("data/levels/1.dat", text);
    progress.currentLevel = 1;
    LevelLoader::load();
    world.graceFrames = graceFrames;
}

void SceneTest::frames(int n) {
    for (int i = 0; i < n; i++) {
        updateAll();
        drawAll();
    }
}

void SceneTest::updates(int n) {
    for (int i = 0; i < n; i++) updateAll();
}
