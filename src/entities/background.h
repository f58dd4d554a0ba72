// The background: one picture blended over the previous frame, drawn twice
// side by side and scrolled by real time. A level may choose its own picture
// among the themes; the game shows it, the plain frame keeps background.bmp.
#pragma once

#include "world/sprite.h"
#include "world/world.h"

#include <span>
#include <string_view>

namespace Background {

// Where the first copy starts on the screen, and the clock at the last draw (0
// before the first). Both live for the whole run: levels, pauses and menus do
// not reset them.
struct Scroll {
    double x;
    double lastTime;
};

extern Scroll scroll;

// The scroll back to where the program starts it, for what plays many runs in
// one process (the tests).
void reset();

// A background a level can name in its BACKGROUND line.
struct Theme {
    const char* name; // as the level file writes it; case does not matter
    Pic::Id picture;
};

std::span<const Theme> themes();
// The theme of that name (any case); nullptr when there is none.
const Theme* findTheme(std::string_view name);

// The level's choice (world.game, so background.bmp as a level starts loading):
// the theme a BACKGROUND line names; a name of no theme changes nothing.
void choose(std::string_view name);
// The level's picture: its theme's, or background.bmp when it chose none or
// the theme's picture is missing.
const Sprite& levelPicture();
// Start-up leaves the themes' pictures to be decoded when shown: the level's
// own is decoded as the game loads the level, before play (which allocates
// nothing), and by the map and the editor before they show it.
void decodeLevelPicture();

void draw();

} // namespace Background
