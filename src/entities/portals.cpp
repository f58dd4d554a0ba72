// Portals.
#include "portals.h"

#include "world/scene.h"

namespace Portals {

void spawn(int x, int y) {
    if (Portal* p = world.portals.spawn()) *p = {double(x), double(y), no};
}

// Once the way is clear (no portal, boss or obstacle left) a new exit stands
// 200 pixels beyond the screen's right edge, so a level can always be left.
void update() {
    if (world.portals.count == 0 && world.bosses.count == 0 && world.obstacles.count == 0)
        spawn(nearest(1000.0 + world.game.cameraX), 120);
    dropLeftBehind(world.portals, picture(Pic::portal).width, &Portal::dead);
}

void draw() {
    drawAllKeyed(world.portals, picture(Pic::portal));
}

} // namespace Portals
