// The input layer every backend shares: the keyboard's held keys and taps, the
// game pads' controls, the key buffer, and the play keys' bindings applied to
// all of them. A backend only reports what its keyboard, pads and window did;
// Platform::keyHeld, keyIsDown, nextKey and setInPlay (platform.h) answer here.
#pragma once

#include "keys.h"
#include "mouse.h"
#include "pad_buttons.h"

namespace Input {

// More pads than this are not listened to.
constexpr int padCapacity = 4;

// A key goes down (a repeat too) or comes up, by PC scan code; scan code 0 and
// codes out of range are ignored. A key that comes and goes between two asks
// is still held once.
void keyDown(int scanCode);
void keyUp(int scanCode);
// A key's press as typed: noted for binding (unless it is a repeat), and what
// it usually puts into the key buffer, which during play is an Escape for the
// key bound to pause and nothing for a key that usually gives an Escape but is
// bound elsewhere.
void keyTyped(int scanCode, KeyText usual, bool repeat = false);
// A printable character from the keyboard's text.
void character(unsigned char c);
// A key put into the buffer as it is.
void queue(KeyText key);

// The mouse: moved to a pixel of the screen (the window's scaling undone), gone
// off the screen's picture, a button pressed or let go, the wheel turned.
void mouseMoved(int x, int y);
void mouseGone();
void mouseButton(Platform::MouseButton button, bool down);
void mouseWheel(int notches);

// Pad number pad (0 to padCapacity - 1): a button pressed or let go, the left
// stick moved, the pad unplugged (everything it held is let go).
void padButton(int pad, PadKeys::Button button, bool down);
void padAxis(int pad, PadKeys::Axis axis, int value);
void padGone(int pad);

// A touch screen's controls: a play key's action (KeyBindings::Action) held by
// a touch or let go. During play climb, faster and fire hold what the action's
// key holds, whatever key is bound to it; pause types an Escape on every screen.
void touchAction(int action, bool down);

// The window lost the keyboard's focus: keys let go meanwhile are never seen
// let go, so every key and pad control is let go now; during play an Escape
// goes into the buffer, as if the player had pressed it.
void focusLost();
// Every key let go, the pads' too: after the window changed its mode, whose
// releases a window system may swallow. A key still held comes back with its
// next repeat.
void releaseAll();
// Back to the start: nothing held, an empty buffer, out of play.
void reset();
// Whether level play's keys are on (Platform::setInPlay): a backend with
// controls of its own on the screen shows those of play or of the menus.
bool inPlay();

} // namespace Input

namespace Platform {

// What each backend does before the input layer answers: delivers the events
// that came since the last time (SDL's events, the page's pads, a script's keys).
void pollInput();

} // namespace Platform
