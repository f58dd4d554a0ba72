// Level play: one level from its file to its outcome, in frames of 25 ms.
#pragma once

// A practice leaves the progress and the high scores as they were.
void playLevel(bool practice = false);
