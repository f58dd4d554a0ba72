// The browser backend's game pads: every pad the page's gamepad interface
// shows with the standard layout, read through the pad's key mapping.
#pragma once

#include "platform/key_queue.h"

namespace WebPads {

// Reads the pads' buttons and sticks, and turns what changed since the last
// reading into the pad's keys. A pad unplugged lets go of everything.
void sample(KeyQueue& buffer);
// Whether a key is held on any pad, or was pressed on one since the last ask.
bool held(int scanCode);

} // namespace WebPads
