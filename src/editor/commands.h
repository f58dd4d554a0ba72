// The editor's commands: one table of them, with the keys and pad buttons that
// give each, its words for the help screen and the menu, and whether the menu
// lists it. The keys, the pad and the menu (which the mouse reaches too) each
// give every command.
#pragma once

#include "platform/keys.h"

#include <span>

namespace EditorCommands {

enum class Command {
    none,
    left,
    right,
    up,
    down,
    pageBack,
    pageOn,
    levelStart,
    levelEnd,
    nextKind,
    previousKind,
    chooseKind,
    nextVariant,
    previousVariant,
    chooseVariant,
    place,
    remove,
    grab,
    duplicate,
    editThing,
    background,
    undo,
    redo,
    save,
    play,
    prove,
    findings,
    stepSize,
    exportFile,
    importFile,
    menu,
    help,
    leave
};

// A key as it comes from the key buffer, and the modifiers it needs: Shift
// and Ctrl must be held as given (any for the arrows, whose steps they change).
struct Chord {
    KeyText key;
    unsigned modifiers = 0;
    bool anyModifiers = false;
};

struct CommandRow {
    Command command;
    const char* keys; // as the help screen and the README name them
    const char* pad;  // the pad's button, or ""
    const char* does; // "" for a command told with the one before
    bool inMenu;
    Chord chords[3];
};

std::span<const CommandRow> commands();
// The command a key typed with these modifiers gives; none for any other key.
Command commandOf(const KeyText& key, unsigned modifiers);

} // namespace EditorCommands
