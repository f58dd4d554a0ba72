// The level packs' screen (F3 from the main menu, and an item of the help
// screen there): the game's own levels and every installed pack, each with its
// author, its levels and how far the player got. Enter plays the one
// highlighted from then on and shows its levels, each with the player's best
// (gems + health) and time, where Enter practises a level already reached.
// Delete removes a pack after asking. A .zyp file handed to the game (dropped
// on its window, added on its page, opened from a file manager) is checked
// and installed.
#pragma once

#include "world/sprite.h"

#include <string>

namespace PacksScreen {

// Until Escape; a pack file given is installed first.
void run(const Sprite& backdrop, const std::string& handedFile = "");

} // namespace PacksScreen
