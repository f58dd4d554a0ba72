// The menu screen: its keys, its drawing and fade, and the wait for keys from
// before it opened.
#include "entities/background.h"
#include "flow/menu_screen.h"
#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "version.h"
#include "world/sprite.h"

#include <string>
#include <vector>

using namespace Keys;
using MenuScreen::Menu;

namespace {

class MenuTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MenuScreen::initMenus();
    }
    int runWithKeys(const Menu& menu, const std::vector<KeyText>& keys) {
        KeyTimeline timeline;
        for (const KeyText& k : keys) timeline.key(k);
        return MenuScreen::run(menu, true);
    }
};

struct KeyCase {
    const char* what;
    std::vector<KeyText> keys;
    int chosen;
};

TEST_F(MenuTest, MainMenuKeys) {
    const KeyCase cases[] = {
        {"Enter first", {enter()}, 1},
        {"Down Down Enter", {down(), down(), enter()}, 3},
        {"Up on item 1 stays", {up(), enter()}, 1},
        {"Down on item 4 stays", {down(), down(), down(), down(), down(), enter()}, 4},
        {"Down Up Enter", {down(), up(), enter()}, 1},
        {"2 moves, a second 2 chooses", {ch('2'), ch('2')}, 2},
        {"2 moves, Enter chooses", {ch('2'), enter()}, 2},
        {"3 moves, 2 moves on, Enter", {ch('3'), ch('2'), enter()}, 2},
        {"1 on item 1 chooses at once", {ch('1'), down(), enter()}, 1},
        {"9 is ignored", {ch('9'), enter()}, 1},
        {"0 is ignored", {ch('0'), enter()}, 1},
        {"5 is beyond the items", {ch('5'), down(), enter()}, 2},
        {"Escape chooses", {down(), escape()}, 2},
        {"Space chooses", {down(), down(), ch(' ')}, 3},
        {"letters are ignored", {ch('a'), ch('Q'), down(), enter()}, 2},
        {"Right and Left arrows are ignored",
         {KeyText::extended(Scan::right), KeyText::extended(Scan::left), enter()},
         1},
        {"Backspace is ignored", {backspace(), down(), enter()}, 2},
    };
    for (const KeyCase& c : cases) {
        Headless::reset();
        EXPECT_EQ(runWithKeys(MenuScreen::mainMenu, c.keys), c.chosen) << c.what;
    }
}

TEST_F(MenuTest, PauseAndEndMenuKeys) {
    const KeyCase pauseCases[] = {
        {"Escape with item 1", {escape()}, MenuScreen::PauseItem::continueGame},
        {"Down then Escape", {down(), escape()}, MenuScreen::PauseItem::quit},
        {"Down Down Enter", {down(), down(), enter()}, MenuScreen::PauseItem::quit},
        {"3 is beyond the items", {ch('3'), enter()}, 1},
    };
    for (const KeyCase& c : pauseCases) {
        Headless::reset();
        EXPECT_EQ(runWithKeys(MenuScreen::pauseMenu, c.keys), c.chosen) << c.what;
    }
    const KeyCase endCases[] = {
        {"Enter", {enter()}, 1},
        {"Escape", {escape()}, 1},
        {"Space", {ch(' ')}, 1},
        {"1", {ch('1')}, 1},
        {"Down Enter", {down(), enter()}, 1},
    };
    for (const KeyCase& c : endCases) {
        Headless::reset();
        EXPECT_EQ(runWithKeys(MenuScreen::endMenu, c.keys), c.chosen) << c.what;
    }
}

// A click on an item's row, or the gap around it across the box, chooses it at
// once; one outside the box or the rows does nothing, nor one from before.
TEST_F(MenuTest, AClickChoosesTheItemItLandsOn) {
    struct ClickCase {
        const char* what;
        int x, y;
        int chosen;
    };
    const ClickCase cases[] = {
        {"on New Game's text", 200, 134, 2},
        {"on Quit's row, at the box's right edge", 650, 168, 4},
        {"in the gap above Continue", 300, 112, 1},
        {"in the gap below Quit", 300, 175, 4},
        {"just below the gap", 300, 176, 0},
        {"below the rows", 300, 190, 0},
        {"left of the box", 149, 134, 0},
        {"right of the box", 651, 134, 0},
        {"on the title", 400, 60, 0},
    };
    for (const ClickCase& c : cases) {
        Headless::reset();
        Headless::clickAt(0.05, c.x, c.y);
        KeyTimeline(0.5).key(down()).key(down()).key(enter());
        int expected = c.chosen ? c.chosen : 3; // the keys choose High Scores
        EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), expected) << c.what;
    }
    Headless::reset();
    Headless::clickAt(0, 200, 134);
    KeyTimeline(0.5).key(enter());
    EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), 1) << "a click from before the menu";
}

TEST_F(MenuTest, MenusHoldTheirItems) {
    EXPECT_EQ(MenuScreen::mainMenu.itemCount, 4);
    EXPECT_EQ(MenuScreen::mainMenu.items[0], "Continue Game");
    EXPECT_EQ(MenuScreen::mainMenu.items[1], "New Game");
    EXPECT_EQ(MenuScreen::mainMenu.items[2], "High Scores");
    EXPECT_EQ(MenuScreen::mainMenu.items[3], "Quit");
    EXPECT_EQ(MenuScreen::pauseMenu.itemCount, 2);
    EXPECT_EQ(MenuScreen::pauseMenu.items[0], "Continue Game");
    EXPECT_EQ(MenuScreen::pauseMenu.items[1], "Quit");
    EXPECT_EQ(MenuScreen::endMenu.itemCount, 1);
    EXPECT_EQ(MenuScreen::endMenu.items[0], "Game Complete!");
}

// A held Space shows nothing and the keys typed meanwhile are lost, until it
// is released and half a second goes by without a key.
TEST_F(MenuTest, OpensOnlyOnceHeldKeysAreReleased) {
    Headless::holdKeyBetween(0, 1.0, Scan::space);
    Headless::pushKeyAt(0.5, ch('3'));
    Headless::pushKeyAt(1.2, down());
    Headless::pushKeyAt(2.2, enter());
    EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), 1);
    EXPECT_GE(Headless::now(), 2.2);
    EXPECT_LT(Headless::now(), 2.3);
    // The first pass came after the wait: every pass read one key 20 ms apart.
    EXPECT_LE(Headless::presentCount(), 12);
}

TEST_F(MenuTest, CloseRequestLeavesTheMenu) {
    Headless::pushKeyAt(0.1, down());
    Headless::requestCloseAt(1.0);
    EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), 2);
    EXPECT_LT(Headless::now(), 1.05);
}

// The pixels that a menu draws in black: frame, title, marker and items.
Image menuMask(const Menu& menu, int highlighted) {
    Image mask = makeImage(Platform::screenWidth, Platform::screenHeight, 0);
    drawBox(mask, 150, 50, 650, 400, opaqueBlack);
    drawText(mask, 356, 58, "- Zyndrax -", opaqueBlack);
    for (int i = 1; i <= menu.itemCount; i++) {
        float y = static_cast<float>(100 + 16 * i);
        drawText(mask, 158, y, i == highlighted ? "\x01 " : "  ", opaqueBlack);
        drawText(mask, 174, y, menu.items[i - 1], opaqueBlack);
    }
    // The lines at the foot, below the box: the main menu's "F1 Help and options".
    for (int i = 0; i < MenuScreen::footCapacity; i++) {
        const std::string& text = menu.foot[i];
        drawText(mask, 400 - 4.0f * static_cast<float>(text.size()),
                 static_cast<float>(412 + 12 * i), text, opaqueBlack);
    }
    return mask;
}

// What one pixel becomes after some passes of a backdrop colour at opacity 50.
uint32_t blendedPasses(uint32_t start, uint32_t backdrop, long passes) {
    Image pixel = makeImage(1, 1, start);
    Image picture = makeImage(1, 1, backdrop);
    for (long i = 0; i < passes; i++) drawBlended(pixel, picture, 0, 0, 50);
    return pixel.pixels[0];
}

struct BackdropCase {
    bool onBackground;
    uint32_t backdrop;
};

// The screen fades into the backdrop pass by pass; the items are drawn solid
// over it, and the marker left at an item the highlight moved from fades too.
TEST_F(MenuTest, DrawsTheMenuOverAFadingBackdrop) {
    Pictures::sprites[Pic::background] = solid(800, 480, 0xFF0000FF);
    MenuScreen::screenCopy = solid(800, 480, 0xFFFF0000);
    for (BackdropCase c : {BackdropCase{true, 0xFF0000FF}, BackdropCase{false, 0xFFFF0000}}) {
        Headless::reset();
        Image& screen = Platform::screen();
        screen = solid(800, 480, 0xFF00FF00);
        Headless::pushKeyAt(0.1, down());
        Headless::pushKeyAt(0.2, enter());
        EXPECT_EQ(MenuScreen::run(MenuScreen::pauseMenu, c.onBackground), 2);
        Image mask = menuMask(MenuScreen::pauseMenu, 2);
        EXPECT_EQ(blackMismatches(screen, mask), 0) << c.onBackground;
        EXPECT_EQ(getPixel(screen, 10, 10),
                  blendedPasses(0xFF00FF00, c.backdrop, Headless::presentCount()));
    }
    freeSprite(MenuScreen::screenCopy);
}

// The main menu alone shows the title picture centred above its frame and the
// version under it; its items stay where the other menus have theirs.
// The title stands clear of the window's top edge and of the frame, and the
// version at its right clear of both.
TEST_F(MenuTest, TheMainMenuHasTheTitleAndTheVersion) {
    constexpr uint32_t titleColor = 0xFF00FF00;
    Pictures::sprites[Pic::background] = solid(800, 480, opaqueWhite);
    Pictures::sprites[Pic::title] = solid(200, 30, titleColor);
    const std::string version = std::string("version ") + gameVersion;
    for (const Menu* menu : {&MenuScreen::mainMenu, &MenuScreen::pauseMenu}) {
        Headless::reset();
        Platform::screen() = solid(800, 480, opaqueWhite);
        Headless::pushKeyAt(0.1, enter());
        EXPECT_EQ(MenuScreen::run(*menu, true), 1);
        bool titled = menu == &MenuScreen::mainMenu;
        Image mask = menuMask(*menu, 1);
        if (titled) drawText(mask, 506, 27, version, opaqueBlack);
        const Image& screen = Platform::screen();
        EXPECT_EQ(blackMismatches(screen, mask), 0) << titled;
        EXPECT_EQ(getPixel(screen, 300, 5) == titleColor, titled);
        EXPECT_EQ(getPixel(screen, 499, 34) == titleColor, titled);
        EXPECT_NE(getPixel(screen, 300, 4), titleColor);
        EXPECT_NE(getPixel(screen, 299, 5), titleColor);
        EXPECT_NE(getPixel(screen, 300, 35), titleColor);
        // Between the title and the frame's top line (y = 50) only white.
        for (int y = 35; y < 50; y++)
            for (int x = 150; x <= 650; x++)
                EXPECT_EQ(getPixel(screen, x, y), opaqueWhite) << x << ", " << y;
    }
}

} // namespace
