// The platform: window and screen, keyboard and game pad, clock. Each backend
// implements it in a folder of its own: the real one over SDL (sdl/) and a
// headless one for tests and tools (headless/). The game cannot tell which one
// it runs on. The SDL window's own keys (fullscreen, the F12 screenshot) never
// reach the game. The keys and pads answer from the input layer (input.h),
// which applies the play keys' bindings (key_bindings.h) once for every backend.
#pragma once

#include "gfx/image.h"
#include "keys.h"
#include "mouse.h"

#include <string>

namespace Platform {

constexpr int screenWidth = 800;
constexpr int screenHeight = 480;

// How the window shows the screen. The picture always fills as much of the
// window's drawable pixels as its shape allows, black around it: fitted, or
// at whole multiples only. Sharp pixels or smoothed ones. The present path is
// the backend's way of putting the picture on the display: the graphics card,
// or the processor alone where the card would only be a slower emulation of one.
enum class Scaling { fit, wholeMultiples };
enum class PresentPath { automatic, accelerated, software };
struct Display {
    bool fullscreen = false;
    Scaling scaling = Scaling::fit;
    bool smooth = false;
    PresentPath present = PresentPath::automatic;
    bool operator==(const Display&) const = default;
};

// Takes effect at once, and is what the window opens with; the present path
// is chosen only when the window opens.
void setDisplay(const Display& display);
// What is in force, fullscreen as F11 and Alt+Enter last left it.
Display display();

// Start-up: the 800 x 480 window showing the screen. False if it cannot be opened.
bool openWindow();
// Shut-down: closes the window.
void closeWindow();

// The framebuffer that every frame and screen is drawn into.
Image& screen();
// Bracket the drawing of a frame or a menu pass; unlocking shows the screen.
void lockScreen();
void unlockScreen();

// The keyboard and the pads: the input layer common to every backend (input.h).
// Whether the key with this PC scan code is down, or was pressed since the last ask.
// A game pad holds keys too (pad_keys.h); a key held on either counts. During play
// the play keys' codes answer for the keys and buttons bound to them. Scan code 0
// (the keys the game does not know) and codes out of range are never held.
bool keyHeld(int scanCode);
// Whether the key is really down now, on the keyboard or a pad, by its own code:
// no binding, no tap that has come and gone.
bool keyIsDown(int scanCode);
// Takes the next key from the key buffer; empty when none waits.
KeyText nextKey();
// The Modifier bits held when the key nextKey gave last was typed. Out of play a
// key typed with Ctrl (and not Alt) comes as its scan code, extended, unless it
// is Enter, Escape, Backspace or an extended key already, and types no character.
unsigned keyModifiers();

// The mouse (mouse.h): where it is and what it holds, and its next event.
Mouse mouse();
MouseEvent nextMouseEvent();
// Level play's keys, on for its frames: the play keys follow their bindings,
// and the window losing the keyboard's focus puts an Escape into the key buffer
// (switching away pauses the game). Menus and screens have neither. Each change
// forgets the taps from before, so that a key tapped in a menu does not count
// as held in play. Off at start.
void setInPlay(bool on);
// While on, the keys a browser keeps for itself (F5 reloads, Ctrl with a letter
// saves, prints ...) go to the game instead; the game's editor asks for them.
// Elsewhere the game has every key anyway. Off at start.
void claimBrowserKeys(bool on);
// A browser's page trades files with the player's machine: it offers a file
// as a download, and brings one in that the player chooses (asked for, then
// taken once it has come). Elsewhere the game reads and writes files itself:
// tradesFiles is false and nothing is offered or comes.
// A file chosen larger than the bound it was taken with comes without its bytes.
struct ChosenFile {
    std::string name, bytes;
    size_t size = 0;
};
bool tradesFiles();
void offerFile(const std::string& name, const std::string& bytes);
void askForFile();
bool takeChosenFile(ChosenFile& file, size_t largest);
// The player closed the window: every loop winds up and the program shuts down.
bool closeRequested();

// A monotonic clock in seconds.
double clockSeconds();
// Sleeps, to the millisecond; key presses do not cut it short (they are
// buffered). A close request does.
void sleepMs(int ms);
// The same until the clock reads this time; at once when it has.
void sleepUntil(double clockSeconds);

} // namespace Platform
