// Aliens.
#include "aliens.h"

#include "bombs.h"
#include "bonuses.h"
#include "missiles.h"
#include "world/scene.h"

namespace Aliens {

Sprite alienSprite;

namespace {

// A bomb an alien touches goes off in this same frame: the bombs update next.
void touchBombs(const Alien& a) {
    for (Bomb& b : world.bombs)
        if (touching(alienSprite, a.x, a.y, Bombs::bombSprite, b.x, b.y)) Bombs::trigger(b);
}

// Towards the ship's left edge; level with it, the speed is 0 and no missile leaves.
void fire(const Alien& a) {
    if (a.x - world.game.cameraX >= 800 || world.game.frameCount % 12 != 0) return;
    double toShip = world.player.x - a.x;
    int dir = toShip > 0 ? 1 : toShip < 0 ? -1 : 0;
    double startX = a.x + (dir == 1 ? alienSprite.width : 0) + 6 * dir;
    Missiles::spawn(nearest(startX), nearest(a.y + half(alienSprite.height)), 6.0 * dir);
}

} // namespace

void loadGraphics() {
    loadSprite("data/gfx/misc/alien.bmp", alienSprite);
}
void freeGraphics() {
    freeSprite(alienSprite);
}
void reset() {
    world.aliens.clear();
}

void spawn(int x, int y) {
    if (Alien* a = world.aliens.spawn()) *a = {2.0, double(x), double(y), no};
}

void update() {
    for (int i = 0, n = world.aliens.count; i < n; i++) {
        Alien& a = world.aliens[i];
        a.y += a.vy;
        bounceOffEdges(a.y, a.vy, alienSprite.height);
        touchBombs(a);
        fire(a);
        if (leftBehind(a.x, alienSprite.width)) a.dead = yes;
        if (a.dead) Bonuses::spawn(nearest(a.x), nearest(a.y), "GEM");
    }
    world.aliens.removeFlagged(&Alien::dead);
}

void draw() {
    drawAllKeyed(world.aliens, alienSprite);
}

} // namespace Aliens
