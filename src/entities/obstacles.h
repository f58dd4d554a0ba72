// Obstacles: still pictures, named in the obstacle list, that the ship must not
// touch; an explosion knocks them loose and they fall out of the level.
#pragma once

#include <string_view>

namespace Obstacles {

// The entry of the obstacle list whose name is exactly name, the last one if
// several; 0 for none.
int findPicture(std::string_view name);

void spawn(int x, int y, std::string_view name);
void update();
void draw();

} // namespace Obstacles
