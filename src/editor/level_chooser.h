// The editor from the main menu (F2): a level to edit chosen from the player's
// own levels and the data folder's, or a new one, or one brought in from the
// player's machine in the browser; the editor on it until the player leaves,
// then the choice again, until Escape.
#pragma once

namespace LevelChooser {

void run();

} // namespace LevelChooser
