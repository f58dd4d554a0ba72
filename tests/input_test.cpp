// The input layer's modifiers, the keys typed with Ctrl, the pad's buttons that
// stand for no key, and the mouse, as every backend reports them.
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/pad_keys.h"
#include "platform/picture_fit.h"
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A key pressed with modifiers held, in play or not; a character typed after it.
struct TypingCase {
    const char* what;
    // Pressed before the key and let go before the buffer is read.
    std::vector<int> held;
    bool inPlay;
    int scanCode;
    // What pressKey is given as the key's text; empty where the text comes as a separate
    // character.
    KeyText usual;
    char character; // 0 for none
    std::vector<KeyText> buffered;
    // Expected from keyModifiers for every key in buffered.
    unsigned modifiers;
};

// Empties the key buffer and notes the modifiers of each key. keyModifiers has to be asked right
// after the nextKey it belongs to, before the next key is taken. The modifiers are appended, so
// they line up with the returned keys only if the caller passes an empty vector.
std::vector<KeyText> takeAll(std::vector<unsigned>& modifiers) {
    std::vector<KeyText> keys;
    for (KeyText k = Platform::nextKey(); !k.empty(); k = Platform::nextKey()) {
        keys.push_back(k);
        modifiers.push_back(Platform::keyModifiers());
    }
    return keys;
}

// Both bytes are compared whatever the length, so two texts of one byte match only if their second
// bytes agree as well.
bool same(const KeyText& a, const KeyText& b) {
    return a.length == b.length && a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1];
}

} // namespace

TEST(Input, KeysKeepTheModifiersOfTheirMoment) {
    const int z = Scan::letter('Z'), two = Scan::digit1 + 1, shift = Scan::leftShift;
    const KeyText none{}, enter = KeyText::character(KeyCode::enter);
    const KeyText up = KeyText::extended(Scan::up), tab = KeyText::extended(Scan::tab);
    const unsigned ctrlAlt = Modifier::ctrl | Modifier::alt;
    // clang-format off
    const TypingCase cases[] = {
        {"a letter alone types itself", {}, false, z, none, 'z', {KeyText::character('z')}, 0},
        {"Shift with an arrow", {shift}, false, Scan::up, up, 0, {up}, Modifier::shift},
        {"the right Shift", {Scan::rightShift}, false, Scan::tab, tab, 0, {tab}, Modifier::shift},
        {"Ctrl with a letter: its key, no letter", {Scan::ctrl}, false, z, none, 'z',
         {KeyText::extended(z)}, Modifier::ctrl},
        {"Ctrl with Enter is Enter", {Scan::ctrl}, false, Scan::enter, enter, 0, {enter},
         Modifier::ctrl},
        {"Ctrl and Alt (AltGr) type", {Scan::ctrl, Scan::alt}, false, two, none, '@',
         {KeyText::character('@')}, ctrlAlt},
        {"in play Ctrl changes nothing", {Scan::ctrl}, true, z, none, 'z',
         {KeyText::character('z')}, Modifier::ctrl},
    };
    // clang-format on
    for (const TypingCase& c : cases) {
        // Each case starts from a clean state, so a key left over from one cannot be counted in
        // the next.
        Headless::reset();
        Platform::setInPlay(c.inPlay);
        for (int key : c.held) Headless::setHeld(key, true);
        // The key goes down first and its character follows. With Ctrl and Z the press must buffer
        // the extended key and the 'z' after it must be dropped; with Z alone the press buffers
        // nothing and the 'z' is the one key.
        Headless::pressKey(c.scanCode, c.usual);
        if (c.character) Input::character(static_cast<unsigned char>(c.character));
        // Let go before anything is read: a Shift expected below can then only come from what was
        // stored with the key, not from the keyboard's state at the time of reading.
        for (int key : c.held) Headless::setHeld(key, false);
        std::vector<unsigned> modifiers;
        std::vector<KeyText> keys = takeAll(modifiers);
        // The loop indexes both lists by the same i, so a difference in size has to end the test
        // here.
        ASSERT_EQ(keys.size(), c.buffered.size()) << c.what;
        for (size_t i = 0; i < keys.size(); i++) {
            EXPECT_TRUE(same(keys[i], c.buffered[i])) << c.what;
            EXPECT_EQ(modifiers[i], c.modifiers) << c.what;
        }
    }
    Headless::reset();
}

// West, north, the shoulders and Back stand for no key: out of play each
// types a code of its own, in play nothing (unless bound to a play key).
TEST(Input, PadButtonsWithoutAKeyTypeTheirOwnCodesOutOfPlay) {
    using PadKeys::Button;
    for (Button b :
         {Button::west, Button::north, Button::leftShoulder, Button::rightShoulder, Button::back}) {
        for (bool inPlay : {false, true}) {
            Headless::reset();
            Platform::setInPlay(inPlay);
            Headless::padButton(b, true);
            // The release comes before the buffer is read, so the code must have been put there by
            // the press or the release and must outlast both.
            Headless::padButton(b, false);
            KeyText k = Platform::nextKey();
            if (inPlay) {
                EXPECT_TRUE(k.empty()) << static_cast<int>(b);
            } else {
                EXPECT_TRUE(same(k, PadKeys::buttonText(b))) << static_cast<int>(b);
                // The buttons' codes start at Scan::count, after the keys' scan codes, so no
                // button can be taken for a key.
                EXPECT_TRUE(k.isExtended(Scan::count + static_cast<int>(b)));
            }
        }
    }
    Headless::reset();
}

TEST(Input, TheMouseKeepsItsClicksInOrderWithTheirPlaces) {
    using Platform::MouseButton;
    using Platform::MouseEvent;
    Headless::reset();
    // Until a first move arrives the pointer counts as outside the picture.
    EXPECT_FALSE(Platform::mouse().over);
    Headless::mouseMoveAt(0, 10, 20);
    // Shift is down only for the press, and the pointer moves on before any event is read. The
    // press must still say 10, 20 with Shift, while the mouse's state below already says 30, 40
    // with the left button held.
    Headless::setHeld(Scan::leftShift, true);
    Headless::mouseButtonAt(0, MouseButton::left, true);
    Headless::setHeld(Scan::leftShift, false);
    Headless::mouseMoveAt(0, 30, 40);
    Platform::Mouse m = Platform::mouse();
    EXPECT_TRUE(m.over);
    EXPECT_EQ(m.x, 30);
    EXPECT_EQ(m.y, 40);
    EXPECT_TRUE(m.held[0]);
    EXPECT_EQ(m.moves, 2);
    Headless::mouseButtonAt(0, MouseButton::left, false);
    // A click queues two events, press and release, both at its own place.
    Headless::clickAt(0, 50, 60, MouseButton::right);
    // The wheel is given no place and takes the pointer's last one, 50, 60. Its event carries the
    // left button although none was pressed.
    Headless::mouseWheelAt(0, -1);
    struct Expected {
        MouseEvent::Kind kind;
        MouseButton button;
        int x, y, notches;
        unsigned modifiers;
    };
    const Expected expected[] = {{MouseEvent::press, MouseButton::left, 10, 20, 0, Modifier::shift},
                                 {MouseEvent::release, MouseButton::left, 30, 40, 0, 0},
                                 {MouseEvent::press, MouseButton::right, 50, 60, 0, 0},
                                 {MouseEvent::release, MouseButton::right, 50, 60, 0, 0},
                                 {MouseEvent::wheel, MouseButton::left, 50, 60, -1, 0}};
    for (const Expected& e : expected) {
        MouseEvent got = Platform::nextMouseEvent();
        EXPECT_EQ(got.kind, e.kind);
        EXPECT_EQ(got.button, e.button);
        EXPECT_EQ(got.x, e.x);
        EXPECT_EQ(got.y, e.y);
        EXPECT_EQ(got.notches, e.notches);
        EXPECT_EQ(got.modifiers, e.modifiers);
    }
    // An empty queue answers with an event of kind none, and the moves queued no events of their
    // own.
    EXPECT_EQ(Platform::nextMouseEvent().kind, MouseEvent::none);
    Headless::mouseButtonAt(0, MouseButton::middle, true);
    Input::releaseAll();
    EXPECT_FALSE(Platform::mouse().held[2]) << "a lost focus lets the buttons go too";
    Input::mouseGone();
    EXPECT_FALSE(Platform::mouse().over);
    Headless::reset();
}

// A window's point to the screen's pixel, the picture fitted with black beside it.
TEST(Input, APointOfTheWindowFindsThePixelUnderIt) {
    // Pixel coordinates count only where over is true; the zeros of the other cases are not
    // compared.
    struct Case {
        int windowWidth, windowHeight;
        double x, y;
        bool over;
        int pixelX, pixelY;
    };
    // In a window of 1600 by 1200 the picture is doubled to 1600 by 960, which leaves (1200 - 960)
    // / 2 = 120 black rows above and below. So y = 100 misses, y = 120 is row 0, and y = 1080 is
    // the first row past the picture. Fractions round down: 801 / 2 gives pixel 400.
    const Case cases[] = {
        {800, 480, 0, 0, true, 0, 0},          {800, 480, 799.9, 479.9, true, 799, 479},
        {800, 480, 800, 10, false, 0, 0},      {1600, 960, 1599, 959, true, 799, 479},
        {1600, 960, 801, 481, true, 400, 240}, {1600, 1200, 10, 100, false, 0, 0},
        {1600, 1200, 10, 120, true, 5, 0},     {1600, 1200, 10, 1080, false, 0, 0},
    };
    for (const Case& c : cases) {
        PictureRect rect = pictureRect(c.windowWidth, c.windowHeight, 800, 480, false);
        int x = 0, y = 0;
        EXPECT_EQ(pixelUnder(rect, 800, 480, c.x, c.y, x, y), c.over) << c.x << "," << c.y;
        if (!c.over) continue;
        EXPECT_EQ(x, c.pixelX);
        EXPECT_EQ(y, c.pixelY);
    }
}
