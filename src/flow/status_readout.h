// The status readout over level play: the level, the score carried into it,
// the assists while any is on, a label under each of the four status bars, and
// the race's clock and splits (race.h), drawn over the finished frame with the
// race's ghost under them. A
// part of the presentation (world/presentation.h), and the player can switch
// it off (the ghost stays); the plain frame of the tools and tests never shows it.
#pragma once

namespace StatusReadout {

// The player's setting: on unless switched off in the options.
extern bool enabled;

// Over the frame drawn so far, before it is shown; only the ghost when it is off.
void draw();
// Level play's frame: the screen locked, every module drawn, the readout and
// the visual cues over them, the screen shown.
void drawPlayFrame();

} // namespace StatusReadout
