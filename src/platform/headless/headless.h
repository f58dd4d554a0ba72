// Controls of the headless backend, for tests and tools: scripted keys and pad
// events on a virtual clock that every sleep advances at once, and a count of
// frames shown.
#pragma once

#include "gfx/image.h"
#include "platform/http.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pad_buttons.h"

#include <functional>
#include <string>
#include <vector>

namespace Headless {

// Back to the start: clock at 0, no keys, the pad let go, no script, no close
// request, the display options and the key bindings as at start, out of play,
// no network.
void reset();

// Requests over HTTP (platform/http.h): the server answers each as it is sent,
// the answer given at the first take after; without one every request fails,
// as with no network.
using HttpServer = std::function<Http::Reply(const Http::Request&)>;
void setHttpServer(HttpServer server);
// Every request sent since the reset, in order.
const std::vector<Http::Request>& httpRequests();
void resetHttp();

// Keys going down or up now, as the game reads them through Platform::keyHeld.
void setHeld(int scanCode, bool held);
void releaseAll();

// Puts a key into the buffer now, or when the virtual clock reaches the given time.
void pushKey(KeyText key);
void pushKeyAt(double seconds, KeyText key);
// A key of the keyboard pressed (and let go) now or at a virtual time, as a
// window reports it: the press a binding waits for, and the text the key types
// (an Escape during play for the key bound to pause).
void pressKey(int scanCode, KeyText typed = {});
void pressKeyAt(double seconds, int scanCode, KeyText typed = {});
// Holds a key from one virtual time to another: down at the first, up at the second.
void holdKeyBetween(double fromSeconds, double toSeconds, int scanCode);

// The game pad, now or at a virtual time: one button pressed or let go, the left
// stick moved to a value. They act as on a real pad (pad_keys.h), keys and all.
void padButton(PadKeys::Button button, bool down);
void padButtonAt(double seconds, PadKeys::Button button, bool down);
void padAxis(PadKeys::Axis axis, int value);
void padAxisAt(double seconds, PadKeys::Axis axis, int value);

// A touch control (a KeyBindings::Action) held or let go at a virtual time.
void touchAt(double seconds, int action, bool down);

// The mouse at a virtual time, as a window reports it in the screen's pixels:
// moved there, a button pressed or let go, a click (moved, pressed and let go
// at once), the wheel turned (away from the player, positive).
void mouseMoveAt(double seconds, int x, int y);
void mouseButtonAt(double seconds, Platform::MouseButton button, bool down);
void clickAt(double seconds, int x, int y,
             Platform::MouseButton button = Platform::MouseButton::left);
void mouseWheelAt(double seconds, int notches);

// Files traded as a browser's page trades them, when on (off at reset): what
// the game offered as downloads, and the file the player chooses once the
// game asks for one.
struct TradedFile {
    std::string name, bytes;
};
void tradeFiles(bool on);
const std::vector<TradedFile>& offeredFiles();
void chooseFile(const std::string& name, const std::string& bytes);

// The window loses the keyboard's focus, now or at a virtual time.
void loseFocus();
void loseFocusAt(double seconds);

// The virtual clock, in seconds; sleeps and clock readings move it.
double now();
void advance(double seconds);
// How far the clock moves at every clock reading, so that work seems to take time.
void setTimePerReading(double seconds);

// The window's close button, now or at a virtual time.
void requestClose();
void requestCloseAt(double seconds);

// How many times the screen has been shown (unlocked).
long presentCount();
// The next time the screen is shown, a copy of it is kept: what a window
// would have shown then (an empty picture until it happens).
void catchNextShown();
const Image& caughtShown();

} // namespace Headless
