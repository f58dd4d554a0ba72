// The level editor in the game's window, on the headless backend: the keyboard
// contract, the mouse and the pad each alone, play from the cursor, saving and
// its failures, F2 from the main menu, and proving a level.
#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/level_chooser.h"
#include "editor/proof.h"
#include "editor/view.h"
#include "flow/frame.h"
#include "io/files.h"
#include "io/sha256.h"
#include "level/loader.h"
#include "main/program.h"
#include "support/screens.h"
#include "version.h"
#include "world/checksum.h"
#include "world/world.h"

#include <chrono>
#include <thread>

using namespace Keys;
using PadKeys::Button;
using Platform::MouseButton;

namespace {

const char* const level = "SPACE: 100\nALIEN: 50\n";

class EditorTest : public ScratchScreenTest {
  protected:
    void SetUp() override {
        ScratchScreenTest::SetUp();
        for (const char* name : {"alien", "beamup", "flame", "bomb", "bubblemaker", "boss"})
            writeBmpFile(std::string("data/gfx/misc/") + name + ".bmp", solid(16, 16));
        writeBmpFile("data/gfx/misc/player.bmp", solid(16, 16));
        writeBmpFile("data/gfx/misc/portal.bmp", solid(16, 480));
        writeBmpFile("data/gfx/obstacles/rock.bmp", solid(32, 32));
        writeTextFile("data/gfx/obstacles/list.dat", "rock\n");
        loadModules();
        writeTextFile("level.dat", level);
    }

    // The editor on a file until it leaves; the keys are scheduled before.
    Editor::Session edit(const std::string& path = "level.dat") {
        std::string text, why;
        EXPECT_TRUE(Editor::readLevel(path, text, why)) << why;
        Editor::Session s = Editor::open(path, text);
        Editor::run(s);
        return s;
    }
};

// A key typed with a modifier held around it.
KeyTimeline& held(KeyTimeline& t, int modifier, KeyText key) {
    Headless::holdKeyBetween(t.at() - 0.03, t.at() + 0.03, modifier);
    return t.key(key);
}
KeyTimeline& ctrl(KeyTimeline& t, char letter) {
    return held(t, Scan::ctrl, KeyText::extended(Scan::letter(letter)));
}
KeyText ext(int scanCode) {
    return KeyText::extended(scanCode);
}
KeyTimeline& times(KeyTimeline& t, int n, KeyText key) {
    for (int i = 0; i < n; i++) t.key(key);
    return t;
}

// How many items the editor's menu lists before the command's (the menu of a
// backend that trades no files).
int menuPlaceOf(EditorCommands::Command command) {
    int place = 0;
    for (const EditorCommands::CommandRow& r : EditorCommands::commands()) {
        if (r.command == command) break;
        bool trade = r.command == EditorCommands::Command::exportFile ||
                     r.command == EditorCommands::Command::importFile;
        place += r.inMenu && !trade;
    }
    return place;
}

struct ContractCase {
    const char* what;
    void (*keys)(KeyTimeline&);
    const char* file;
};

} // namespace

// The kinds in the table's order: BEAMUP, FLAME ... The cursor starts at x 0, y 200.
TEST_F(EditorTest, TheKeyboardContract) {
    const ContractCase cases[] = {
        {"a thing placed, then undone, leaves the file as it was",
         [](KeyTimeline& t) { ctrl(ctrl(t.key(ext(Scan::tab)).key(enter()), 'Z'), 'S'); }, level},
        {"arrows step 8 px, Shift 64; Tab takes the next kind; Enter places it",
         [](KeyTimeline& t) {
             times(t, 4, ext(Scan::right));
             held(t, Scan::leftShift, ext(Scan::right)).key(ext(Scan::down));
             ctrl(t.key(ext(Scan::tab)).key(enter()), 'S');
         },
         "SPACE: 96\nFLAME: 208\nSPACE: 4\nALIEN: 50\n"},
        {"Page Down scrolls a screen on, Shift+Tab takes the kind before, Space places",
         [](KeyTimeline& t) {
             t.key(ext(Scan::pageDown)).key(ext(Scan::tab)).key(ext(Scan::tab));
             ctrl(held(t, Scan::leftShift, ext(Scan::tab)).key(ch(' ')), 'S');
         },
         "SPACE: 100\nALIEN: 50\nSPACE: 700\nFLAME: 200\n"},
        {"Delete removes the topmost thing under the cursor",
         [](KeyTimeline& t) {
             times(t, 7, ext(Scan::tab)).key(enter()).key(ch(' ')).key(ext(Scan::del));
             ctrl(t, 'S');
         },
         "ALIEN: 200\nSPACE: 100\nALIEN: 50\n"},
        {"Ctrl+Y redoes what Ctrl+Z undid",
         [](KeyTimeline& t) {
             ctrl(ctrl(ctrl(t.key(ext(Scan::tab)).key(enter()), 'Z'), 'Y'), 'S');
         },
         "FLAME: 200\nSPACE: 100\nALIEN: 50\n"},
        {"Escape with changes unsaved asks: leave without saving",
         [](KeyTimeline& t) { t.key(enter()).key(escape()).key(down()).key(enter()); }, level},
        {"Escape with changes unsaved asks: save and leave",
         [](KeyTimeline& t) { t.key(enter()).key(escape()).key(enter()); },
         "BEAMUP: 200\nSPACE: 100\nALIEN: 50\n"},
        {"Escape with changes unsaved asks: stay",
         [](KeyTimeline& t) {
             t.key(enter()).key(escape()).key(escape());
             ctrl(t, 'S');
         },
         "BEAMUP: 200\nSPACE: 100\nALIEN: 50\n"},
    };
    for (const ContractCase& c : cases) {
        Headless::reset();
        writeTextFile("level.dat", level);
        KeyTimeline t;
        c.keys(t);
        t.key(escape()).key(escape());
        edit();
        EXPECT_EQ(readTextFile("level.dat"), c.file) << c.what;
    }
}

// F5: the ship at the cursor with full stores, the first frame at once, no
// replay kept; back in the editor with the same history.
TEST_F(EditorTest, F5PlaysFromTheCursorAndComesBack) {
    writeTextFile("level.dat", "SPACE: 3000\nPORTAL: 0\n");
    KeyTimeline t;
    t.key(ext(Scan::pageDown)).key(enter()).key(ext(Scan::pageDown));
    t.key(ext(Scan::functionKey(5))).wait(0.5).key(escape());
    ctrl(t, 'Z').key(escape());
    Editor::Session s = edit();
    ASSERT_TRUE(s.trial.played);
    EXPECT_EQ(s.trial.fromX, 1600);
    EXPECT_EQ(s.trial.fromY, 200);
    EXPECT_GT(s.trial.toX, 1600) << "the ship flew on from there";
    EXPECT_LT(s.trial.toX, 2000);
    EXPECT_EQ(s.trial.outcome, Replay::Outcome::quit);
    EXPECT_GE(s.trial.frames, 16) << "its first frame came at once";
    EXPECT_EQ(readTextFile("level.dat"), "SPACE: 3000\nPORTAL: 0\n") << "the placing was undone";
    EXPECT_EQ(s.cursorX, 1600);
    EXPECT_TRUE(filesIn("replays").empty());
    EXPECT_EQ(progress.currentLevel, 0);
}

// The mouse alone: a click places where the pointer is, on the grid unless
// Shift is held; a drag moves; a right click deletes.
TEST_F(EditorTest, TheMouseAlone) {
    writeTextFile("level.dat", "");
    Headless::clickAt(0.1, 150, 250);
    Headless::mouseMoveAt(0.2, 301, 121);
    Headless::holdKeyBetween(0.25, 0.35, Scan::leftShift);
    Headless::clickAt(0.3, 301, 121);
    // The thing placed first, dragged 40 px right.
    Headless::mouseMoveAt(0.4, 150, 250);
    Headless::mouseButtonAt(0.5, MouseButton::left, true);
    Headless::mouseMoveAt(0.6, 190, 250);
    Headless::mouseButtonAt(0.7, MouseButton::left, false);
    Headless::clickAt(0.8, 305, 125, MouseButton::right);
    // The menu's button, then its save item.
    int save = menuPlaceOf(EditorCommands::Command::save);
    EditorView::Rect menu = EditorView::menuButton();
    Headless::clickAt(0.9, menu.x + 2, menu.y + 2);
    KeyTimeline t(1.0);
    times(t, save, down()).key(enter()).key(escape());
    edit();
    // The view starts at -8: screen x 150 is the level's 142, 144 on the grid;
    // the second at 293 unsnapped, the first dragged to 184, the second deleted.
    EXPECT_EQ(readTextFile("level.dat"), "SPACE: 144\nSPACE: 40\nBEAMUP: 248\nSPACE: 109\n");
}

TEST_F(EditorTest, ThePadAlone) {
    auto tap = [](double at, Button b) {
        Headless::padButtonAt(at, b, true);
        Headless::padButtonAt(at + 0.05, b, false);
    };
    int save = menuPlaceOf(EditorCommands::Command::save);
    std::vector<Button> presses = {
        Button::rightShoulder, Button::right, Button::right, Button::south, Button::south,
        Button::west,          Button::north, Button::down,  Button::south, Button::back};
    for (int i = 0; i < save; i++) presses.push_back(Button::down);
    presses.push_back(Button::south);
    presses.push_back(Button::east);
    double at = 0.1;
    for (Button b : presses) tap(at += 0.1, b);
    edit();
    EXPECT_EQ(readTextFile("level.dat"), "SPACE: 16\nFLAME: 208\nSPACE: 84\nALIEN: 50\n");
}

// A file the loader would refuse is refused, nothing written; a file that cannot
// be written keeps the old one, and the editor says why.
TEST_F(EditorTest, BadFiles) {
    std::string text, why;
    writeTextFile("folder/x", "");
    EXPECT_FALSE(Editor::readLevel("folder", text, why));
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    writeTextFile("big.dat", std::string(fileSizeLimit(FileKind::level) + 1, '\n'));
    EXPECT_FALSE(Editor::readLevel("big.dat", text, why));
    EXPECT_TRUE(Editor::readLevel("missing.dat", text, why)) << "a new level";
    EXPECT_EQ(text, "");

    KeyTimeline t;
    ctrl(t.key(enter()), 'S').key(escape()).key(down()).key(enter());
    Editor::Session s;
    {
        FullDisk full;
        s = edit();
    }
    EXPECT_EQ(readTextFile("level.dat"), level);
    EXPECT_EQ(s.notice, "Not saved: File too large");
}

// F2 on the main menu: the game's level 1 edited and saved as the player's own.
TEST_F(EditorTest, F2FromTheMainMenuSavesAGameLevelAsTheirOwn) {
    writeTextFile("data/levels/1.dat", level);
    MenuScreen::setEditorScreen(LevelChooser::run);
    KeyTimeline t;
    t.key(ext(Scan::functionKey(2))).key(down()).key(enter()).key(enter());
    ctrl(t, 'S').key(escape()).key(escape()).quitFromMainMenu();
    EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), MenuScreen::MainItem::quit);
    MenuScreen::setEditorScreen(nullptr);
    EXPECT_EQ(readTextFile("data/levels/1.dat"), level);
    EXPECT_EQ(readTextFile("levels/1.dat"), "BEAMUP: 200\nSPACE: 100\nALIEN: 50\n");
}

// Proving: the autopilot's way through kept as a replay beside the level, which
// plays back exactly, checksum for checksum, to the level's end.
TEST_F(EditorTest, AProvenLevelKeepsItsReplay) {
    const std::string text = "SPACE: 300\nPORTAL: 0\n";
    Proof::start(text, 0, 300, Proof::replayPathOf("level.dat"));
    Proof::Status status = Proof::poll();
    while (status.state == Proof::Status::searching) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status = Proof::poll();
    }
    ASSERT_EQ(status.state, Proof::Status::proven) << status.message;
    std::string bytes, error;
    ASSERT_TRUE(readFile("level.zyr", bytes, FileKind::replay));
    Replay::Record record;
    ASSERT_TRUE(Replay::decode(bytes, record, error)) << error;
    EXPECT_EQ(record.outcome, Replay::Outcome::complete);
    EXPECT_EQ(record.start.levelSha, sha256(text));
    world.graceFrames = record.start.graceFrames;
    world.random.state = record.start.randomState;
    LevelLoader::loadText(text);
    Replay::Playback playback{record};
    int frame = 0;
    while (!playback.done()) {
        runFrame(playback.next());
        ASSERT_TRUE(playback.matches(++frame)) << frame;
    }
    EXPECT_TRUE(world.game.levelComplete);
}

// Every shipped level opened and saved without a change is its file, byte for byte.
TEST_F(EditorTest, AShippedLevelSavedUnchangedIsItsFile) {
    for (int n = 1; n <= lastLevel; n++) {
        std::string shipped = readTextFile(std::string(ZYNDRAX_SOURCE_DIR) + "/data/levels/" +
                                           std::to_string(n) + ".dat");
        ASSERT_FALSE(shipped.empty()) << n;
        writeTextFile("level.dat", shipped + "# and a line the game skips\r\n\n  \n");
        Headless::reset();
        KeyTimeline t;
        ctrl(t, 'S').key(escape());
        edit();
        EXPECT_EQ(readTextFile("level.dat"), shipped + "# and a line the game skips\r\n\n  \n")
            << n;
    }
}

// The README's table of the editor's keys is the command table.
TEST(EditorReadme, TheKeyTableIsTheCommandTable) {
    std::string readme = readTextFile(std::string(ZYNDRAX_SOURCE_DIR) + "/README.md");
    for (const EditorCommands::CommandRow& r : EditorCommands::commands()) {
        if (!*r.does) continue;
        std::string pad = *r.pad ? r.pad : r.inMenu ? "(menu)" : "";
        std::string row =
            std::string("| ") + (*r.keys ? r.keys : "(menu)") + " | " + pad + " | " + r.does + " |";
        EXPECT_NE(readme.find(row), std::string::npos) << row;
    }
}
