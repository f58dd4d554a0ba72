// The menu screen: a framed list of items under the game's title, over a
// backdrop that fades in, chosen with the arrow, digit, Enter, Escape and
// Space keys, or in one-switch play by the switch as the highlight moves on by
// itself (platform/one_switch.h). Every menu of the game is shown by run.
#pragma once

#include "world/sprite.h"

#include <string>

namespace MenuScreen {

constexpr int itemCapacity = 8;

constexpr int footCapacity = 2;

struct Menu {
    std::string items[itemCapacity]; // item i in items[i - 1]
    int itemCount;
    // Small lines centred below the box, not among the items.
    std::string foot[footCapacity];
    bool titled = false;      // the game's title and version above the frame
    bool opensEditor = false; // F2 opens the level editor, when one is set
};

// The items of the three menus, by number.
namespace MainItem {
constexpr int continueGame = 1, newGame = 2, highScores = 3, quit = 4;
}
namespace PauseItem {
constexpr int continueGame = 1, quit = 2;
}

// The main menu's first item is rewritten before every showing; its foot says
// that F1 opens help, and start-up adds when there is no sound.
extern Menu mainMenu, pauseMenu, endMenu;

// A copy of the whole screen: the pause menu's backdrop and the grey copy of a
// level's last frame; made at start-up.
extern Sprite screenCopy;

// Fills the three menus and makes F1 open the help screen; once, at start-up.
void initMenus();
// The level editor that F2 opens from the main menu; set by the game's start-up
// (the editor is built over the menus), none in the tools.
void setEditorScreen(void (*open)());

// Shows menu until an item is chosen and gives its number, 1 to itemCount.
// The backdrop is the background picture, or else screenCopy, which the caller
// has filled. Every call starts with item first (1 unless told) highlighted. A
// close request leaves at once with the highlighted item; the caller looks at
// the request.
int run(const Menu& menu, bool onBackground, int first = 1);

} // namespace MenuScreen
