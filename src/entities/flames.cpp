// Flames. The fuel they burn is taken by the ship's own update.
#include "flames.h"

#include "world/scene.h"

namespace Flames {

Sprite flameSprite;

void loadGraphics() {
    loadSprite("data/gfx/misc/flame.bmp", flameSprite);
}
void freeGraphics() {
    freeSprite(flameSprite);
}
void reset() {
    world.flames.clear();
}

void spawn(int x, int y) {
    if (Flame* f = world.flames.spawn()) *f = {double(x), double(y), no};
}

void update() {
    dropLeftBehind(world.flames, flameSprite.width, &Flame::dead);
}

void draw() {
    drawAllKeyed(world.flames, flameSprite);
}

} // namespace Flames
