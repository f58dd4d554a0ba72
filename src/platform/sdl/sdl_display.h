// The SDL backend's window and how it shows the screen: fullscreen, the
// picture's place and scaling, and the present path (SDL's renderer on the
// graphics card, or our own scaling into the window's pixels).
#pragma once

#include "gfx/image.h"
#include "platform/platform.h"

#include <SDL2/SDL.h>

namespace SdlDisplay {

// The window with the options' present path, fullscreen if asked; null (SDL's
// error set) when it cannot be made.
SDL_Window* open(const Platform::Display& options);
void close();

// Puts the screen in the window.
void show(const Image& screen);

// The screen's pixel under a point of the window (in the window's own units,
// as its mouse events give them); false beside the picture.
bool screenPixel(int windowX, int windowY, int& x, int& y);

void set(const Platform::Display& options);
Platform::Display current();
void toggleFullscreen();

} // namespace SdlDisplay
