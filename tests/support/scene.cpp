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

// Builds a small playable world without the game's data files. The effect files are written before
// the base class starts audio, which loads them; the pictures are set after it, because its reset
// leaves none. A test then calls loadLevel and steps the game with frames or updates, both of
// which feed the held keys to updateAll.
void SceneTest::SetUp() {
    writeEffectFiles();
    GameTest::SetUp();
    Pictures::sprites[Pic::player] = solid(48, 24);
    Pictures::sprites[Pic::alien] = solid(32, 32);
    Pictures::sprites[Pic::bomb] = solid(24, 24);
    Pictures::sprites[Pic::boss] = solid(128, 112);
    Pictures::sprites[Pic::bubble] = solid(24, 24);
    Pictures::sprites[Pic::bubbleMaker] = solid(40, 40);
    Pictures::sprites[Pic::damageMark] = solid(16, 16);
    Pictures::sprites[Pic::flame] = solid(32, 48);
    Pictures::sprites[Pic::portal] = solid(64, 240);
    for (int t = Pic::energy; t <= Pic::missilePack; t++) Pictures::sprites[t] = solid(24, 24);
    Pictures::sprites[Pic::explosion] = Pictures::makeExplosion();
    setObstaclePicture(1, "ROCK", solid(48, 48));
    setObstaclePicture(2, "FLOOR", solid(400, 40));
}

void SceneTest::loadLevel(const std::string& text, int graceFrames) {
    writeTextFile("data/levels/1.dat", text);
    // This number must match the file name written above.
    progress.currentLevel = 1;
    LevelLoader::load();
    // Set after the load, so that the caller's value stands whatever the load leaves there.
    world.graceFrames = graceFrames;
}

void SceneTest::frames(int n) {
    for (int i = 0; i < n; i++) {
        updateAll(heldGameKeys());
        drawAll();
    }
}

void SceneTest::updates(int n) {
    for (int i = 0; i < n; i++) updateAll(heldGameKeys());
}
