// Waiting out keys from before a screen opened, so that a key still held or
// queued from level play does not act on the menu or score screen after it.
#pragma once

// Returns at once when no key waits in the buffer and none of Up, Right, Left
// and Space is held. Otherwise it empties the buffer, waits until those keys
// are released and then until half a second has passed without a new key.
// A close request ends the wait.
void waitForKeyRelease();
