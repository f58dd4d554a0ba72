// The game pad: its buttons and stick as held keys and buffered keys, the stick's
// dead zone, the pad beside the keyboard, and the whole game played with it.
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/key_bindings.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "world/world.h"

#include <string>
#include <vector>

using namespace Keys;
using PadKeys::Axis;
using PadKeys::Button;

namespace {

// One thing done on the pad at once; a button or the stick.
struct PadEvent {
    bool isAxis;
    int control, value;
};

PadEvent press(Button b) {
    return {false, static_cast<int>(b), 1};
}
PadEvent letGo(Button b) {
    return {false, static_cast<int>(b), 0};
}
PadEvent stick(Axis a, int value) {
    return {true, static_cast<int>(a), value};
}

void send(const PadEvent& e) {
    if (e.isAxis)
        Headless::padAxis(static_cast<Axis>(e.control), e.value);
    else
        Headless::padButton(static_cast<Button>(e.control), e.value != 0);
}

constexpr int watched[] = {Scan::up,    Scan::down,  Scan::left,
                           Scan::right, Scan::space, Scan::escape};

// The keys that count as held, as one text: "up space" and so on.
std::string heldKeys() {
    static const char* names[] = {"up", "down", "left", "right", "space", "escape"};
    std::string text;
    for (int i = 0; i < 6; i++)
        if (Platform::keyHeld(watched[i])) text += std::string(text.empty() ? "" : " ") + names[i];
    return text;
}

// Everything in the key buffer, one name per key.
std::string bufferedKeys() {
    std::string text;
    for (KeyText k = Platform::nextKey(); !k.empty(); k = Platform::nextKey()) {
        std::string name = k.isExtended(Scan::up)      ? "Up"
                           : k.isExtended(Scan::down)  ? "Down"
                           : k.isExtended(Scan::left)  ? "Left"
                           : k.isExtended(Scan::right) ? "Right"
                           : k.is(' ')                 ? "Space"
                           : k.is(KeyCode::escape)     ? "Esc"
                                                       : "?";
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

struct MappingCase {
    const char* what;
    std::vector<PadEvent> events;
    const char* held;
    const char* keys;
};

class PadTest : public GameTest {};

TEST_F(PadTest, ButtonsAndStickAsKeys) {
    const int tilt = 20000;
    const MappingCase cases[] = {
        {"D-pad up", {press(Button::up)}, "up", "Up"},
        {"D-pad down", {press(Button::down)}, "down", "Down"},
        {"D-pad left", {press(Button::left)}, "left", "Left"},
        {"D-pad right", {press(Button::right)}, "right", "Right"},
        {"south button", {press(Button::south)}, "space", "Space"},
        {"east button", {press(Button::east)}, "escape", "Esc"},
        {"Start", {press(Button::start)}, "escape", "Esc"},
        {"a second press of a held button", {press(Button::up), press(Button::up)}, "up", "Up"},
        {"stick up", {stick(Axis::leftY, -tilt)}, "up", "Up"},
        {"stick down", {stick(Axis::leftY, tilt)}, "down", "Down"},
        {"stick left", {stick(Axis::leftX, -32768)}, "left", "Left"},
        {"stick right", {stick(Axis::leftX, 32767)}, "right", "Right"},
        {"a diagonal",
         {stick(Axis::leftX, tilt), stick(Axis::leftY, -tilt)},
         "up right",
         "Right Up"},
        {"within the dead zone", {stick(Axis::leftY, -15999), stick(Axis::leftX, 15999)}, "", ""},
        {"on the threshold", {stick(Axis::leftY, -16000)}, "up", "Up"},
        {"a push that wobbles gives one key",
         {stick(Axis::leftY, -tilt), stick(Axis::leftY, -9000), stick(Axis::leftY, -30000),
          stick(Axis::leftY, -8000), stick(Axis::leftY, -tilt)},
         "up",
         "Up"},
        {"a push let go below the release point",
         {stick(Axis::leftY, -tilt), stick(Axis::leftY, -7999)},
         "",
         "Up"},
        {"two pushes give two keys",
         {stick(Axis::leftY, tilt), stick(Axis::leftY, 0), stick(Axis::leftY, tilt)},
         "down",
         "Down Down"},
        {"a flick from left to right",
         {stick(Axis::leftX, -tilt), stick(Axis::leftX, tilt)},
         "right",
         "Left Right"},
        {"the stick holds up after the D-pad lets go",
         {press(Button::up), stick(Axis::leftY, -tilt), letGo(Button::up)},
         "up",
         "Up Up"},
        {"the D-pad holds up after the stick lets go",
         {stick(Axis::leftY, -tilt), press(Button::up), stick(Axis::leftY, 0)},
         "up",
         "Up Up"},
        {"Start holds Escape after the east button lets go",
         {press(Button::east), press(Button::start), letGo(Button::east)},
         "escape",
         "Esc Esc"},
        {"thrust and fire together",
         {press(Button::up), press(Button::south)},
         "up space",
         "Up Space"},
    };
    for (const MappingCase& c : cases) {
        Headless::reset();
        for (const PadEvent& e : c.events) send(e);
        // The first look also counts a press let go since; the second sees what stays held.
        heldKeys();
        EXPECT_EQ(heldKeys(), c.held) << c.what;
        EXPECT_EQ(bufferedKeys(), c.keys) << c.what;
    }
}

// A tap between two looks at the keys still counts, once; so does a button
// let go before the game looked.
TEST_F(PadTest, AQuickTapCountsOnce) {
    for (PadEvent down : {press(Button::south), stick(Axis::leftY, -30000)}) {
        Headless::reset();
        send(down);
        send(down.isAxis ? stick(Axis::leftY, 0) : letGo(Button::south));
        int code = down.isAxis ? Scan::up : Scan::space;
        EXPECT_TRUE(Platform::keyHeld(code));
        EXPECT_FALSE(Platform::keyHeld(code));
    }
}

TEST_F(PadTest, KeyboardAndPadHoldTheSameKeys) {
    Headless::setHeld(Scan::up, true);
    Headless::padButton(Button::up, true);
    Headless::padButton(Button::up, false);
    EXPECT_EQ(heldKeys(), "up");
    Headless::padButton(Button::south, true);
    Headless::setHeld(Scan::space, true);
    Headless::setHeld(Scan::space, false);
    Headless::setHeld(Scan::up, false);
    EXPECT_EQ(heldKeys(), "space");
    Headless::padButton(Button::south, false);
    EXPECT_EQ(heldKeys(), "");
    Headless::padButton(Button::east, true);
    Headless::reset();
    EXPECT_EQ(heldKeys(), "");
}

// Pad presses at virtual times, a step apart as the key timeline's keys are.
class PadTimeline {
  public:
    explicit PadTimeline(double start = 0.1) : time(start) {}
    PadTimeline& tap(Button b) {
        Headless::padButtonAt(time, b, true);
        Headless::padButtonAt(time + 0.04, b, false);
        time += step;
        return *this;
    }
    PadTimeline& push(Axis a, int value) {
        Headless::padAxisAt(time, a, value);
        Headless::padAxisAt(time + 0.04, a, value / 3);
        Headless::padAxisAt(time + 0.06, a, 0);
        time += step;
        return *this;
    }
    PadTimeline& wait(double seconds) {
        time += seconds;
        return *this;
    }
    double at() const { return time; }

  private:
    static constexpr double step = 0.1;
    double time;
};

class PadGameTest : public ScreenTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        writeEffectFiles();
        ScreenTest::SetUp();
        writePortalLevel(1, 300);
        writePortalLevel(2);
    }
    std::string progressFile() { return readTextFile("data/progress.dat"); }
};

// The main menu, the high-score table, a level, its pause menu and the way out,
// all with the pad.
TEST_F(PadGameTest, TheGameIsPlayedWithThePadAlone) {
    writeTextFile("data/progress.dat", "2\n10\n");
    PadTimeline pad;
    // High Scores, and out of the table.
    pad.push(Axis::leftY, 32767).push(Axis::leftY, 32767).tap(Button::south);
    pad.wait(1).tap(Button::east);
    // Continue: level 2 ends at once.
    pad.wait(1).tap(Button::south).wait(5);
    // New Game offers the 28 to the table: no name, and out of the table.
    pad.tap(Button::down).tap(Button::start).wait(1);
    pad.tap(Button::east).wait(1).tap(Button::east);
    // Level 1 paused, and "Quit" in the pause menu.
    pad.wait(1).tap(Button::start);
    pad.push(Axis::leftY, 32767).tap(Button::south);
    // "Quit" in the main menu.
    pad.wait(1).tap(Button::down).tap(Button::down).tap(Button::down).tap(Button::east);
    EXPECT_EQ(runGame(), 0);
    EXPECT_LT(Headless::now(), pad.at());
    EXPECT_TRUE(world.game.quitRequested);
    EXPECT_GT(world.game.frameCount, 20);
    // Level 2 gave 10 + 8 health + 10; the new game was left at level 1 with 0.
    EXPECT_EQ(progressFile(), " 1\r\n 0\r\n");
    EXPECT_EQ(readTextFile("data/highscores.dat").substr(0, 7), "\r\n 28\r\n");
}

struct Flight {
    int frames, fuel, missiles;
    double x, y, vy;
    bool operator==(const Flight&) const = default;
};

struct FlightCase {
    const char* what;
    void (*controls)();
};

// Thrust from 0.5 s to 1.5 s, fire from 0.3 s to 2 s, over a level to its portal.
TEST_F(PadGameTest, ThePadFliesTheShipAsTheKeyboardDoes) {
    const FlightCase cases[] = {
        {"keyboard",
         [] {
             Headless::holdKeyBetween(0.5, 1.5, Scan::up);
             Headless::holdKeyBetween(0.3, 2.0, Scan::space);
         }},
        {"D-pad and south button",
         [] {
             Headless::padButtonAt(0.5, Button::up, true);
             Headless::padButtonAt(1.5, Button::up, false);
             Headless::padButtonAt(0.3, Button::south, true);
             Headless::padButtonAt(2.0, Button::south, false);
         }},
        {"stick and south button",
         [] {
             Headless::padAxisAt(0.5, Axis::leftY, -32768);
             Headless::padAxisAt(1.0, Axis::leftY, -12000);
             Headless::padAxisAt(1.5, Axis::leftY, 0);
             Headless::padButtonAt(0.3, Button::south, true);
             Headless::padButtonAt(2.0, Button::south, false);
         }},
        {"keyboard and pad taking turns",
         [] {
             Headless::holdKeyBetween(0.5, 1.0, Scan::up);
             Headless::padAxisAt(0.8, Axis::leftY, -32768);
             Headless::padAxisAt(1.5, Axis::leftY, 0);
             Headless::holdKeyBetween(0.3, 2.0, Scan::space);
             Headless::padButtonAt(1.0, Button::south, true);
             Headless::padButtonAt(1.2, Button::south, false);
         }},
        {"touch controls",
         [] {
             Headless::touchAt(0.5, KeyBindings::climb, true);
             Headless::touchAt(1.5, KeyBindings::climb, false);
             Headless::touchAt(0.3, KeyBindings::fire, true);
             Headless::touchAt(2.0, KeyBindings::fire, false);
         }},
    };
    loadModules();
    MenuScreen::screenCopy = makeImage(800, 480);
    Flight keyboard{};
    for (const FlightCase& c : cases) {
        Headless::reset();
        world = World{};
        progress = {1, 0};
        c.controls();
        playLevel();
        const Ship& s = world.player;
        Flight flight{world.game.frameCount, s.fuel, s.missiles, s.x, s.y, s.vy};
        EXPECT_TRUE(world.game.levelComplete) << c.what;
        if (keyboard.frames == 0) keyboard = flight;
        EXPECT_TRUE(flight == keyboard) << c.what;
    }
    EXPECT_LT(keyboard.fuel, 5000 - 30);
    EXPECT_LT(keyboard.missiles, 150 - 10);
    freeSprite(MenuScreen::screenCopy);
}

} // namespace
