// Bubble makers: fixed vents that release a bubble every 32nd frame.
#pragma once

#include "world/sprite.h"

namespace BubbleMakers {

extern Sprite bubbleMakerSprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y);
void update();
void draw();

} // namespace BubbleMakers
