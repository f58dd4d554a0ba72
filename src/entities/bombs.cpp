// Bombs.
#include "bombs.h"

#include "bursts.h"
#include "explosions.h"
#include "world/scene.h"

namespace Bombs {

Sprite bombSprite;

void loadGraphics() {
    loadSprite("data/gfx/misc/bomb.bmp", bombSprite);
}
void freeGraphics() {
    freeSprite(bombSprite);
}
void reset() {
    world.bombs.clear();
}

void spawn(int x, int y) {
    if (Bomb* b = world.bombs.spawn()) *b = {double(x), double(y), no};
}

void trigger(Bomb& bomb) {
    bomb.triggered = yes;
    Bursts::spawn(nearest(bomb.x + half(bombSprite.width)),
                  nearest(bomb.y + half(bombSprite.height)));
}

// A triggered bomb becomes an explosion centred on it; one that scrolls past
// untouched just goes.
void update() {
    const Sprite& fire = Explosions::explosionSprite;
    for (int i = 0, n = world.bombs.count; i < n; i++) {
        Bomb& b = world.bombs[i];
        if (b.triggered)
            Explosions::spawn(nearest(b.x + half(bombSprite.width) - half(fire.width)),
                              nearest(b.y + half(bombSprite.height) - half(fire.height)));
        else if (leftBehind(b.x, bombSprite.width))
            b.triggered = yes;
    }
    world.bombs.removeFlagged(&Bomb::triggered);
}

void draw() {
    drawAllKeyed(world.bombs, bombSprite);
}

} // namespace Bombs
