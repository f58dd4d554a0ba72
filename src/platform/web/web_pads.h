// The browser backend's game pads: every pad the page's gamepad interface
// shows with the standard layout, reported to the input layer as its pads.
#pragma once

namespace WebPads {

// Reads the pads' buttons and sticks, and turns what changed since the last
// reading into the input layer's pad events. A pad unplugged lets go of everything.
void sample();

} // namespace WebPads
