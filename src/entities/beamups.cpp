// Beam-ups. Their lift is applied by the ship's own update.
#include "beamups.h"

#include "world/scene.h"

namespace Beamups {

void spawn(int x, int y) {
    if (Beamup* b = world.beamups.spawn()) *b = {double(x), double(y), no};
}

void update() {
    dropLeftBehind(world.beamups, picture(Pic::beamup).width, &Beamup::dead);
}

void draw() {
    drawAllKeyed(world.beamups, picture(Pic::beamup));
}

} // namespace Beamups
