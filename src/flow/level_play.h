// Level play: one level from its file to its outcome, in frames of 25 ms.
#pragma once

// A practice leaves the progress and the high scores as they were.
void playLevel(bool practice = false);

// Plays the level loaded in the world, as it stands, as a trial: no replay is
// kept and the progress and the high scores stay as they were; Escape ends it
// at once. The editor's play from the cursor.
void playTrial();
