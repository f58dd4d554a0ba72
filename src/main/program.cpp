// The program: start-up, the main loop and shut-down.
#include "program.h"

#include "audio/sound.h"
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/replays.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "progress.h"
#include "scores/high_scores.h"
#include "start_checks.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/world.h"

#include <cstdio>

void loadModules() {
    Pictures::loadAll();
    MenuScreen::initMenus();
    HighScores::load();
}

namespace {

void saveHighScores() {
    std::string why;
    if (!HighScores::save(why))
        std::fprintf(stderr, "zyndrax: could not save the high scores to %s: %s\n",
                     Paths::highScoresFile().c_str(), why.c_str());
}

} // namespace

void freeModules(bool saveScores) {
    Pictures::freeAll();
    if (saveScores) saveHighScores();
}

bool startUp() {
    if (!Platform::openWindow()) return false;
    MenuScreen::screenCopy = makeImage(Platform::screenWidth, Platform::screenHeight);
    loadModules();
    // The game is not played without its sound: one line says why, and nothing
    // has been drawn in the window yet.
    if (!Sound::start()) {
        std::fprintf(stderr, "zyndrax: no audio device could be opened (to play without sound, "
                             "set SDL_AUDIODRIVER=dummy)\n");
        freeModules();
        freeSprite(MenuScreen::screenCopy);
        Platform::closeWindow();
        return false;
    }
    reportMissingContent();
    removeStaleSaves();
    progress = readProgress();
    return true;
}

void shutDown(bool save) {
    freeSprite(MenuScreen::screenCopy);
    freeModules(save);
    Sound::stop();
    std::string why;
    if (save && !writeProgress(progress, why))
        std::fprintf(stderr, "zyndrax: could not save the progress to %s: %s\n",
                     Paths::progressFile().c_str(), why.c_str());
    Platform::closeWindow();
}

namespace {

void setContinueItem() {
    MenuScreen::mainMenu.items[0] = "Continue Game (Level: " + decimal(progress.currentLevel) +
                                    " Score: " + decimal(progress.totalScore) + ")";
}

// The score of a run left unfinished is offered to the table first.
void startNewGame() {
    if (progress.totalScore > 0) HighScores::enter(progress.totalScore);
    progress = {1, 0};
    playLevel();
}

// Until "Quit", or until the window is closed on any screen.
void mainLoop() {
    using namespace MenuScreen;
    for (;;) {
        setContinueItem();
        int choice = run(mainMenu, true);
        if (Platform::closeRequested() || choice == MainItem::quit) return;
        if (choice == MainItem::continueGame)
            playLevel();
        else if (choice == MainItem::newGame)
            startNewGame();
        else if (choice == MainItem::highScores)
            HighScores::show();
    }
}

} // namespace

int runGame() {
    if (!startUp()) return 1;
    Sound::playSong(1);
    mainLoop();
    shutDown();
    return 0;
}

// Watching changes neither the progress nor the high scores, so nothing is saved.
int watchReplay(const std::string& file) {
    if (!startUp()) return 1;
    Sound::playSong(1);
    int status = Replays::watch(file);
    shutDown(false);
    return status;
}
