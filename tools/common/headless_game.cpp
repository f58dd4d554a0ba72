// The game's level play without a window.
#include "headless_game.h"

#include "audio/sound.h"
#include "flow/frame.h"
#include "flow/replay_files.h"
#include "io/paths.h"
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

void startHeadlessGame(const std::string& contentFolder) {
    // The reset comes first, so a second start begins from the same state as the first; the folder
    // is set after it and before loadModules, which reads from there.
    resetHeadlessGame();
    Paths::setContentFolder(contentFolder);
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

bool recordHeadlessRun(int level, int graceFrames, const KeyScript& script, int frames,
                       Replay::Record& record, unsigned assists) {
    // The 0 is the random skip: a recorded run draws no random numbers ahead of play.
    loadHeadlessLevel(level, graceFrames, 0, assists);
    ReplayFiles::beginRecording();
    size_t passed = 0;
    while (world.game.frameCount < frames && !headlessLevelOver()) {
        // The script counts frames from 1, so with frameCount at 0 the frame about to run asks for
        // script frame 1. The cursor in passed lives as long as the loop, which keeps the lookup
        // from starting over each frame.
        FrameInput input{keysAt(script, world.game.frameCount + 1, passed), {}, false};
        // The recorder is called on both sides of runFrame: with the input before the frame uses
        // it, and again once the updates are done.
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
    }
    return Replay::Recorder::take(record);
}
