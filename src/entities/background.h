// The background: one picture blended over the previous frame, drawn twice
// side by side and scrolled by real time.
#pragma once

#include "world/sprite.h"

namespace Background {

extern Sprite backgroundSprite;

void loadGraphics();
void freeGraphics();
void draw();

// Where the first copy starts on the screen, and the scroll as at program start.
double scrollOffset();
void restartScroll();

} // namespace Background
