// The play keys' bindings.
#include "key_bindings.h"

#include "names.h"
#include "pad_buttons.h"

namespace KeyBindings {

namespace {

// Holds the one binding table in force and translates between the fixed scan codes the game reads
// and the controls bound to them. Editing works on a table the caller passes in, which takes
// effect only once it is handed to use(). The lookups then depend on that table and on the in-play
// flag, while the last press is kept apart from both for whoever is binding a control.
struct ActionInfo {
    const char* name;
    int scanCode;
    Binding usual;
};

// Indexed by Action, so the rows must stay in the enum's order. The scan code is what the game
// always reads; the binding beside it is only the starting one.
const ActionInfo actions[actionCount] = {
    {"Climb", Scan::up, {Scan::up, static_cast<int>(PadKeys::Button::up)}},
    {"Faster", Scan::right, {Scan::right, static_cast<int>(PadKeys::Button::right)}},
    {"Fire", Scan::space, {Scan::space, static_cast<int>(PadKeys::Button::south)}},
    {"Pause", Scan::escape, {Scan::escape, static_cast<int>(PadKeys::Button::east)}},
    {"Next song", Scan::digit0, {Scan::digit0, noButton}},
};

// The keys the game knows, by PC scan code; the others have no name.
// clang-format off
constexpr const char* keyNames[Scan::count] = {
    "", "Escape", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Tab",
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", "Ctrl", "A", "S",
    "D", "F", "G", "H", "J", "K", "L", ";", "'", "`", "Left Shift", "\\", "Z", "X", "C", "V",
    "B", "N", "M", ",", ".", "/", "Right Shift", "", "Alt", "Space", "", "F1", "F2", "F3", "F4", "F5",
    "F6", "F7", "F8", "F9", "F10", "", "", "Home", "Up", "Page Up", "", "Left", "", "Right", "", "End",
    "Down", "Page Down", "Insert", "Delete", "", "", "", "F11", "F12",
};
// clang-format on

// In the order of PadKeys::Button.
constexpr const char* buttonNames[PadKeys::buttonCount] = {
    "D-pad up", "D-pad down", "D-pad left", "D-pad right", "A",  "B",
    "Start",    "X",          "Y",          "LB",          "RB", "Back"};

struct State {
    Table table = defaults();
    bool inPlay = false;
    int lastPress = 0;
};

State s;

// The action other than this one bound to the same, or -1.
template <class Same> int holder(const Table& table, Action action, Same same) {
    for (int a = 0; a < actionCount; a++)
        if (a != action && same(table.of[a])) return a;
    return -1;
}

} // namespace

Table defaults() {
    Table table;
    for (int a = 0; a < actionCount; a++) table.of[a] = actions[a].usual;
    return table;
}

const char* actionName(Action action) {
    return actions[action].name;
}

bool bindableKey(int scanCode) {
    // A code out of range has an empty name, so this test also covers the range.
    return !keyName(scanCode).empty() && scanCode != Scan::f1 && scanCode != Scan::f11 &&
           scanCode != Scan::f12;
}

bool bindablePadButton(int button) {
    return button >= 0 && button < PadKeys::buttonCount &&
           button != static_cast<int>(PadKeys::Button::start);
}

bool bindKey(Table& table, Action action, int scanCode) {
    if (!bindableKey(scanCode)) return false;
    int other = holder(table, action, [&](const Binding& b) { return b.key == scanCode; });
    // Must come before the overwrite below, or this action's old key is lost. With the defaults,
    // binding Climb to Space (57) first gives Fire Up (72).
    if (other >= 0) table.of[other].key = table.of[action].key;
    table.of[action].key = scanCode;
    return true;
}

bool bindPadButton(Table& table, Action action, int button) {
    if (!bindablePadButton(button)) return false;
    int other = holder(table, action, [&](const Binding& b) { return b.padButton == button; });
    // The button handed over may be noButton: giving Next song the A button from the defaults
    // leaves Fire with none.
    if (other >= 0) table.of[other].padButton = table.of[action].padButton;
    table.of[action].padButton = button;
    return true;
}

std::string_view keyName(int scanCode) {
    // Entries past the end of the initializer list are null, and a string_view must not be built
    // from null.
    return scanCode > 0 && scanCode < Scan::count && keyNames[scanCode] ? keyNames[scanCode] : "";
}

int keyNamed(std::string_view name) {
    // Unnamed codes are skipped, so an empty name gives 0 and not the first code without a name.
    for (int code = 1; code < Scan::count; code++)
        if (keyNames[code] && *keyNames[code] && sameName(keyNames[code], name)) return code;
    return 0;
}

std::string_view padButtonName(int button) {
    return button >= 0 && button < PadKeys::buttonCount ? buttonNames[button] : "";
}

int padButtonNamed(std::string_view name) {
    for (int b = 0; b < PadKeys::buttonCount; b++)
        if (sameName(buttonNames[b], name)) return b;
    return noButton;
}

void use(const Table& table) {
    s.table = table;
}

const Table& inUse() {
    return s.table;
}

void setInPlay(bool on) {
    s.inPlay = on;
}

int actionReading(int scanCode) {
    if (!s.inPlay) return -1;
    for (int a = 0; a < actionCount; a++)
        if (actions[a].scanCode == scanCode) return a;
    return -1;
}

// With Climb bound to W (17), code 72 gives 17 during play and 72 out of play.
int physicalKey(int scanCode) {
    int action = actionReading(scanCode);
    return action < 0 ? scanCode : s.table.of[action].key;
}

KeyText typed(bool boundToPause, KeyText usual) {
    if (!s.inPlay) return usual;
    // Tested before the Escape case, so that Escape still pauses while it is itself bound to
    // pause.
    if (boundToPause) return KeyText::character(KeyCode::escape);
    return usual.is(KeyCode::escape) ? KeyText{} : usual;
}

KeyText typedByKey(int scanCode, KeyText usual) {
    return typed(scanCode > 0 && scanCode == s.table.of[pause].key, usual);
}

// A single slot: a newer press replaces one not yet taken. Pad codes start at 128, above every
// key's code, so the two kinds cannot be confused.
void notePress(int control) {
    if (control > 0) s.lastPress = control;
}

int takePress() {
    int control = s.lastPress;
    s.lastPress = 0;
    return control;
}

} // namespace KeyBindings
