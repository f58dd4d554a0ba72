// The status readout: only in the game's presentation and while the player
// keeps it on, the level and the carried score in white inside black, and a
// label hanging under each bar.
#include "flow/settings.h"
#include "flow/status_readout.h"
#include "gfx/text.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "world/presentation.h"
#include "world/world.h"

#include <string>

namespace {

constexpr uint32_t grey = 0xFF808080;
constexpr uint32_t labelColors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

class ReadoutTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        for (int i = 0; i < 4; i++)
            Pictures::sprites[Pic::fuelLabel + i] = solid(10, 10, labelColors[i]);
        Platform::screen() = solid(800, 480, grey);
        progress = {3, 120};
        world.player.fuel = 5000;  // 83 pixels of bar
        world.player.health = 8;   // 80
        world.player.missiles = 4; // 0: nearest(0.4), a bar drawn wholly above the screen
        world.player.gems = 60;    // 600: the whole screen's height
    }
};

struct SwitchCase {
    bool presentation, enabled, drawn;
};

TEST_F(ReadoutTest, OnlyTheGamesPresentationWithTheSettingOnShowsIt) {
    const SwitchCase cases[] = {
        {false, true, false}, {false, false, false}, {true, false, false}, {true, true, true}};
    for (SwitchCase c : cases) {
        Platform::screen() = solid(800, 480, grey);
        Presentation::on = c.presentation;
        StatusReadout::enabled = c.enabled;
        StatusReadout::draw();
        int changed = 0;
        for (uint32_t p : Platform::screen().pixels) changed += p != grey;
        EXPECT_EQ(changed > 0, c.drawn) << c.presentation << " " << c.enabled;
    }
}

// The option in the settings is the readout's own switch, as soon as it changes.
TEST_F(ReadoutTest, TheSettingSwitchesItAtOnce) {
    ScratchDir dir;
    Presentation::on = true;
    for (bool on : {false, true}) {
        Settings::Values v = Settings::values();
        v.statusReadout = on;
        Settings::change(v);
        Platform::screen() = solid(800, 480, grey);
        StatusReadout::draw();
        int changed = 0;
        for (uint32_t p : Platform::screen().pixels) changed += p != grey;
        EXPECT_EQ(changed > 0, on);
    }
}

// The white pixels are exactly the two lines' glyphs, and each of them touches
// only white and black: nothing of the backdrop comes close to the letters.
TEST_F(ReadoutTest, TheLevelAndTheScoreInWhiteInsideBlack) {
    Presentation::on = true;
    StatusReadout::draw();
    const Image& screen = Platform::screen();
    Image letters = makeImage(800, 480, 0);
    drawText(letters, 60, 4, "LEVEL 3", opaqueWhite);
    drawText(letters, 60, 16, "SCORE 120", opaqueWhite);
    int wrong = 0, white = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 56; x < 140; x++) {
            bool glyph = getPixel(letters, x, y) == opaqueWhite;
            white += glyph;
            wrong += glyph != (getPixel(screen, x, y) == opaqueWhite);
            if (!glyph) continue;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    uint32_t n = getPixel(screen, x + dx, y + dy);
                    wrong += n != opaqueWhite && n != opaqueBlack;
                }
        }
    EXPECT_GT(white, 50);
    EXPECT_EQ(wrong, 0);
}

// The assists the level is played with, on a line of their own under the
// score; none, no line.
TEST_F(ReadoutTest, TheAssistsWhileAnyIsOn) {
    Presentation::on = true;
    struct Case {
        unsigned assists;
        const char* text;
    } cases[] = {{0, ""},
                 {Assist::fuel, "ASSIST FUEL"},
                 {Assist::shield, "ASSIST SHIELD"},
                 {Assist::fuel | Assist::shield, "ASSIST FUEL SHIELD"}};
    for (const Case& c : cases) {
        Platform::screen() = solid(800, 480, grey);
        world.game.assists = c.assists;
        StatusReadout::draw();
        Image letters = makeImage(800, 480, 0);
        drawText(letters, 60, 28, c.text, opaqueWhite);
        int wrong = 0;
        for (int y = 27; y < 40; y++)
            for (int x = 56; x < 260; x++)
                wrong += (getPixel(letters, x, y) == opaqueWhite) !=
                         (getPixel(Platform::screen(), x, y) == opaqueWhite);
        EXPECT_EQ(wrong, 0) << c.text;
    }
}

// A label hangs a pixel under its bar's last row, at the top while the bar
// shows nothing, and at the bottom of the screen for a full bar.
TEST_F(ReadoutTest, EachLabelHangsUnderItsBar) {
    Presentation::on = true;
    StatusReadout::draw();
    const Image& screen = Platform::screen();
    struct Place {
        int x, top;
    } places[] = {{8, 84}, {20, 81}, {32, 1}, {44, 470}};
    for (int i = 0; i < 4; i++) {
        const Place& p = places[i];
        EXPECT_EQ(getPixel(screen, p.x, p.top), labelColors[i]) << i;
        EXPECT_EQ(getPixel(screen, p.x + 9, p.top + 9), labelColors[i]) << i;
        EXPECT_EQ(getPixel(screen, p.x, p.top - 1), grey) << i;
        EXPECT_NE(getPixel(screen, p.x, p.top + 10), labelColors[i]) << i;
    }
}

} // namespace
