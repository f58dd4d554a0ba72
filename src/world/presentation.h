// The game's presentation for a player: the levels' own backgrounds and the
// status readout. Off unless the game itself turns it on at start-up, so the
// tools, the replays they verify and the tests see the plain frame.
#pragma once

namespace Presentation {

inline bool on = false;

} // namespace Presentation
