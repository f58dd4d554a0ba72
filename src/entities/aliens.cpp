// Aliens.
#include "aliens.h"

#include "bombs.h"
#include "bonuses.h"
#include "missiles.h"
#include "world/scene.h"

namespace Aliens {

namespace {

// A bomb an alien touches goes off in this same frame: the bombs update next.
void touchBombs(const Alien& a) {
    for (Bomb& b : world.bombs)
        if (touching(picture(Pic::alien), a.x, a.y, picture(Pic::bomb), b.x, b.y))
            Bombs::trigger(b);
}

// Towards the ship's left edge; level with it, the speed is 0 and no missile leaves.
void fire(const Alien& a) {
    if (a.x - world.game.cameraX >= 800 || world.game.frameCount % 12 != 0) return;
    double toShip = world.player.x - a.x;
    int dir = toShip > 0 ? 1 : toShip < 0 ? -1 : 0;
    const Sprite& alien = picture(Pic::alien);
    double startX = a.x + (dir == 1 ? alien.width : 0) + 6 * dir;
    Missiles::spawn(nearest(startX), nearest(a.y + half(alien.height)), 6.0 * dir);
}

} // namespace

void spawn(int x, int y) {
    if (Alien* a = world.aliens.spawn()) *a = {2.0, double(x), double(y), no};
}

void update() {
    const Sprite& alien = picture(Pic::alien);
    for (int i = 0, n = world.aliens.count; i < n; i++) {
        Alien& a = world.aliens[i];
        a.y += a.vy;
        bounceOffEdges(a.y, a.vy, alien.height);
        touchBombs(a);
        fire(a);
        if (leftBehind(a.x, alien.width)) a.dead = yes;
        if (a.dead) Bonuses::spawn(nearest(a.x), nearest(a.y), "GEM");
    }
    world.aliens.removeFlagged(&Alien::dead);
}

void draw() {
    drawAllKeyed(world.aliens, picture(Pic::alien));
}

} // namespace Aliens
