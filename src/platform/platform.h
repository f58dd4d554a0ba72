// The platform: window and screen, keyboard and game pad, clock. Each backend
// implements it in a folder of its own: the real one over SDL (sdl/) and a
// headless one for tests and tools (headless/). The game cannot tell which one
// it runs on. The SDL window's own keys (fullscreen, the F12 screenshot) never
// reach the game.
#pragma once

#include "image.h"
#include "keys.h"

namespace Platform {

constexpr int screenWidth = 800;
constexpr int screenHeight = 480;

// Start-up: the 800 x 480 window showing the screen. False if it cannot be opened.
bool openWindow();
// Shut-down: closes the window.
void closeWindow();

// The framebuffer that every frame and screen is drawn into.
Image& screen();
// Bracket the drawing of a frame or a menu pass; unlocking shows the screen.
void lockScreen();
void unlockScreen();

// Whether the key with this PC scan code is down, or was pressed since the last ask.
// A game pad holds keys too (pad_keys.h); a key held on either counts. Scan code 0
// (the keys the game does not know) and codes out of range are never held.
bool keyHeld(int scanCode);
// Takes the next key from the key buffer; empty when none waits.
KeyText nextKey();
// While on, the window losing the keyboard's focus puts an Escape into the key
// buffer, as if the player had pressed it. Level play turns it on for its
// frames, so that switching away pauses the game; menus and screens leave it off.
// Off at start.
void setPauseOnFocusLoss(bool on);
// The player closed the window: every loop winds up and the program shuts down.
bool closeRequested();

// A monotonic clock in seconds.
double clockSeconds();
// Sleeps; key presses do not cut it short (they are buffered). A close request does.
void sleepMs(int ms);

} // namespace Platform
