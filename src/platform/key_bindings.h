// The play keys and what the player binds them to: each to a key of the
// keyboard and to a button of the game pad. The game's rules go on reading the
// same scan codes (Up climbs, Right flies faster, Space fires, Escape pauses, 0
// skips a song): during play the input layer (input.h) reports the bound key's
// state under the code it stands for, and the bound pause key puts an Escape
// into the key buffer. Out of play, in the menus and screens, every key is itself.
#pragma once

#include "keys.h"

#include <string>
#include <string_view>

namespace KeyBindings {

enum Action { climb, faster, fire, pause, nextSong, actionCount };

// No pad button bound.
constexpr int noButton = -1;

struct Binding {
    int key;       // a PC scan code
    int padButton; // a PadKeys::Button, or noButton
    bool operator==(const Binding&) const = default;
};

struct Table {
    Binding of[actionCount];
    bool operator==(const Table&) const = default;
};

// Up, Right, Space, Escape and 0; the D-pad's up and right, A, B and none.
Table defaults();
// "Climb", "Faster", "Fire", "Pause", "Next song".
const char* actionName(Action action);

// Binds an action to a key or a pad button. Another action bound to it takes the
// one this action had, so that every key stays bound. False, changing nothing,
// for a key or button that cannot be bound.
bool bindKey(Table& table, Action action, int scanCode);
bool bindPadButton(Table& table, Action action, int button);
// Every key with a name but F1 (help), F11 and F12 (the window's own); every pad
// button but Start, which always pauses and chooses.
bool bindableKey(int scanCode);
bool bindablePadButton(int button);

// Names as the screens show them and the settings file holds them: "Up",
// "Page Down", "A" ...; "D-pad up", "A", "LB" ... ("" for none). Reading a name
// ignores case; 0 (no key) or noButton when it names nothing.
std::string_view keyName(int scanCode);
int keyNamed(std::string_view name);
std::string_view padButtonName(int button);
int padButtonNamed(std::string_view name);

// The bindings in force, and whether level play is on (off at start; the input
// layer's Platform::setInPlay sets it).
void use(const Table& table);
const Table& inUse();
void setInPlay(bool on);

// For the input layer. The action whose scan code this is during play, or -1.
int actionReading(int scanCode);
// The key whose state the game reads under this scan code now.
int physicalKey(int scanCode);
// What a press puts into the key buffer: out of play what the control usually
// puts; during play an Escape for the control bound to pause, nothing for a
// control that usually gives an Escape but is bound elsewhere, else the usual.
KeyText typed(bool boundToPause, KeyText usual);
// The keyboard's case: whether the key is the one bound to pause.
KeyText typedByKey(int scanCode, KeyText usual);

// The last control pressed, for binding one: a key's scan code or a pad button's
// padControl code; takePress gives it once, 0 when none was pressed since.
constexpr int padControl(int button) {
    return Scan::count + button;
}
void notePress(int control);
int takePress();

} // namespace KeyBindings
