// The end of a level: the result box, the grey copy and its fade, and how the
// level and score are settled.
#include "audio/sound.h"
#include "flow/level_outcome.h"
#include "flow/menu_screen.h"
#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/platform.h"
#include "scores/high_scores.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "world/presentation.h"
#include "world/sprite.h"
#include "world/world.h"

#include <climits>
#include <vector>

using namespace Keys;
using HighScores::highScores;

namespace {

class OutcomeTest : public ScratchScreenTest {
  protected:
    void SetUp() override {
        ScratchScreenTest::SetUp();
        MenuScreen::screenCopy = makeImage(Platform::screenWidth, Platform::screenHeight);
        Platform::screen() = solid(800, 480, 0xFFFF0000);
    }
    void TearDown() override {
        freeSprite(MenuScreen::screenCopy);
        ScratchScreenTest::TearDown();
    }
    void endLevel(int level, int score, int gems, int health, bool practice = false) {
        progress = {level, score};
        world.player.gems = gems;
        world.player.health = health;
        levelOutcome(practice);
    }
};

TEST_F(OutcomeTest, AQuitOnlyPlaysTheSound) {
    world.game.quitRequested = yes;
    endLevel(5, 120, 3, 6);
    EXPECT_EQ(Silent::playsOf(Sound::explodeSample), 1);
    EXPECT_EQ(Headless::presentCount(), 0);
    EXPECT_EQ(Headless::now(), 0);
    EXPECT_EQ(getPixel(Platform::screen(), 400, 196), 0xFFFF0000u);
    EXPECT_EQ(progress.currentLevel, 5);
    EXPECT_EQ(progress.totalScore, 120);
}

struct SettleCase {
    const char* what;
    int complete, over;
    int level, score, gems, health;
    int levelAfter, scoreAfter;
    int entered; // the score in place 1 of the table afterwards
};

// The name screen and the table screen, or the end menu too, come after the
// four-second fade; the name typed is Q.
TEST_F(OutcomeTest, SettlesLevelAndScore) {
    const SettleCase cases[] = {
        {"game over", no, yes, 5, 120, 3, 0, 5, 0, 123},
        {"level complete", yes, no, 5, 120, 3, 6, 6, 139, 0},
        {"both flags count as game over", yes, yes, 5, 120, 3, 0, 5, 0, 123},
        {"game over with nothing to enter", no, yes, 2, 0, 0, 0, 2, 0, 0},
        {"the last level", yes, no, 17, 900, 4, 8, 1, 0, 962},
        {"a level beyond the last", yes, no, 18, 1, 0, 2, 19, 13, 0},
        {"sums saturate", yes, no, 3, INT_MAX, 5, 5, 4, INT_MAX, 0},
        {"sums saturate on game over", no, yes, 3, INT_MAX, 5, 0, 3, 0, INT_MAX},
    };
    for (const SettleCase& c : cases) {
        Headless::reset();
        HighScores::clear();
        world.game.levelComplete = c.complete;
        world.game.gameOver = c.over;
        KeyTimeline keys(5.0);
        if (c.level == 17) keys.key(enter()).wait(1); // "Game Complete!"
        keys.key(ch('Q')).key(enter()).wait(1).key(enter());
        endLevel(c.level, c.score, c.gems, c.health);
        EXPECT_EQ(progress.currentLevel, c.levelAfter) << c.what;
        EXPECT_EQ(progress.totalScore, c.scoreAfter) << c.what;
        EXPECT_EQ(highScores[0].score, c.entered) << c.what;
        EXPECT_EQ(highScores[0].name, c.entered ? "Q" : "") << c.what;
        EXPECT_GE(Headless::now(), 4.0) << c.what;
    }
}

struct AssistedCase {
    const char* what;
    int complete, level;
    unsigned earlier, now; // the run's assists before this level, and this level's
    unsigned assistsAfter;
};

// A run any of whose levels was played with an assist is shown the table but
// never enters it; the run's assists last until it ends.
TEST_F(OutcomeTest, AnAssistedRunNeverEntersTheTable) {
    const AssistedCase cases[] = {
        {"a game over with an assist", no, 5, 0, Assist::shield, 0},
        {"a game over after an assisted level", no, 5, Assist::fuel, 0, 0},
        {"the last level with an assist", yes, 17, 0, Assist::fuel, 0},
        {"a level complete carries them on", yes, 5, Assist::fuel, Assist::shield,
         Assist::fuel | Assist::shield},
    };
    for (const AssistedCase& c : cases) {
        Headless::reset();
        HighScores::clear();
        world.game.levelComplete = c.complete;
        world.game.gameOver = !c.complete;
        world.game.assists = c.now;
        KeyTimeline keys(5.0);
        if (c.level == 17) keys.key(enter()).wait(1); // "Game Complete!"
        keys.key(enter());
        progress = {c.level, 500, c.earlier};
        world.player.gems = 3;
        levelOutcome();
        EXPECT_EQ(highScores[0].score, 0) << c.what;
        EXPECT_EQ(progress.assists, c.assistsAfter) << c.what;
        EXPECT_LT(Headless::now(), 12.0) << c.what << ": the table came, no name screen";
    }
}

// What the saves keeper saw each time it was asked to keep the saves.
struct Kept {
    int level, score, topScore;
    bool operator==(const Kept&) const = default;
};
std::vector<Kept> kept;
void noteKept() {
    kept.push_back({progress.currentLevel, progress.totalScore, highScores[0].score});
}

// The saves are kept as soon as the run is settled, the progress before the
// name entry (a page closed on the table screen must not bring the score back)
// and again with the name entered; a practice and a quit keep nothing.
TEST_F(OutcomeTest, KeepsTheSavesOnceSettled) {
    struct Case {
        const char* what;
        int complete, over, level;
        bool practice;
        std::vector<Kept> expected;
    };
    const Case cases[] = {
        {"game over", no, yes, 5, false, {{5, 0, 0}, {5, 0, 123}}},
        {"level complete", yes, no, 5, false, {{6, 139, 0}}},
        {"the last level", yes, no, 17, false, {{1, 0, 0}, {1, 0, 179}}},
        {"practice", no, yes, 5, true, {}},
        {"quit", no, no, 5, false, {}},
    };
    setSavesKeeper(noteKept);
    for (const Case& c : cases) {
        Headless::reset();
        HighScores::clear();
        kept.clear();
        world.game.levelComplete = c.complete;
        world.game.gameOver = c.over;
        world.game.quitRequested = !c.complete && !c.over ? yes : no;
        KeyTimeline keys(5.0);
        if (c.level == 17) keys.key(enter()).wait(1);
        keys.key(ch('Q')).key(enter()).wait(1).key(enter());
        endLevel(c.level, 120, 3, c.over ? 0 : 6, c.practice);
        EXPECT_EQ(kept, c.expected) << c.what;
    }
    setSavesKeeper(nullptr);
}

struct BoxCase {
    int over, level, gems, health;
    const char* text;
    int left, right, textX;
    const char* next; // the box under it: what follows the fade
    bool practice = false;
};

// A box of text as the result's: white, centred on x = 400, 17 pixels high.
void drawBoxMask(Image& image, const char* text, float top) {
    float half = 4.0f * static_cast<float>(std::string(text).size());
    fillBox(image, 392 - half, top, 408 + half, top + 16, opaqueWhite);
    drawText(image, 400 - half, top + 4, text, opaqueBlack);
}

// The boxes and texts are drawn on the screen and so are part of the grey
// copy: the boxes white, the texts black, the red around them grey 85. The
// frame shown first has them already. The box under the result says what
// really follows: the table, the main menu, the end menu, or the practice's end.
TEST_F(OutcomeTest, TheResultBox) {
    const BoxCase cases[] = {
        {yes, 1, 3, 0, "Game Over!", 352, 448, 360,
         "The high scores follow once the picture is grey"},
        {no, 1, 3, 6, "Level Complete! Gems + Health: 9", 264, 536, 272,
         "The main menu follows once the picture is grey"},
        {no, 17, 3, 6, "Level Complete! Gems + Health: 9", 264, 536, 272,
         "Enter goes on once the picture is grey"},
        {yes, 1, 3, 0, "Game Over!", 352, 448, 360, "The practice ends once the picture is grey",
         true},
        {no, 17, 3, 6, "Level Complete! Gems + Health: 9", 264, 536, 272,
         "The practice ends once the picture is grey", true},
    };
    for (const BoxCase& c : cases) {
        Headless::reset();
        Platform::screen() = solid(800, 480, 0xFFFF0000);
        world.game.gameOver = c.over;
        world.game.levelComplete = !c.over ? yes : no;
        KeyTimeline(5.0).key(enter()).wait(1).key(enter()).wait(1).key(enter());
        Headless::catchNextShown();
        endLevel(c.level, 0, c.gems, c.health, c.practice);
        const Image& shown = Headless::caughtShown();
        EXPECT_EQ(getPixel(shown, c.left + 1, 190), opaqueWhite) << c.text << ": shown at once";
        Image expected = solid(800, 480, 0xFF555555);
        fillBox(expected, static_cast<float>(c.left), 188, static_cast<float>(c.right), 204,
                opaqueWhite);
        drawText(expected, static_cast<float>(c.textX), 192, c.text, opaqueBlack);
        drawBoxMask(expected, c.next, 208);
        EXPECT_EQ(c.right - c.left + 1, 8 * static_cast<int>(std::string(c.text).size()) + 17);
        int wrong = 0;
        for (size_t i = 0; i < expected.pixels.size(); i++)
            wrong += MenuScreen::screenCopy.pixels[i] != expected.pixels[i];
        EXPECT_EQ(wrong, 0) << c.text;
    }
}

// What a pixel becomes after the fade's passes over it.
uint32_t faded(uint32_t start, uint32_t grey, int passes, int opacity) {
    Image pixel = solid(1, 1, start);
    for (int i = 0; i < passes; i++) drawBlended(pixel, solid(1, 1, grey), 0, 0, opacity);
    return pixel.pixels[0];
}

struct GreyCase {
    uint32_t color, grey;
};

// Six boxes of colour at the level's end: each box's grey in the copy, and
// the screen after the fade's twenty passes.
void expectGreys(const GreyCase (&cases)[6]) {
    Image& screen = Platform::screen();
    for (int i = 0; i < 6; i++) fillBox(screen, 100.0f * i, 0, 100.0f * i + 99, 99, cases[i].color);
    world.game.levelComplete = yes;
    levelOutcome();
    for (int i = 0; i < 6; i++) {
        const GreyCase& c = cases[i];
        EXPECT_EQ(getPixel(MenuScreen::screenCopy, 100 * i + 50, 50), c.grey)
            << std::hex << c.color;
        EXPECT_EQ(getPixel(screen, 100 * i + 50, 50), faded(c.color, c.grey, 20, 40))
            << std::hex << c.color;
    }
}

TEST_F(OutcomeTest, GreyCopyAndFade) {
    const GreyCase cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFF0000, 0xFF555555}, {0xFFFF00FF, 0xFFAAAAAA},
        {0xFF102030, 0xFF202020}, {0xFF000000, 0xFF000000}, {0x00FEFEFF, 0xFFFEFEFE},
    };
    progress = {1, 0};
    world.player.health = 8;
    expectGreys(cases);
    // One last frame, then twenty passes 200 ms apart.
    EXPECT_EQ(Headless::presentCount(), 1 + 20);
    EXPECT_DOUBLE_EQ(Headless::now(), 4.0);
    EXPECT_EQ(progress.currentLevel, 2);
    EXPECT_EQ(progress.totalScore, 18);
}

// With reduced flashing the greys keep to the middle half, so the fade
// changes the darkest and the lightest parts the least.
TEST_F(OutcomeTest, ReducedFlashingFadesToMiddleGreys) {
    const GreyCase cases[] = {
        {0xFFFFFFFF, 0xFFBFBFBF}, {0xFFFF0000, 0xFF6A6A6A}, {0xFFFF00FF, 0xFF959595},
        {0xFF102030, 0xFF505050}, {0xFF000000, 0xFF404040}, {0x00FEFEFF, 0xFFBFBFBF},
    };
    Presentation::reduceFlashing = true;
    progress = {1, 0};
    expectGreys(cases);
}

TEST_F(OutcomeTest, ACloseCutsTheFadeShortAndStillSettles) {
    world.game.gameOver = yes;
    Headless::requestCloseAt(1.0);
    endLevel(4, 30, 2, 0);
    EXPECT_LT(Headless::now(), 1.25);
    EXPECT_EQ(progress.currentLevel, 4);
    EXPECT_EQ(progress.totalScore, 0);
    EXPECT_EQ(highScores[0].score, 32); // entered with the name typed so far
    EXPECT_EQ(highScores[0].name, "");
}

} // namespace
