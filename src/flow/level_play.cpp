// Level play.
#include "level_play.h"

#include "frame.h"
#include "level/loader.h"
#include "level/replay.h"
#include "level_outcome.h"
#include "menu_screen.h"
#include "platform/platform.h"
#include "replays.h"
#include "status_readout.h"
#include "world/numbers.h"
#include "world/world.h"

namespace {

constexpr double frameSeconds = 0.025;

// The menu is drawn over a copy of the last frame; nothing in the world moves
// while it is open, so "Continue Game" goes on exactly where play stopped.
// Switching away from the window pauses only the frames: in the menu itself
// the Escape it would bring would choose an item.
bool pauseChoosesQuit() {
    copyRect(Platform::screen(), 0, 0, Platform::screenWidth - 1, Platform::screenHeight - 1,
             MenuScreen::screenCopy);
    Platform::setPauseOnFocusLoss(false);
    bool quit = MenuScreen::run(MenuScreen::pauseMenu, false) == MenuScreen::PauseItem::quit;
    Platform::setPauseOnFocusLoss(true);
    return quit;
}

// What the player does before a frame's updates: one key from the buffer
// (Escape pauses), leaving the level, and the keys held.
FrameInput takeInput() {
    FrameInput input{};
    input.key = Platform::nextKey();
    if (input.key.is(KeyCode::escape) && pauseChoosesQuit()) input.quit = true;
    if (Platform::closeRequested()) input.quit = true;
    input.held = heldGameKeys();
    return input;
}

bool levelOver() {
    return world.game.levelComplete || world.game.quitRequested || world.game.gameOver;
}

} // namespace

// A frame that runs late is not made up: the game slows down instead of skipping.
void playLevel() {
    LevelLoader::load();
    Replays::beginRecording();
    Platform::setPauseOnFocusLoss(true);
    do {
        double start = Platform::clockSeconds();
        FrameInput input = takeInput();
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
        StatusReadout::drawPlayFrame();
        double ms = (start - Platform::clockSeconds()) * 1000 + frameSeconds * 1000;
        if (ms > 0) Platform::sleepMs(nearest(ms));
    } while (!levelOver());
    Platform::setPauseOnFocusLoss(false);
    Replays::saveRecording();
    levelOutcome();
}
