// Test support for the screens: the keys of the menus and the name screen,
// keys typed at virtual times one after another, and comparing what a screen
// drew in black.
#pragma once

#include "fixture.h"
#include "flow/menu_screen.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"

#include <string>
#include <string_view>

namespace Keys {
inline KeyText up() {
    return KeyText::extended(Scan::up);
}
inline KeyText down() {
    return KeyText::extended(Scan::down);
}
inline KeyText enter() {
    return KeyText::character(KeyCode::enter);
}
inline KeyText escape() {
    return KeyText::character(KeyCode::escape);
}
inline KeyText backspace() {
    return KeyText::character(KeyCode::backspace);
}
inline KeyText ch(char c) {
    return KeyText::character(static_cast<unsigned char>(c));
}
} // namespace Keys

// Each key arrives in the buffer a step after the one before it; the steps are
// longer than a screen's 20 ms pass, so every key is read by a pass of its own.
class KeyTimeline {
  public:
    explicit KeyTimeline(double start = 0.1) : time(start) {}
    KeyTimeline& key(KeyText k) {
        Headless::pushKeyAt(time, k);
        time += step;
        return *this;
    }
    KeyTimeline& type(std::string_view text) {
        for (char c : text) key(Keys::ch(c));
        return *this;
    }
    // Lets a level, a fade or any screen that does not read keys go by.
    KeyTimeline& wait(double seconds) {
        time += seconds;
        return *this;
    }
    // The main menu's last item.
    KeyTimeline& quitFromMainMenu() {
        return key(Keys::down()).key(Keys::down()).key(Keys::down()).key(Keys::enter());
    }
    double at() const { return time; }

  private:
    static constexpr double step = 0.1;
    double time;
};

// A ship and a portal as tall as the screen: a level with a portal at
// distance d ends when the ship reaches it.
inline void writePortalLevel(int level, int distance = 0) {
    writeBmpFile("data/gfx/misc/player.bmp", solid(16, 16));
    writeBmpFile("data/gfx/misc/portal.bmp", solid(16, 480));
    writeTextFile("data/levels/" + std::to_string(level) + ".dat",
                  "SPACE: " + std::to_string(distance) + "\nPORTAL: 0\n");
}

// A screen whose closing key never came waits until the headless backend closes
// the window, after a virtual day: a test of the screens must end long before.
class ScreenTest : public GameTest {
  protected:
    void TearDown() override {
        EXPECT_LT(Headless::now(), 3600.0) << "a screen waited for a key that never came";
        GameTest::TearDown();
    }
};

// The screens in a scratch folder of their own, the four effects there and the
// menus filled (which makes F1 open the help screen).
class ScratchScreenTest : public ScreenTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        writeEffectFiles();
        ScreenTest::SetUp();
        MenuScreen::initMenus();
    }
};

// How many pixels are black in one picture and not in the other.
inline int blackMismatches(const Image& screen, const Image& mask) {
    int count = 0;
    for (size_t i = 0; i < screen.pixels.size() && i < mask.pixels.size(); i++)
        count += (screen.pixels[i] == opaqueBlack) != (mask.pixels[i] == opaqueBlack);
    return count;
}
