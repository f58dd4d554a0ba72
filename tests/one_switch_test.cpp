// One-switch play and toggled climbing: the frame's keys they make, and the
// menus, the options screen and the name entry worked by the switch alone as
// the highlight moves on every second.
#include "flow/menu_screen.h"
#include "flow/options_screen.h"
#include "flow/play_keys.h"
#include "flow/settings.h"
#include "platform/headless/headless.h"
#include "platform/key_bindings.h"
#include "platform/one_switch.h"
#include "scores/high_scores.h"
#include "support/screens.h"
#include "world/pictures.h"
#include "world/screen_frame.h"
#include "world/state.h"

#include <string>
#include <vector>

using namespace Keys;

namespace {

constexpr unsigned up = HeldKey::up, right = HeldKey::right, space = HeldKey::space;

struct KeysCase {
    const char* what;
    PlayKeys::Choices choices;
    std::vector<unsigned> held; // frames 1, 2 ...
    std::vector<unsigned> keys;
};

// The same HeldKey bits come out as the keyboard would give: the switch
// climbs, fire comes on every so many frames, and a toggled climb goes on
// at one press and off at the next, however long each is held.
TEST(PlayKeys, TheFramesKeys) {
    const PlayKeys::Choices plain{}, oneSwitch{true, 4, false}, toggled{false, 8, true};
    const KeysCase cases[] = {
        {"as held", plain, {up, up | right, space, 0}, {up, up | right, space, 0}},
        {"one switch: fire in every fourth frame",
         oneSwitch,
         {0, up, up, up, 0, 0, 0, up},
         {0, up, up, up | space, 0, 0, 0, up | space}},
        {"one switch, every eighth",
         {true, 8, false},
         {0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, space}},
        {"toggled: a press on, a press off",
         toggled,
         {up, up, 0, 0, up, 0, right, up | right},
         {up, up, up, up, 0, 0, right, up | right}},
        {"toggled with one switch",
         {true, 4, true},
         {up, 0, 0, 0, up, up, 0, 0},
         {up, up, up, up | space, 0, 0, 0, space}},
    };
    for (const KeysCase& c : cases) {
        PlayKeys::Memory memory;
        std::vector<unsigned> keys;
        for (size_t i = 0; i < c.held.size(); i++)
            keys.push_back(
                PlayKeys::frameKeys(c.held[i], static_cast<int>(i) + 1, c.choices, memory));
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

class OneSwitchTest : public ScratchScreenTest {
  protected:
    void SetUp() override {
        ScratchScreenTest::SetUp();
        switchOn(true);
    }
    static void switchOn(bool on) {
        Settings::Values v = Settings::values();
        v.oneSwitch = on;
        Settings::change(v);
    }
    // The switch: the key bound to Climb, Up unless rebound.
    static void pressSwitchAt(double seconds, int scanCode = Scan::up) {
        Headless::pressKeyAt(seconds, scanCode, KeyText::extended(scanCode));
    }
};

struct MenuCase {
    const char* what;
    bool on;
    void (*presses)();
    int chosen;
};

// Item k is highlighted from k - 1 seconds on, round and round; the switch
// chooses it, and its key's own meaning in the menus (Up) is not also taken.
TEST_F(OneSwitchTest, TheMainMenuByTheSwitch) {
    const MenuCase cases[] = {
        {"at once", true, [] { pressSwitchAt(0.5); }, 1},
        {"after two seconds", true, [] { pressSwitchAt(2.5); }, 3},
        {"round again", true, [] { pressSwitchAt(5.5); }, 2},
        {"the pad's button bound to Climb", true,
         [] { Headless::padButtonAt(1.5, PadKeys::Button::up, true); }, 2},
        {"another key still works", true, [] { Headless::pushKeyAt(1.5, enter()); }, 2},
        {"off: nothing moves, Up is Up", false,
         [] {
             pressSwitchAt(2.5);
             Headless::pushKeyAt(3.5, enter());
         },
         1},
    };
    for (const MenuCase& c : cases) {
        Headless::reset();
        switchOn(c.on);
        c.presses();
        EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), c.chosen) << c.what;
    }
}

// The switch bound elsewhere is that key; a press from before the menu opened
// (a climb in play) chooses nothing.
TEST_F(OneSwitchTest, TheSwitchIsTheKeyBoundToClimb) {
    Settings::Values v = Settings::values();
    constexpr int a = 30; // the A key, which the menus ignore
    KeyBindings::bindKey(v.keys, KeyBindings::climb, a);
    Settings::change(v);
    KeyBindings::notePress(a);
    pressSwitchAt(0.5, Scan::up);
    Headless::pressKeyAt(1.5, a, ch('a'));
    EXPECT_EQ(MenuScreen::run(MenuScreen::pauseMenu, false), 2);
}

// On the options screen the switch acts as Enter on the highlighted row: a
// volume goes one step round, a page opens, Back closes.
TEST_F(OneSwitchTest, TheOptionsScreenByTheSwitch) {
    pressSwitchAt(0.5); // Music volume: 100 goes round to 0
    Headless::pushKeyAt(1.2, escape());
    openHelpScreen(picture(Pic::background));
    EXPECT_EQ(Settings::values().musicVolume, 0);
    EXPECT_LT(Headless::now(), 1.5);
}

// A name by the switch: B at its second, then End; Del takes a letter back.
TEST_F(OneSwitchTest, ANameByTheSwitch) {
    HighScores::clear();
    pressSwitchAt(1.5);  // B
    pressSwitchAt(2.5);  // C
    pressSwitchAt(27.5); // Del
    pressSwitchAt(28.5); // End
    pressSwitchAt(30.0); // leaves the table
    HighScores::enter(40);
    EXPECT_EQ(HighScores::highScores[0].name, "B");
    EXPECT_EQ(HighScores::highScores[0].score, 40);
    EXPECT_LT(Headless::now(), 31.0);
}

} // namespace
