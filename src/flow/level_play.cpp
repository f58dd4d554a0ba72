// Level play.
#include "level_play.h"

#include "frame.h"
#include "ghost_choice.h"
#include "level/loader.h"
#include "level/replay_format.h"
#include "level_outcome.h"
#include "menu_screen.h"
#include "online.h"
#include "platform/platform.h"
#include "play_keys.h"
#include "race.h"
#include "replay_files.h"
#include "settings.h"
#include "status_readout.h"
#include "world/screen_frame.h"
#include "world/world.h"

namespace {

// The pause menu and the help screen are drawn over a copy of the last frame;
// nothing in the world moves while they are open, so play goes on exactly where
// it stopped. Switching away from the window pauses only the frames: in the
// menu itself the Escape it would bring would choose an item.
void freezeFrame() {
    copyRect(Platform::screen(), 0, 0, Platform::screenWidth - 1, Platform::screenHeight - 1,
             MenuScreen::screenCopy);
    Platform::setInPlay(false);
}

bool pauseChoosesQuit() {
    freezeFrame();
    bool quit = MenuScreen::run(MenuScreen::pauseMenu, false) == MenuScreen::PauseItem::quit;
    Platform::setInPlay(true);
    return quit;
}

// F1 pauses as the pause menu does; its frame then goes on as if no key had come.
void help() {
    freezeFrame();
    openHelpScreen(MenuScreen::screenCopy);
    Platform::setInPlay(true);
}

// What the player does before a frame's updates: one key from the buffer
// (Escape pauses, or in a trial leaves; F1 opens help), leaving the level, and
// the keys held as the player's choices of play keys make them.
FrameInput takeInput(bool trial, const PlayKeys::Choices& choices, PlayKeys::Memory& memory) {
    FrameInput input{};
    input.key = Platform::nextKey();
    if (input.key.isExtended(Scan::f1)) {
        help();
        input.key = {};
    }
    if (input.key.is(KeyCode::escape) && (trial || pauseChoosesQuit())) input.quit = true;
    if (Platform::closeRequested()) input.quit = true;
    input.held = PlayKeys::frameKeys(heldGameKeys(), world.game.frameCount + 1, choices, memory);
    return input;
}

bool levelOver() {
    return world.game.levelComplete || world.game.quitRequested || world.game.gameOver;
}

// The frames from the level's load to its end, recorded unless a trial.
void playFrames(bool trial) {
    Platform::setInPlay(true);
    PlayKeys::Choices choices = PlayKeys::chosen();
    PlayKeys::Memory memory;
    FramePacer pacer = FramePacer::start(Settings::values().gameSpeed);
    do {
        FrameInput input = takeInput(trial, choices, memory);
        if (!trial) Replay::Recorder::input(input);
        runFrame(input);
        if (!trial) Replay::Recorder::afterUpdates();
        if (!trial) Race::afterFrame();
        followMusicCue();
        StatusReadout::drawPlayFrame();
        pacer.sleepOutFrame();
    } while (!levelOver());
    Platform::setInPlay(false);
}

} // namespace

void playLevel(bool practice) {
    LevelLoader::load(Settings::chosenAssists(Settings::values()));
    GhostChoice::beforeLevel(practice);
    ReplayFiles::beginRecording(Settings::values().gameSpeed);
    Online::attemptStarts();
    playFrames(false);
    ReplayFiles::saveRecording();
    levelOutcome(practice);
}

// A trial from the editor's cursor races nothing.
void playTrial() {
    Race::reset();
    playFrames(true);
    levelOutcome(true);
}
