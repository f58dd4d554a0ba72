// The game's presentation for a player: the levels' own backgrounds and the
// status readout. Off unless the game itself turns it on at start-up, so the
// tools, the replays they verify and the tests see the plain frame.
#pragma once

namespace Presentation {

inline bool on = false;
// The player's choice: explosions and the level end's fade drawn softly, with
// lower contrast and no sudden change over much of the screen. Off, the
// frames are drawn as ever.
inline bool reduceFlashing = false;

} // namespace Presentation
