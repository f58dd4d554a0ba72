// Visual cues: for a player who cannot hear the effects, each effect heard in
// play (a pick-up, an explosion, a missile fired, a hit) shows a small badge
// of its own by the ship for a second, told apart by its sign as much as by
// its colour. A part of the presentation, off unless the player switches it on.
#pragma once

namespace VisualCues {

extern bool enabled;
constexpr int shownFrames = 40; // a second of play

// Over the finished frame, before it is shown; nothing while off.
void draw();

} // namespace VisualCues
