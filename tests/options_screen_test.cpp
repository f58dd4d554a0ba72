// The help and options screen: its keys change what the sound device, the
// display and the held keys do, it opens on F1 from every screen, and in play
// it pauses without changing the world or the attempt's replay.
#include "audio/sound.h"
#include "flow/frame.h"
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/options_screen.h"
#include "flow/replay_files.h"
#include "flow/settings.h"
#include "flow/visual_cues.h"
#include "gfx/text.h"
#include "level/replay_format.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/one_switch.h"
#include "platform/platform.h"
#include "scores/high_scores.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "world/checksum.h"
#include "world/presentation.h"
#include "world/screen_frame.h"
#include "world/world.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace Keys;

namespace {

KeyText key(int scanCode) {
    return KeyText::extended(scanCode);
}
KeyText left() {
    return key(Scan::left);
}
KeyText right() {
    return key(Scan::right);
}
KeyText f1() {
    return key(Scan::f1);
}

// The options' rows, counted from the first; after the help screen's options
// as the table has them comes Key bindings, and Back is the last row.
constexpr int fullscreenRow = 2, pastTheLastRow = 40;
const int bindingsRow = static_cast<int>(std::count_if(
    std::begin(Settings::options), std::end(Settings::options), [](const Settings::Option& o) {
        return o.label && o.page && o.page == std::string_view(Settings::helpPage);
    }));

KeyTimeline& goTo(KeyTimeline& keys, int row) {
    for (int i = 0; i < row; i++) keys.key(down());
    return keys;
}

class OptionsTest : public ScratchScreenTest {
  protected:
    void SetUp() override {
        ScratchScreenTest::SetUp();
        Settings::load();
    }
    void runWith(const std::vector<KeyText>& keys) {
        Headless::reset();
        KeyTimeline timeline;
        for (const KeyText& k : keys) timeline.key(k);
        openHelpScreen(picture(Pic::background));
        EXPECT_LT(Headless::now(), timeline.at()) << "the screen closed on another key";
    }
};

// Over a frame of play (here as dark as text, the worst there is) the screen's
// box is a pale panel, so a level's messages never run through its text; the
// design's own menus keep the backdrop as it is.
TEST_F(OptionsTest, ThePanelKeepsTheTextReadableOverAnyBackdrop) {
    Sprite dark = solid(800, 480, opaqueBlack);
    Headless::reset();
    Platform::screen() = solid(800, 480, opaqueBlack);
    KeyTimeline().wait(1.0).key(escape());
    openHelpScreen(dark);
    auto brightness = [](uint32_t p) { return static_cast<int>(p & 0xFF); };
    EXPECT_GT(brightness(getPixel(Platform::screen(), 640, 390)), 200) << "inside the box";
    EXPECT_EQ(getPixel(Platform::screen(), 100, 300), opaqueBlack) << "outside it";
}

struct VolumeCase {
    const char* what;
    std::vector<KeyText> keys;
    int music, effects, effectPlays;
};

TEST_F(OptionsTest, TheVolumesTheSoundDeviceHears) {
    std::vector<KeyText> elevenLeft(11, left());
    elevenLeft.push_back(escape());
    const VolumeCase cases[] = {
        {"Left twice", {left(), left(), escape()}, 80, 100, 0},
        {"Right at the top", {right(), escape()}, 100, 100, 0},
        {"Enter at the top wraps", {enter(), f1()}, 0, 100, 0},
        {"effects, heard as they change", {down(), left(), left(), right(), escape()}, 100, 90, 3},
        {"down to silence and no further", elevenLeft, 0, 100, 0},
    };
    for (const VolumeCase& c : cases) {
        std::filesystem::remove("settings.ini");
        Silent::reset();
        Settings::reset();
        Sound::start();
        runWith(c.keys);
        EXPECT_EQ(Silent::musicVolume(), c.music) << c.what;
        EXPECT_EQ(Silent::effectsVolume(), c.effects) << c.what;
        EXPECT_EQ(Silent::playsOf(Sound::bonusSample), c.effectPlays) << c.what;
        std::vector<std::string> complaints;
        Settings::Values saved = Settings::read(readTextFile("settings.ini"), complaints);
        EXPECT_EQ(saved.musicVolume, c.music) << c.what;
        EXPECT_EQ(saved.effectsVolume, c.effects) << c.what;
    }
}

TEST_F(OptionsTest, TheDisplayAndTheReadout) {
    KeyTimeline keys;
    goTo(keys, fullscreenRow).key(enter()).key(down()).key(right()).key(down()).key(left());
    keys.key(down()).key(enter()).key(escape());
    openHelpScreen(picture(Pic::background));
    Platform::Display d = Platform::display();
    EXPECT_TRUE(d.fullscreen);
    EXPECT_EQ(d.scaling, Platform::Scaling::wholeMultiples);
    EXPECT_TRUE(d.smooth);
    EXPECT_FALSE(Settings::values().statusReadout);
    EXPECT_LT(Headless::now(), keys.at());
}

// Back and Escape close; F1 closes too, the screen being the help itself.
TEST_F(OptionsTest, BackEscapeAndF1Close) {
    for (KeyText close : {escape(), f1()}) {
        runWith({down(), close});
    }
    KeyTimeline keys;
    goTo(keys, pastTheLastRow).key(enter());
    openHelpScreen(picture(Pic::background));
    EXPECT_LT(Headless::now(), keys.at());
}

// Climb bound to W, faster to the pad's Y, a wait given up with F1, fire's
// binding reset: what the held state reports during play follows.
TEST_F(OptionsTest, KeyBindingsFromTheScreen) {
    KeyTimeline keys;
    goTo(keys, bindingsRow).key(enter()); // the bindings' screen
    keys.key(enter());                    // Climb waits
    Headless::pressKeyAt(keys.at(), 17, ch('w'));
    keys.wait(0.1).key(down()).key(enter()); // Faster waits
    Headless::padButtonAt(keys.at(), PadKeys::Button::north, true);
    keys.wait(0.1).key(down()).key(enter()); // Fire waits
    Headless::pressKeyAt(keys.at(), Scan::f1, f1());
    keys.wait(0.1).key(escape()).key(escape());
    openHelpScreen(picture(Pic::background));
    EXPECT_LT(Headless::now(), keys.at());

    const KeyBindings::Table& t = KeyBindings::inUse();
    EXPECT_EQ(t.of[KeyBindings::climb].key, 17);
    EXPECT_EQ(t.of[KeyBindings::faster].padButton, static_cast<int>(PadKeys::Button::north));
    EXPECT_EQ(t.of[KeyBindings::fire].key, Scan::space);
    Headless::padButton(PadKeys::Button::north, false);
    KeyBindings::setInPlay(true);
    Headless::setHeld(17, true);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
    Headless::setHeld(17, false);
    Headless::setHeld(Scan::up, true);
    EXPECT_FALSE(Platform::keyHeld(Scan::up));
    KeyBindings::setInPlay(false);
    EXPECT_NE(readTextFile("settings.ini").find("key_climb = W\n"), std::string::npos);

    // Reset to defaults, the row after the five play keys.
    KeyTimeline reset(keys.at() + 0.1);
    goTo(reset, bindingsRow).key(enter());
    goTo(reset, KeyBindings::actionCount).key(enter()).key(escape()).key(escape());
    openHelpScreen(picture(Pic::background));
    EXPECT_TRUE(KeyBindings::inUse() == KeyBindings::defaults());
    EXPECT_LT(Headless::now(), reset.at());
}

// A table as the game's may grow: an option on the help screen, two on a page
// "Accessibility" and sixteen on "Online", more than a page has room for.
std::vector<Settings::Option> grownTable() {
    using Settings::field, Settings::helpPage;
    std::vector<Settings::Option> table = {
        {.name = "music_volume",
         .field = field<&Settings::Values::musicVolume>(),
         .standard = 100,
         .high = 100,
         .step = 10,
         .page = helpPage,
         .label = "Music volume",
         .apply = Settings::applyDisplay},
        {.name = "status_readout",
         .field = field<&Settings::Values::statusReadout>(),
         .standard = 1,
         .choices = Settings::onOff,
         .page = "Accessibility",
         .label = "Status readout",
         .apply = Settings::applyDisplay},
    };
    for (int i = 0; i < 16; i++)
        table.push_back({.name = "effects_volume",
                         .field = field<&Settings::Values::effectsVolume>(),
                         .standard = 100,
                         .high = 100,
                         .step = 10,
                         .page = "Online",
                         .label = "Effects volume",
                         .apply = Settings::applyDisplay});
    table.insert(table.begin() + 2, {.name = "smoothing",
                                     .field = field<&Settings::Values::smooth>(),
                                     .standard = 0,
                                     .choices = Settings::smoothings,
                                     .page = "Accessibility",
                                     .label = "Smoothing",
                                     .apply = Settings::applyDisplay});
    return table;
}

// The help screen's items: Music volume, Key bindings, Accessibility, Online, Back.
constexpr int accessibilityRow = 2, onlineRow = 3;

void pressPad(KeyTimeline& keys, PadKeys::Button button) {
    Headless::padButtonAt(keys.at(), button, true);
    Headless::padButtonAt(keys.at() + 0.05, button, false);
    keys.wait(0.1);
}

struct PageCase {
    const char* what;
    void (*press)(KeyTimeline& keys); // from the help screen back to it, then closing it
};

// A page the table names is an item of the help screen and a screen of its
// own, with the keyboard alone and with the pad alone: Escape (the pad's B) on
// it goes back to the help screen, which stays where it was.
TEST_F(OptionsTest, ThePagesOfTheTable) {
    using PadKeys::Button;
    const PageCase cases[] = {
        {"the keyboard",
         [](KeyTimeline& k) {
             goTo(k, accessibilityRow).key(enter()).key(enter()).key(down()).key(left());
             k.key(escape()).key(up()).key(up()).key(left()).key(escape());
         }},
        {"the pad",
         [](KeyTimeline& k) {
             for (Button b :
                  {Button::down, Button::down, Button::south, Button::south, Button::down,
                   Button::right, Button::east, Button::up, Button::up, Button::left, Button::east})
                 pressPad(k, b);
         }},
    };
    std::vector<Settings::Option> table = grownTable();
    for (const PageCase& c : cases) {
        Headless::reset();
        Settings::reset();
        KeyTimeline keys;
        c.press(keys);
        OptionsScreen::runWith(picture(Pic::background), table);
        EXPECT_LT(Headless::now(), keys.at()) << c.what;
        EXPECT_FALSE(Settings::values().statusReadout) << c.what;
        EXPECT_TRUE(Settings::values().smooth) << c.what;
        EXPECT_EQ(Settings::values().musicVolume, 90) << c.what;
    }
}

// The game's own Accessibility page, after Key bindings and two pages:
// each of its options changed there is in force at once and written to the
// settings file.
TEST_F(OptionsTest, TheAccessibilityPage) {
    KeyTimeline keys;
    goTo(keys, bindingsRow + 3).key(enter());
    keys.key(left());                          // Game speed: 90
    keys.key(down()).key(right());             // Endless fuel
    keys.key(down()).key(enter());             // Shield
    keys.key(down()).key(down()).key(right()); // Auto fire: 20 frames
    keys.key(down()).key(right());             // Climb key: toggles
    keys.key(down()).key(right());             // Reduce flashing
    keys.key(down()).key(right());             // Visual cues
    // Last, as the highlight then moves on by itself.
    for (int i = 0; i < 4; i++) keys.key(up());
    keys.key(right()); // One-switch play
    keys.key(escape()).key(escape());
    openHelpScreen(picture(Pic::background));
    EXPECT_LT(Headless::now(), keys.at());
    const Settings::Values& v = Settings::values();
    EXPECT_EQ(v.gameSpeed, 90);
    EXPECT_EQ(Settings::chosenAssists(v), Assist::fuel | Assist::shield);
    EXPECT_TRUE(v.oneSwitch && v.climbToggles && v.reduceFlashing && v.visualCues);
    EXPECT_EQ(v.autoFire, 20);
    EXPECT_TRUE(OneSwitch::on);
    EXPECT_TRUE(Presentation::reduceFlashing);
    EXPECT_TRUE(VisualCues::enabled);
    std::string file = readTextFile("settings.ini");
    for (const char* line :
         {"game_speed = 90\n", "assist_fuel = on\n", "assist_shield = on\n", "one_switch = on\n",
          "auto_fire = 20\n", "climb = toggle\n", "reduce_flashing = on\n", "visual_cues = on\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << file;
}

// Whether the screen shows this text in black at (x, y) on its white, and
// nothing else in the text's cells.
bool shows(float x, float y, std::string_view text) {
    Image expected = makeImage(800, 480, opaqueWhite);
    drawText(expected, x, y, text, opaqueBlack);
    const Image& screen = Platform::screen();
    for (int row = 0; row < 8; row++)
        for (int column = 0; column < 8 * static_cast<int>(text.size()); column++) {
            int px = static_cast<int>(x) + column, py = static_cast<int>(y) + row;
            if ((getPixel(screen, px, py) == opaqueBlack) !=
                (getPixel(expected, px, py) == opaqueBlack))
                return false;
        }
    return true;
}

// A page longer than its room scrolls to keep the highlight in view, a mark
// at the top saying that rows are above; its last item is Back, and reached.
TEST_F(OptionsTest, ALongPageScrolls) {
    Pictures::sprites[Pic::background] = solid(800, 480, opaqueWhite);
    Platform::screen() = solid(800, 480, opaqueWhite);
    std::vector<Settings::Option> table = grownTable();
    KeyTimeline keys;
    goTo(keys, onlineRow).key(enter());
    goTo(keys, 16);
    Headless::requestCloseAt(keys.at());
    OptionsScreen::runWith(picture(Pic::background), table);
    constexpr float lastRow = 100 + 16 * 13;
    EXPECT_TRUE(shows(174, lastRow, "Back"));
    EXPECT_TRUE(shows(158, lastRow, "\x01"));
    EXPECT_TRUE(shows(174, lastRow - 16, "Effects volume"));
    EXPECT_TRUE(shows(634, 100, "^"));
    EXPECT_TRUE(shows(634, lastRow, " "));
    EXPECT_TRUE(shows(158, lastRow + 28, "Up, Down: choose   Left, Right, Enter: change"));

    Headless::reset();
    KeyTimeline back;
    goTo(back, onlineRow).key(enter());
    goTo(back, 16).key(enter()).key(escape());
    OptionsScreen::runWith(picture(Pic::background), table);
    EXPECT_LT(Headless::now(), back.at());
    EXPECT_TRUE(shows(634, 100, " "));
}

struct ScreenCase {
    const char* what;
    void (*show)();
    std::vector<KeyText> after; // the keys that end the screen after help closed
};

// F1 on every menu and score screen opens help over it; the screen then goes
// on where it was. The music turned down shows that help was open.
TEST_F(OptionsTest, F1OpensHelpFromEveryScreen) {
    const ScreenCase cases[] = {
        {"the main menu",
         [] { EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), 2); },
         {down(), enter()}},
        {"the pause menu",
         [] { EXPECT_EQ(MenuScreen::run(MenuScreen::pauseMenu, false), 1); },
         {enter()}},
        {"the table", [] { HighScores::show(); }, {enter()}},
        {"the name screen", [] { HighScores::enter(50); }, {ch('A'), enter(), enter()}},
    };
    for (const ScreenCase& c : cases) {
        Headless::reset();
        Settings::reset();
        HighScores::clear();
        KeyTimeline keys;
        keys.key(f1()).key(left()).key(f1());
        for (const KeyText& k : c.after) keys.key(k);
        c.show();
        EXPECT_EQ(Settings::values().musicVolume, 90) << c.what;
        EXPECT_LT(Headless::now(), keys.at()) << c.what;
    }
    EXPECT_EQ(HighScores::highScores[0].name, "A");
}

// A world to compare: what the frames have done to it.
struct Snapshot {
    int frameCount;
    uint64_t checksum;
    bool operator==(const Snapshot&) const = default;
};

class HelpInPlayTest : public OptionsTest {
  protected:
    void SetUp() override {
        OptionsTest::SetUp();
        writePortalLevel(1, 300);
        loadModules();
        MenuScreen::screenCopy = makeImage(800, 480);
    }
    void TearDown() override {
        freeSprite(MenuScreen::screenCopy);
        OptionsTest::TearDown();
    }
    Snapshot play() {
        world = World{};
        progress = {1, 0};
        playLevel();
        return {world.game.frameCount, worldChecksum(world)};
    }
};

// The one replay the last attempt left.
Replay::Record onlyReplay() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(ReplayFiles::folder()))
        if (e.is_regular_file()) files.push_back(e.path());
    Replay::Record record;
    std::string error;
    EXPECT_EQ(files.size(), 1u);
    if (!files.empty()) {
        EXPECT_TRUE(ReplayFiles::load(files[0], record, error)) << error;
    }
    std::filesystem::remove_all(ReplayFiles::folder());
    return record;
}

// F1 during play pauses as the pause menu does: the level goes on frame for
// frame as if it had not been opened, and the attempt's replay, which holds
// none of the time spent there, is the one it would have been, and plays back.
TEST_F(HelpInPlayTest, PlayGoesOnWhereItStoppedAndTheReplayVerifies) {
    Snapshot unpaused = play();
    ASSERT_TRUE(world.game.levelComplete);
    std::string unpausedReplay = Replay::encode(onlyReplay());
    Headless::reset();
    KeyTimeline(1.0).key(f1()).key(left()).key(down()).key(left()).key(escape());
    Snapshot helped = play();
    EXPECT_TRUE(helped == unpaused);
    EXPECT_EQ(Settings::values().musicVolume, 90);
    EXPECT_EQ(Settings::values().effectsVolume, 90);

    Replay::Record record = onlyReplay();
    EXPECT_TRUE(Replay::encode(record) == unpausedReplay);
    world = World{};
    ReplayFiles::loadStart(record.start);
    Replay::Playback playback{record};
    int frame = 0;
    while (!playback.done()) {
        runFrame(playback.next());
        ASSERT_TRUE(playback.matches(++frame)) << "frame " << frame;
    }
    EXPECT_EQ(worldChecksum(world), unpaused.checksum);
}

} // namespace
