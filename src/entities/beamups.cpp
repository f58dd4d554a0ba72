// Beam-ups. Their lift is applied by the ship's own update.
#include "beamups.h"

#include "world/scene.h"

namespace Beamups {

Sprite beamupSprite;

void loadGraphics() {
    loadSprite("data/gfx/misc/beamup.bmp", beamupSprite);
}
void freeGraphics() {
    freeSprite(beamupSprite);
}
void reset() {
    world.beamups.clear();
}

void spawn(int x, int y) {
    if (Beamup* b = world.beamups.spawn()) *b = {double(x), double(y), no};
}

void update() {
    dropLeftBehind(world.beamups, beamupSprite.width, &Beamup::dead);
}

void draw() {
    drawAllKeyed(world.beamups, beamupSprite);
}

} // namespace Beamups
