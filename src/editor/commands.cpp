// The editor's commands.
#include "commands.h"

#include "platform/pad_keys.h"

namespace EditorCommands {

namespace {

// Turns a key from the key buffer and the modifiers held with it into an editor command by looking
// it up in one constant table. The small makers below build the table's chords from scan codes,
// characters and pad buttons. commandOf folds a letter's case, then walks the rows in order and
// takes the first chord that matches, while commands hands the same rows out for the menu and the
// help screen. The table is constant, so the calls may come in any order.
constexpr unsigned shift = Modifier::shift, ctrl = Modifier::ctrl;

KeyText ext(int scanCode) {
    return KeyText::extended(scanCode);
}
KeyText ch(char c) {
    return KeyText::character(static_cast<unsigned char>(c));
}
KeyText pad(PadKeys::Button b) {
    return PadKeys::buttonText(b);
}
// The 0 is not looked at: the flag after it makes matches take the key with whatever is held, and
// the editor's moveCursor reads Shift and Alt as the step's size.
Chord arrow(int scanCode) {
    return {ext(scanCode), 0, true};
}
// What is given as more must be held besides Ctrl, so Ctrl+Z and Ctrl+Shift+Z can be two rows.
Chord ctrlKey(char letter, unsigned more = 0) {
    return {ext(Scan::letter(letter)), ctrl | more};
}

using B = PadKeys::Button;
using C = Command;

// clang-format off
const CommandRow rows[] = {
    {C::left, "Arrows", "D-pad, stick", "move the cursor 8 px (Shift 64, Alt 1)", false, {arrow(Scan::left)}},
    {C::right, "", "", "", false, {arrow(Scan::right)}},
    {C::up, "", "", "", false, {arrow(Scan::up)}},
    {C::down, "", "", "", false, {arrow(Scan::down)}},
    {C::pageBack, "Page Up", "", "a screen back", true, {{ext(Scan::pageUp)}}},
    {C::pageOn, "Page Down", "", "a screen on", true, {{ext(Scan::pageDown)}}},
    {C::levelStart, "Home", "", "to the level's start", true, {{ext(Scan::home)}}},
    {C::levelEnd, "End", "", "to the level's end", true, {{ext(Scan::end)}}},
    {C::nextKind, "Tab", "RB", "the next kind in hand", false, {{ext(Scan::tab)}, {pad(B::rightShoulder)}}},
    {C::previousKind, "Shift+Tab", "LB", "the kind before", false, {{ext(Scan::tab), shift}, {pad(B::leftShoulder)}}},
    {C::chooseKind, "K", "", "choose the kind in hand from a list", true, {{ch('k')}}},
    {C::nextVariant, "]", "", "the next picture, type or health for it", false, {{ch(']')}}},
    {C::previousVariant, "[", "", "the picture, type or health before", false, {{ch('[')}}},
    {C::chooseVariant, "T", "", "choose its picture, type, health or text", true, {{ch('t')}}},
    {C::place, "Enter, Space", "A", "place it at the cursor", true, {{ch(KeyCode::enter)}, {ch(' ')}}},
    {C::remove, "Delete, Backspace", "X", "delete the topmost thing under the cursor", true, {{ext(Scan::del)}, {ch(KeyCode::backspace)}, {pad(B::west)}}},
    {C::grab, "M", "Y", "move that thing: pick it up, put it down", true, {{ch('m')}, {pad(B::north)}}},
    {C::duplicate, "D", "", "duplicate it: a copy to put down", true, {{ch('d')}}},
    {C::editThing, "E", "", "change its picture, type, health or text", true, {{ch('e')}}},
    {C::background, "B", "", "choose the level's background", true, {{ch('b')}}},
    {C::undo, "Ctrl+Z", "", "undo", true, {ctrlKey('Z')}},
    {C::redo, "Ctrl+Y, Ctrl+Shift+Z", "", "redo", true, {ctrlKey('Y'), ctrlKey('Z', shift)}},
    {C::save, "Ctrl+S", "", "save", true, {ctrlKey('S')}},
    {C::play, "F5", "", "play from the cursor", true, {{ext(Scan::functionKey(5))}}},
    {C::prove, "P", "", "prove: the autopilot finds a way (again: stop)", true, {{ch('p')}}},
    {C::findings, "L", "", "the linter's findings; Enter goes to one", true, {{ch('l')}}},
    {C::stepSize, "S", "", "the cursor's step: 8, 64 or 1 px", true, {{ch('s')}}},
    {C::exportFile, "", "", "export the level (a download)", true, {}},
    {C::importFile, "", "", "import a level file", true, {}},
    {C::menu, "F10", "Back", "the menu of every command", false, {{ext(Scan::functionKey(10))}, {pad(B::back)}}},
    {C::help, "F1", "", "the list of every key", true, {{ext(Scan::f1)}}},
    {C::leave, "Escape", "B, Start", "leave (asks when unsaved)", true, {{ch(KeyCode::escape)}}},
};
// clang-format on

bool same(const KeyText& a, const KeyText& b) {
    // Both bytes are compared whatever the length, so the second must agree for keys of one byte
    // too.
    return a.length == b.length && a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1];
}

// Alt changes a step, never a command.
bool matches(const Chord& c, const KeyText& key, unsigned modifiers) {
    // Rows with fewer than three chords end in empty ones. Without the first test an empty key
    // would equal the free place in the first row and move the cursor left.
    if (c.key.empty() || !same(c.key, key)) return false;
    // Shift and Ctrl must be exactly as the chord has them: Tab with Shift held fails nextKind,
    // which needs 0, and goes on to previousKind.
    return c.anyModifiers || (modifiers & (shift | ctrl)) == c.modifiers;
}

} // namespace

std::span<const CommandRow> commands() {
    return rows;
}

// A letter is the same command in either case.
Command commandOf(const KeyText& key, unsigned modifiers) {
    KeyText k = key;
    bool letter = k.length == 1 && k.bytes[0] >= 'A' && k.bytes[0] <= 'Z';
    if (letter) k.bytes[0] = static_cast<unsigned char>(k.bytes[0] - 'A' + 'a');
    // For a letter Shift only made the case, so it is dropped: K with Shift becomes k with none
    // and finds chooseKind. Ctrl stays and still counts.
    if (letter || (k.length == 1 && k.bytes[0] >= 'a' && k.bytes[0] <= 'z')) modifiers &= ~shift;
    // The first match wins, so a chord repeated in a later row would never be reached.
    for (const CommandRow& r : rows)
        for (const Chord& c : r.chords)
            if (matches(c, k, modifiers)) return r.command;
    return Command::none;
}

} // namespace EditorCommands
