// Bosses: big gunners with hit points that bounce, park in front of the ship,
// fire every 8th frame and burst into a spiral of gems.
#pragma once

#include "world/sprite.h"

namespace Bosses {

extern Sprite bossSprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y, int health);
void update();
void draw();

} // namespace Bosses
