// Level play.
#include "level_play.h"

#include "frame.h"
#include "level/loader.h"
#include "level_outcome.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/world.h"

namespace {

constexpr double frameSeconds = 0.025;

// Escape ends the level as the pause menu's "Quit" does.
void offerPause() {
    if (!world.game.frameKey.is(KeyCode::escape)) return;
    world.game.quitRequested = yes;
}

bool levelOver() {
    return world.game.levelComplete || world.game.quitRequested || world.game.gameOver;
}

} // namespace

// A frame that runs late is not made up: the game slows down instead of skipping.
void playLevel() {
    LevelLoader::load();
    do {
        double start = Platform::clockSeconds();
        world.game.frameKey = Platform::nextKey();
        offerPause();
        if (Platform::closeRequested()) world.game.quitRequested = yes;
        updateAll();
        drawAll();
        double ms = (start - Platform::clockSeconds()) * 1000 + frameSeconds * 1000;
        if (ms > 0) Platform::sleepMs(nearest(ms));
    } while (!levelOver());
    levelOutcome();
}
