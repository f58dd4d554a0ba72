// The SDL backend's game pads: every game controller plugged in, at start or
// later, read through the pad's key mapping.
#pragma once

#include "platform/key_queue.h"

#include <SDL2/SDL.h>

namespace SdlPads {

// Without the controller subsystem the game simply has no pads.
void open();
void close();
// Takes the pad events among SDL's events; false for every other event.
bool handle(const SDL_Event& e, KeyQueue& buffer);
// Whether a key is held on any pad, or was pressed on one since the last ask.
bool held(int scanCode);

} // namespace SdlPads
