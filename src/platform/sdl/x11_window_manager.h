// Whether a window manager looks after the SDL window: without one (a bare X
// server) nobody answers SDL's fullscreen request, and the game moves and sizes
// the window itself.
#pragma once

#include <SDL2/SDL.h>

// True also on displays other than X (Wayland always has its compositor) and
// when the game is built without X's library.
bool windowManagerRuns(SDL_Window* window);
