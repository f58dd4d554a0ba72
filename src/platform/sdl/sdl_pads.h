// The SDL backend's game pads: every game controller plugged in, at start or
// later, reported to the input layer as its pads 0 to 3.
#pragma once

#include <SDL2/SDL.h>

namespace SdlPads {

// Without the controller subsystem the game simply has no pads.
void open();
void close();
// Takes the pad events among SDL's events; false for every other event.
bool handle(const SDL_Event& e);

} // namespace SdlPads
