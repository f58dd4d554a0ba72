// The play keys' bindings: binding swaps and never loses a key, the names, and
// what the headless backend reports during play and out of it: the held state
// by the rules' scan codes, and the Escape of the bound pause key.
#include "platform/headless/headless.h"
#include "platform/key_bindings.h"
#include "platform/pad_keys.h"
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <set>

using namespace KeyBindings;
using PadKeys::Button;

namespace {

constexpr int keyW = 17, keyP = 25, keyZ = 44;

int button(Button b) {
    return static_cast<int>(b);
}

// Every action bound to a key of its own, and to a button of its own or none.
bool noneShared(const Table& t) {
    std::set<int> keys, buttons;
    int unbound = 0;
    for (const Binding& b : t.of) {
        keys.insert(b.key);
        if (b.padButton == noButton)
            unbound++;
        else
            buttons.insert(b.padButton);
    }
    return keys.size() == actionCount && buttons.size() + unbound == actionCount;
}

class KeyBindingsTest : public ::testing::Test {
  protected:
    void SetUp() override { Headless::reset(); }
    void TearDown() override { Headless::reset(); }
};

} // namespace

struct BindCase {
    const char* what;
    Action action;
    int key;
    bool bound;
    Binding climb, fire; // after
};

TEST(KeyBindings, ABindingSwapsWithTheActionThatHadTheKey) {
    const BindCase cases[] = {
        {"a free key", climb, keyW, true, {keyW, 0}, {Scan::space, 4}},
        {"fire's key", climb, Scan::space, true, {Scan::space, 0}, {Scan::up, 4}},
        {"its own key", fire, Scan::space, true, {Scan::up, 0}, {Scan::space, 4}},
        {"F1 is help's", climb, Scan::f1, false, {Scan::up, 0}, {Scan::space, 4}},
        {"F12 is the window's", fire, Scan::f12, false, {Scan::up, 0}, {Scan::space, 4}},
        {"a key without a name", fire, 100, false, {Scan::up, 0}, {Scan::space, 4}},
    };
    for (const BindCase& c : cases) {
        Table t = defaults();
        EXPECT_EQ(bindKey(t, c.action, c.key), c.bound) << c.what;
        EXPECT_TRUE(t.of[climb] == c.climb) << c.what;
        EXPECT_TRUE(t.of[fire] == c.fire) << c.what;
        EXPECT_TRUE(noneShared(t)) << c.what;
    }
}

TEST(KeyBindings, PadButtonsSwapToo) {
    Table t = defaults();
    EXPECT_TRUE(bindPadButton(t, fire, button(Button::east)));
    EXPECT_EQ(t.of[fire].padButton, button(Button::east));
    EXPECT_EQ(t.of[KeyBindings::pause].padButton, button(Button::south));
    // Next song has none: the action it takes the button from is left with none.
    EXPECT_TRUE(bindPadButton(t, nextSong, button(Button::east)));
    EXPECT_EQ(t.of[fire].padButton, noButton);
    EXPECT_FALSE(bindPadButton(t, climb, button(Button::start)));
    EXPECT_TRUE(noneShared(t));
}

TEST(KeyBindings, NamesReadBackAndIgnoreCase) {
    for (int code = 1; code < Scan::count; code++) {
        std::string_view name = keyName(code);
        if (!name.empty()) {
            EXPECT_EQ(keyNamed(name), code) << name;
        }
    }
    EXPECT_EQ(keyNamed("page down"), 81);
    EXPECT_EQ(keyNamed("ESCAPE"), Scan::escape);
    EXPECT_EQ(keyNamed(""), 0);
    EXPECT_EQ(keyNamed("Hyper"), 0);
    for (int b = 0; b < PadKeys::buttonCount; b++) EXPECT_EQ(padButtonNamed(padButtonName(b)), b);
    EXPECT_EQ(padButtonNamed("d-pad UP"), button(Button::up));
    EXPECT_EQ(padButtonNamed("none"), noButton);
}

struct HeldCase {
    const char* what;
    bool inPlay;
    int physical; // the key held
    int asked;    // the scan code the game asks about
    bool held;
};

// Climb bound to W and fire to Up: during play W stands for Up's code and Up
// for Space's; out of play every key is itself.
TEST_F(KeyBindingsTest, DuringPlayTheBoundKeyStandsForTheRulesCode) {
    Table t = defaults();
    bindKey(t, climb, keyW);
    bindKey(t, fire, Scan::up);
    const HeldCase cases[] = {
        {"W climbs", true, keyW, Scan::up, true},
        {"Up no longer climbs", true, Scan::up, Scan::up, false},
        {"Up fires", true, Scan::up, Scan::space, true},
        {"Space no longer fires", true, Scan::space, Scan::space, false},
        {"Right still flies faster", true, Scan::right, Scan::right, true},
        {"a key no play key reads", true, Scan::down, Scan::down, true},
        {"in a menu Up is Up", false, Scan::up, Scan::up, true},
        {"in a menu W is not Up", false, keyW, Scan::up, false},
    };
    for (const HeldCase& c : cases) {
        Headless::reset();
        use(t);
        setInPlay(c.inPlay);
        Headless::setHeld(c.physical, true);
        EXPECT_EQ(Platform::keyHeld(c.asked), c.held) << c.what;
    }
}

TEST_F(KeyBindingsTest, DuringPlayTheBoundPadButtonStandsForTheRulesCode) {
    Table t = defaults();
    bindPadButton(t, climb, button(Button::north));
    use(t);
    setInPlay(true);
    Headless::padButton(Button::north, true);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
    Headless::padButton(Button::north, false);
    Headless::padButton(Button::up, true);
    Platform::keyHeld(Scan::up); // the press since the last look
    EXPECT_FALSE(Platform::keyHeld(Scan::up));
    setInPlay(false);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
}

// A touch control holds its action's code during play, whatever key is bound
// to it, and nothing out of play; pause puts an Escape into the buffer.
TEST_F(KeyBindingsTest, TouchControlsHoldTheirActionsWhateverTheBinding) {
    Table t = defaults();
    bindKey(t, climb, keyW);
    bindKey(t, fire, Scan::up);
    use(t);
    setInPlay(true);
    Headless::touchAt(0, climb, true);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
    EXPECT_FALSE(Platform::keyHeld(Scan::space));
    Headless::touchAt(0, climb, false);
    Headless::touchAt(0, fire, true);
    Headless::touchAt(0, fire, false);
    EXPECT_FALSE(Platform::keyHeld(Scan::up));
    EXPECT_TRUE(Platform::keyHeld(Scan::space)) << "a quick tap counts once";
    EXPECT_FALSE(Platform::keyHeld(Scan::space));
    Headless::touchAt(0, faster, true);
    setInPlay(false);
    EXPECT_FALSE(Platform::keyHeld(Scan::right)) << "out of play a touch holds nothing";
    EXPECT_TRUE(Platform::nextKey().empty());
    Headless::touchAt(0, KeyBindings::pause, true);
    EXPECT_TRUE(Platform::nextKey().is(KeyCode::escape));
    Headless::touchAt(0, KeyBindings::pause, true);
    EXPECT_TRUE(Platform::nextKey().empty()) << "held on, it pauses once";
}

struct TypedCase {
    const char* what;
    bool inPlay;
    bool keyboard;
    int control; // a key's scan code or a pad button
    KeyText usual;
    KeyText typed;
};

bool same(KeyText a, KeyText b) {
    return a.length == b.length && a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1];
}

// Pause bound to P and to the pad's Y: during play they put an Escape into the
// buffer, and Escape and B, bound to nothing now, put nothing; Start always pauses.
TEST_F(KeyBindingsTest, TheBoundPauseKeyPutsAnEscapeIntoTheBuffer) {
    const KeyText escape = KeyText::character(KeyCode::escape), none{};
    const TypedCase cases[] = {
        {"P in play", true, true, keyP, KeyText::character('p'), escape},
        {"Escape in play", true, true, Scan::escape, escape, none},
        {"Z in play", true, true, keyZ, KeyText::character('z'), KeyText::character('z')},
        {"P in a menu", false, true, keyP, KeyText::character('p'), KeyText::character('p')},
        {"Escape in a menu", false, true, Scan::escape, escape, escape},
        {"Y in play", true, false, button(Button::north), none, escape},
        {"B in play", true, false, button(Button::east), none, none},
        {"Start in play", true, false, button(Button::start), none, escape},
        {"B in a menu", false, false, button(Button::east), none, escape},
    };
    for (const TypedCase& c : cases) {
        Headless::reset();
        Table t = defaults();
        bindKey(t, KeyBindings::pause, keyP);
        bindPadButton(t, KeyBindings::pause, button(Button::north));
        use(t);
        setInPlay(c.inPlay);
        if (c.keyboard)
            Headless::pressKey(c.control, c.usual);
        else
            Headless::padButton(static_cast<Button>(c.control), true);
        EXPECT_TRUE(same(Platform::nextKey(), c.typed)) << c.what;
        EXPECT_TRUE(Platform::nextKey().empty()) << c.what;
    }
}

// What a binding waits for: the last key or button pressed, given once.
TEST_F(KeyBindingsTest, TheLastPressIsTakenOnce) {
    EXPECT_EQ(takePress(), 0);
    Headless::pressKey(keyW);
    Headless::padButton(Button::leftShoulder, true);
    EXPECT_EQ(takePress(), padControl(button(Button::leftShoulder)));
    EXPECT_EQ(takePress(), 0);
    Headless::padAxis(PadKeys::Axis::leftY, -30000);
    EXPECT_EQ(takePress(), padControl(button(Button::up)));
}
