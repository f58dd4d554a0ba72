// The level outcome.
#include "level_outcome.h"

#include "audio/sound.h"
#include "frame.h"
#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "menu_screen.h"
#include "platform/platform.h"
#include "race.h"
#include "scores/high_scores.h"
#include "status_readout.h"
#include "version.h"
#include "world/numbers.h"
#include "world/presentation.h"
#include "world/world.h"

#include <string>

namespace {

constexpr int levelBonus = 10;
constexpr int gameBonus = 50;

int levelScore() {
    const Ship& s = world.player;
    return saturatingAdd(saturatingAdd(s.gems, progress.totalScore), s.health);
}

std::string resultText() {
    if (world.game.gameOver) return "Game Over!";
    return "Level Complete! Gems + Health: " +
           decimal(saturatingAdd(world.player.health, world.player.gems));
}

// The text is centred on x = 400 in a white box with 8 pixels to its left and 9 to its right.
void drawBoxed(const std::string& text, float top) {
    Image& screen = Platform::screen();
    float half = 4.0f * static_cast<float>(text.size());
    fillBox(screen, 392 - half, top, 408 + half, top + 16, opaqueWhite);
    drawText(screen, 400 - half, top + 4, text, opaqueBlack);
}

void drawResult(const std::string& text) {
    drawBoxed(text, 188);
}

// What comes after the fade, in a box of its own under the result: the keys
// pressed during the fade are dropped, so it says what follows it.
std::string nextText(bool practice) {
    if (practice) return "The practice ends once the picture is grey";
    if (world.game.gameOver && (progress.assists | world.game.assists))
        return "The high scores follow once the picture is grey; assisted runs stay out";
    if (world.game.gameOver) return "The high scores follow once the picture is grey";
    if (progress.currentLevel == lastLevel) return "Enter goes on once the picture is grey";
    return "The main menu follows once the picture is grey";
}

// A run played with any assist, in any of its levels, is shown the table but
// never enters it.
void offerScore(int score, unsigned assists) {
    if (assists)
        HighScores::show();
    else
        HighScores::enter(score);
}

// A game over keeps the level, so "Continue Game" replays it from score 0.
// The progress is kept before the name entry: a page closed on the high-score
// screens never brings back the score just entered.
void settleRun() {
    progress.assists |= world.game.assists;
    if (world.game.gameOver) {
        int score = levelScore();
        unsigned assists = progress.assists;
        progress.totalScore = 0;
        progress.assists = 0;
        keepSaves();
        offerScore(score, assists);
    } else if (progress.currentLevel == lastLevel) {
        MenuScreen::run(MenuScreen::endMenu, true);
        int score = saturatingAdd(levelScore(), gameBonus);
        unsigned assists = progress.assists;
        progress = {1, 0};
        keepSaves();
        offerScore(score, assists);
    } else {
        progress.currentLevel = saturatingAdd(progress.currentLevel, 1);
        progress.totalScore = saturatingAdd(levelScore(), levelBonus);
        keepSaves();
    }
}

} // namespace

// The magenta colour key turns grey too, so the whole copy is opaque. With
// reduced flashing the greys keep to the middle half, from 64 to 191: the
// darkest and the lightest parts of the picture change the least.
void makeGreyCopy() {
    const Image& screen = Platform::screen();
    bool soft = Presentation::reduceFlashing;
    for (int x = 0; x < Platform::screenWidth; x++) {
        for (int y = 0; y < Platform::screenHeight; y++) {
            uint32_t p = getPixel(screen, x, y);
            uint32_t grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            if (soft) grey = 64 + grey / 2;
            setPixel(MenuScreen::screenCopy, x, y, 0xFF000000 + grey * 0x010101);
        }
    }
}

void fadePass() {
    drawBlended(Platform::screen(), MenuScreen::screenCopy, 0, 0, fadeOpacity);
}

// Four seconds that ignore the keyboard; only closing the window cuts them short.
void fadeToGrey() {
    for (int pass = 0; pass < fadePasses && !Platform::closeRequested(); pass++) {
        Platform::lockScreen();
        fadePass();
        Platform::unlockScreen();
        Platform::sleepMs(fadeSleepMs);
    }
}

void levelOutcome(bool practice) {
    Sound::playEffect(Sound::explode, nearest(world.player.x));
    if (world.game.quitRequested) return;
    Platform::lockScreen();
    drawWorld();
    StatusReadout::draw();
    drawResult(resultText());
    drawBoxed(nextText(practice), 208);
    if (world.game.levelComplete) Race::drawResultBox(Platform::screen(), 228);
    Platform::unlockScreen();
    makeGreyCopy();
    fadeToGrey();
    if (!practice) settleRun();
}
