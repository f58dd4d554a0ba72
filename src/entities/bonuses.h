// Bonus items: still pick-ups of fuel, gems, health and missiles.
#pragma once

#include <string_view>

namespace Bonuses {

// The type named exactly "ENERGY", "GEM", "HEALTH" or "MISSILE"; 0 for any other name.
int typeOf(std::string_view typeName);
// The name of type 1 to 4 ("ENERGY" ...); "" for any other.
const char* typeName(int type);

// A typeName that names no type is ignored.
void spawn(int x, int y, std::string_view typeName);
void update();
void draw();

} // namespace Bonuses
