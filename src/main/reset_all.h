// Every module's state back to how the program starts it, in one list.
#pragma once

// For what plays many runs in one process (the tests, each tool's start): the
// folders (saving on), the save folder's lock let go, the settings' defaults
// (applied: the volumes, the display, the readout, the key bindings), no
// pictures, the machine's best drawing, the plain frame, the background's
// scroll, a fresh world without the messages' texts, a fresh progress kept by
// nothing, an empty high-score table, and the sound without effects or
// playlist. The backend's own state is the backend's to reset
// (Headless::reset, Silent::reset).
void resetAll();
