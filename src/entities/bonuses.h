// Bonus items: still pick-ups of fuel, gems, health and missiles.
#pragma once

#include "world/sprite.h"
#include "world/world.h"

#include <string_view>

namespace Bonuses {

enum BonusType { energy = 1, gem = 2, healthPack = 3, missilePack = 4 };

// Indexed by type, 1 to 4.
extern Sprite bonusSprites[5];

const Sprite& pictureOf(const Bonus& bonus);
// The type named exactly "ENERGY", "GEM", "HEALTH" or "MISSILE"; 0 for any other name.
int typeOf(std::string_view typeName);

void loadGraphics();
void freeGraphics();
void reset();
// A typeName that names no type is ignored.
void spawn(int x, int y, std::string_view typeName);
void update();
void draw();

} // namespace Bonuses
