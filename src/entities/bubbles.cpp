// Bubbles.
#include "bubbles.h"

#include "world/scene.h"

namespace Bubbles {

namespace {

// The obstacles stay put while the bubbles move, so their places are found once
// (for the thread's world).
thread_local constinit Placed obstaclePlaces[decltype(World::obstacles)::capacity];

void placeObstacles() {
    for (int i = 0; i < world.obstacles.count; i++) {
        const Obstacle& o = world.obstacles[i];
        obstaclePlaces[i] = placed(obstaclePicture(o.picture), o.x, o.y);
    }
}

// A bubble that touches an obstacle stops dead and is never tested again.
void stick(Bubble& b) {
    if (b.vx == 0) return;
    Placed bubble = placed(picture(Pic::bubble), b.x, b.y);
    for (int i = 0; i < world.obstacles.count; i++) {
        if (touching(bubble, obstaclePlaces[i])) {
            b.vx = 0;
            b.vy = 0;
            return;
        }
    }
}

} // namespace

void reset() {
    world.bubbles.clear();
}

// The three random numbers are drawn in this order: r1 for vx, then r2 and r3 for vy.
void spawn(int x, int y) {
    Bubble* b = world.bubbles.spawn();
    if (!b) return;
    double vx = -nextRandom(world.random) * 2.0;
    double r2 = nextRandom(world.random);
    double r3 = nextRandom(world.random);
    *b = {vx, (r2 - r3) * 2.0, double(x), double(y), no};
}

// Touching the ship hurts it but leaves the bubble as it is.
void update() {
    const Sprite& bubble = picture(Pic::bubble);
    const Sprite& ship = picture(Pic::player);
    placeObstacles();
    for (int i = 0, n = world.bubbles.count; i < n; i++) {
        Bubble& b = world.bubbles[i];
        b.x += b.vx;
        b.y += b.vy;
        bounceOffEdges(b.y, b.vy, bubble.height);
        stick(b);
        if (touching(bubble, b.x, b.y, ship, world.player.x, world.player.y))
            world.player.hitFlag = yes;
        if (leftBehind(b.x, bubble.width)) b.popped = yes;
    }
    world.bubbles.removeFlagged(&Bubble::popped);
}

void draw() {
    drawAllKeyed(world.bubbles, picture(Pic::bubble));
}

} // namespace Bubbles
