// The game's level play without a window.
#include "headless_game.h"

#include "audio/sound.h"
#include "flow/frame.h"
#include "key_script.h"
#include "level/loader.h"
#include "main/program.h"
#include "main/reset_all.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "world/world.h"

// The backend last: the settings' reset reaches the sound device and the display.
void resetHeadlessGame() {
    resetAll();
    Headless::reset();
    Silent::reset();
}

void startHeadlessGame() {
    resetHeadlessGame();
    loadModules();
    Sound::start();
}

void stopHeadlessGame() {
    freeModules();
    Sound::stop();
}

void loadHeadlessLevel(int level, int graceFrames, int randomSkip, unsigned assists) {
    LevelLoader::loadRun(level, graceFrames, randomSkip, assists);
}

void runHeadlessFrame(unsigned keys) {
    updateAll(keys);
    followMusicCue();
    drawAll();
}

void updateHeadlessFrame(unsigned keys) {
    updateAll(keys);
}

bool headlessLevelOver() {
    return world.game.levelComplete || world.game.gameOver;
}
