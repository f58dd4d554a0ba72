// Playing the game's own levels or a level pack (flow/packs.h): each keeps its
// own progress, high scores and replays, and a pack's files replace the
// content's while it is in force. Leaving one writes its progress and high
// scores only when they changed since they were read: playing a pack never
// touches the game's own files.
#pragma once

#include <string>

namespace PackChoice {

// At start-up, once the saves of the pack in force are read: what they hold
// now, and whether sound is to be opened when the modules are reloaded. A
// pack's progress beyond its levels (it was updated to fewer) is at its last.
void remember(bool mute);
// Plays the pack ("" for the game's own) from now on: the one left has its
// saves written (when they changed), the pictures and the sounds are
// reloaded, the new one's saves are read and the main menu says so. False
// with why when the pack is not installed; nothing changes then.
bool choose(const std::string& id, std::string& why);
// The pack in force was installed anew: its files are read from their new
// folder.
void reloadInUse();
// The main menu's "Continue Game" item and its line naming the pack in force.
void showInMenu();

} // namespace PackChoice
