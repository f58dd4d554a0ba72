// What start-up checks in the working directory before it loads anything.
#pragma once

// One line on stderr naming the content folders that are not there; the game
// goes on without what they hold, as it does without any one file.
void reportMissingContent();
// Removes the temporary files of the progress and the high scores that a run
// killed while saving left behind; a copy of the game still running keeps its own.
void removeStaleSaves();
