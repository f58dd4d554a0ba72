// Flames. The fuel they burn is taken by the ship's own update.
#include "flames.h"

#include "world/scene.h"

namespace Flames {

void spawn(int x, int y) {
    if (Flame* f = world.flames.spawn()) *f = {double(x), double(y), no};
}

void update() {
    dropLeftBehind(world.flames, picture(Pic::flame).width, &Flame::dead);
}

void draw() {
    drawAllKeyed(world.flames, picture(Pic::flame));
}

} // namespace Flames
