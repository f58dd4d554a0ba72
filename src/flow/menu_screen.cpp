// The menu screen.
#include "menu_screen.h"

#include "gfx/blits.h"
#include "gfx/text.h"
#include "online.h"
#include "options_screen.h"
#include "platform/key_release.h"
#include "platform/one_switch.h"
#include "platform/platform.h"
#include "settings.h"
#include "version.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/screen_frame.h"

#include <algorithm>
#include <string_view>

namespace MenuScreen {

Menu mainMenu, pauseMenu, endMenu;
Sprite screenCopy;

namespace {

void (*editorScreen)() = nullptr;

constexpr char marker[] = "\x01 ";
constexpr char noMarker[] = "  ";

// Item i's text row, 8 pixels high, 16 apart.
float itemY(int i) {
    return static_cast<float>(100 + 16 * i);
}

// The item a press of the mouse's left button (or a tap) lands on, in its row
// or the gap around it across the box; 0 for none.
int itemAt(const Menu& menu, const Platform::MouseEvent& e) {
    bool left = e.kind == Platform::MouseEvent::press && e.button == Platform::MouseButton::left;
    if (!left || e.x < 150 || e.x > 650) return 0;
    for (int i = 1; i <= menu.itemCount; i++)
        if (e.y >= itemY(i) - 4 && e.y < itemY(i) + 12) return i;
    return 0;
}

void forgetClicks() {
    while (Platform::nextMouseEvent().kind != Platform::MouseEvent::none) {}
}

// The first item the mouse's presses since the last pass land on, or 0.
int clickedItem(const Menu& menu) {
    for (Platform::MouseEvent e = Platform::nextMouseEvent(); e.kind != Platform::MouseEvent::none;
         e = Platform::nextMouseEvent())
        if (int item = itemAt(menu, e)) return item;
    return 0;
}

// A digit key gives its digit; every other key 0, as a level file's number would.
int numberOf(const KeyText& key) {
    return numberValue(std::string_view(reinterpret_cast<const char*>(key.bytes), key.length));
}

int afterKey(const Menu& menu, int highlighted, const KeyText& key) {
    if (key.empty()) return highlighted;
    if (key.isExtended(Scan::up)) return highlighted > 1 ? highlighted - 1 : highlighted;
    if (key.isExtended(Scan::down))
        return highlighted < menu.itemCount ? highlighted + 1 : highlighted;
    int n = numberOf(key);
    return n > 0 && n <= menu.itemCount ? n : highlighted;
}

// The digit of the highlighted item chooses it; another item's digit only moves.
bool chooses(const KeyText& key, int highlighted) {
    return key.is(KeyCode::enter) || key.is(KeyCode::escape) || key.is(' ') ||
           numberOf(key) == highlighted;
}

// The title picture centred above the frame, clear of the window's top edge
// and of the frame, and the version small at its right, on its last text row.
void drawTitle(Image& screen) {
    static const std::string version = std::string("version ") + gameVersion;
    constexpr int top = 5;
    const Sprite& title = picture(Pic::title);
    drawKeyed(screen, title, static_cast<float>(400 - title.width / 2), top);
    float x = static_cast<float>(400 + (title.width + 1) / 2 + 6);
    float y = static_cast<float>(top + std::max(title.height, 8) - 8);
    drawText(screen, x, y, version, opaqueBlack);
}

// Nothing clears the screen: what it showed fades into the backdrop pass by pass.
// The marker and the text are drawn apart so that a pause allocates nothing.
KeyText showPass(const Menu& menu, int highlighted, bool onBackground) {
    beginScreenPass(onBackground ? picture(Pic::background) : screenCopy, "- Zyndrax -");
    Image& screen = Platform::screen();
    if (menu.titled) drawTitle(screen);
    for (int i = 1; i <= menu.itemCount; i++) {
        drawText(screen, 158, itemY(i), i == highlighted ? marker : noMarker, opaqueBlack);
        drawText(screen, 174, itemY(i), menu.items[i - 1], opaqueBlack);
    }
    Online::poll();
    for (int i = 0; i <= footCapacity; i++) {
        // Under the foot, what came of the last run sent to the online records.
        const std::string& text = i < footCapacity ? menu.foot[i] : Online::line();
        float x = 400 - 4.0f * static_cast<float>(text.size());
        drawText(screen, x, static_cast<float>(412 + 12 * i), text, opaqueBlack);
    }
    return endScreenPass();
}

} // namespace

void initMenus() {
    setHelpScreen(OptionsScreen::run);
    mainMenu = {{"Continue Game", "New Game", "High Scores", "Quit"},
                4,
                {"F1 Help and options   F2 Level editor"},
                true,
                true};
    pauseMenu = {{"Continue Game", "Quit"}, 2, {}};
    endMenu = {{"Game Complete!"}, 1, {}};
}

void setEditorScreen(void (*open)()) {
    editorScreen = open;
}

// A click or tap on an item chooses it at once; those from before the menu
// opened are forgotten. The window's display (its fullscreen, its smoothing)
// as the player left it is kept as the settings.
int run(const Menu& menu, bool onBackground, int first) {
    waitForKeyRelease();
    int highlighted = std::clamp(first, 1, std::max(menu.itemCount, 1));
    OneSwitch::Scan scan = OneSwitch::Scan::start();
    forgetClicks();
    KeyText key;
    for (;;) {
        highlighted = afterKey(menu, highlighted, key);
        highlighted = scan.next(highlighted - 1, menu.itemCount) + 1;
        key = showPass(menu, highlighted, onBackground);
        Settings::followWindow();
        if (int clicked = clickedItem(menu)) return clicked;
        if (OneSwitch::pressed() || chooses(key, highlighted) || Platform::closeRequested())
            return highlighted;
        if (key.isExtended(Scan::functionKey(2)) && menu.opensEditor && editorScreen) {
            editorScreen();
            waitForKeyRelease();
            forgetClicks();
            scan = OneSwitch::Scan::start();
        }
    }
}

} // namespace MenuScreen
