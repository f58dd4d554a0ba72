// The SDL backend's game pads, on a virtual controller that SDL itself emulates
// and on SDL's dummy video driver: plugging in, buttons and stick through SDL's
// controller mapping, and unplugging with a button still held.
#include "platform/pad_buttons.h"
#include "platform/platform.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class SdlPadTest : public ::testing::Test {
  protected:
    int device = -1;
    SDL_Joystick* stick = nullptr;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy window never has the focus that pad events otherwise need.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ASSERT_TRUE(Platform::openWindow());
    }
    void TearDown() override {
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        Platform::closeWindow();
    }

    // A controller with every standard button and axis, numbered as SDL numbers them.
    void plugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        Platform::nextKey(); // the game hears of it and opens it
        stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(stick, nullptr) << "the game did not open the pad";
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(value));
    }
};

struct ButtonCase {
    SDL_GameControllerButton button;
    int scanCode;
    KeyText key;
};

TEST_F(SdlPadTest, ButtonsAsKeys) {
    plugIn();
    const ButtonCase cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Scan::up, KeyText::extended(Scan::up)},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Scan::down, KeyText::extended(Scan::down)},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Scan::left, KeyText::extended(Scan::left)},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Scan::right, KeyText::extended(Scan::right)},
        {SDL_CONTROLLER_BUTTON_A, Scan::space, KeyText::character(' ')},
        {SDL_CONTROLLER_BUTTON_B, Scan::escape, KeyText::character(KeyCode::escape)},
        {SDL_CONTROLLER_BUTTON_START, Scan::escape, KeyText::character(KeyCode::escape)},
    };
    for (const ButtonCase& c : cases) {
        button(c.button, true);
        EXPECT_TRUE(Platform::keyHeld(c.scanCode)) << c.button;
        KeyText k = Platform::nextKey();
        EXPECT_TRUE(k.length == c.key.length && k.bytes[0] == c.key.bytes[0] &&
                    k.bytes[1] == c.key.bytes[1])
            << c.button;
        button(c.button, false);
        EXPECT_FALSE(Platform::keyHeld(c.scanCode)) << c.button;
    }
    // A button that stands for no key holds none; out of play it types its own code.
    button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_TRUE(
        Platform::nextKey().isExtended(Scan::count + static_cast<int>(PadKeys::Button::west)));
    for (int code : {Scan::up, Scan::space, Scan::escape}) EXPECT_FALSE(Platform::keyHeld(code));
    button(SDL_CONTROLLER_BUTTON_X, false);
}

TEST_F(SdlPadTest, TheLeftStickAsArrows) {
    plugIn();
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
    EXPECT_TRUE(Platform::nextKey().isExtended(Scan::up));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_FALSE(Platform::keyHeld(Scan::up));
    EXPECT_TRUE(Platform::keyHeld(Scan::right));
    EXPECT_TRUE(Platform::nextKey().isExtended(Scan::right));
    // The right stick is not the game's.
    axis(SDL_CONTROLLER_AXIS_RIGHTY, -30000);
    EXPECT_TRUE(Platform::nextKey().empty());
}

TEST_F(SdlPadTest, UnpluggingLetsGo) {
    plugIn();
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Platform::keyHeld(Scan::space));
    SDL_JoystickDetachVirtual(device);
    device = -1;
    EXPECT_FALSE(Platform::keyHeld(Scan::space));
    EXPECT_FALSE(Platform::keyHeld(Scan::space));
}

} // namespace
