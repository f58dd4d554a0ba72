// The program: start-up, the main loop and shut-down.
#include "program.h"

#include "audio/sound.h"
#include "entities/aliens.h"
#include "entities/background.h"
#include "entities/beamups.h"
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
#include "flow/level_play.h"
#include "platform/platform.h"
#include "progress.h"
#include "world/sprite.h"
#include "world/world.h"

#include <cstdio>

void loadModules() {
    Aliens::loadGraphics();
    Background::loadGraphics();
    Beamups::loadGraphics();
    Bombs::loadGraphics();
    Explosions::loadGraphics();
    Bonuses::loadGraphics();
    Bosses::loadGraphics();
    Bubbles::loadGraphics();
    BubbleMakers::loadGraphics();
    DamageMarks::loadGraphics();
    Flames::loadGraphics();
    Obstacles::loadGraphics();
    Player::loadGraphics();
    Portals::loadGraphics();
}

void freeModules() {
    Aliens::freeGraphics();
    Background::freeGraphics();
    Beamups::freeGraphics();
    Bombs::freeGraphics();
    Explosions::freeGraphics();
    Bonuses::freeGraphics();
    Bosses::freeGraphics();
    Bubbles::freeGraphics();
    BubbleMakers::freeGraphics();
    DamageMarks::freeGraphics();
    Flames::freeGraphics();
    Obstacles::freeGraphics();
    Player::freeGraphics();
    Portals::freeGraphics();
}

bool startUp() {
    if (!Platform::openWindow()) return false;
    screenCopy = makeImage(Platform::screenWidth, Platform::screenHeight);
    loadModules();
    // The game is not played without its sound: one line says why, and nothing
    // has been drawn in the window yet.
    if (!Sound::start()) {
        std::fprintf(stderr, "zyndrax: no audio device could be opened (to play without sound, "
                             "set SDL_AUDIODRIVER=dummy)\n");
        freeModules();
        freeSprite(screenCopy);
        Platform::closeWindow();
        return false;
    }
    progress = readProgress();
    return true;
}

void shutDown() {
    freeSprite(screenCopy);
    freeModules();
    Sound::stop();
    if (!writeProgress(progress))
        std::fprintf(stderr, "zyndrax: could not save the progress to %s\n", progressFile);
    Platform::closeWindow();
}

// Until the menus arrive, the program plays the current level and then stops.
int runGame() {
    if (!startUp()) return 1;
    Sound::playSong(1);
    playLevel();
    shutDown();
    return 0;
}
