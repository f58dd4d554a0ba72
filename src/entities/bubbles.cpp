// Bubbles.
#include "bubbles.h"

#include "world/box_grid.h"
#include "world/scene.h"

#include <algorithm>
#include <cstdint>

namespace Bubbles {

namespace {

// The obstacles stay put while the bubbles move, so the places of those within
// reach of a moving bubble are found once, and listed by the columns where a
// bubble at that x may touch them (scratch space of the thread's world, as the
// world is the thread's).
constexpr int obstacleCapacity = decltype(World::obstacles)::capacity;

// An obstacle within reach, and where a bubble's place (its top left corner)
// must lie for their rectangles to overlap: from left to right, top to bottom.
struct Near {
    Placed place;
    int64_t left, right, top, bottom;
};

thread_local constinit Near near[obstacleCapacity]{};
thread_local constinit int nearCount = 0;
thread_local constinit ColumnGrid<obstacleCapacity> reach{};

// Listing the obstacles by columns pays only when many bubbles look among them;
// otherwise a bubble looks at every one near.
constexpr int movingWorthListing = 8;
thread_local constinit bool listed = false;

// How many bubbles move, and where they will be tested along x once the
// update has moved them, from the leftmost to the rightmost.
struct Moving {
    int count;
    int64_t left, right;
};

Moving moving() {
    Moving m{0, INT64_MAX, INT64_MIN};
    for (const Bubble& b : world.bubbles) {
        if (b.vx == 0) continue;
        int64_t x = nearest(b.x + b.vx);
        m.count++;
        m.left = std::min(m.left, x);
        m.right = std::max(m.right, x);
    }
    return m;
}

// A bubble touches an obstacle only if their rectangles overlap, which needs
// its x between the obstacle's x - bubble width and its x + its width (and
// the same for y); an empty picture touches nothing.
void placeObstacles(const Moving& m, const Sprite& bubble) {
    listed = m.count >= movingWorthListing;
    nearCount = 0;
    reach.clear();
    for (int i = 0; i < world.obstacles.count; i++) {
        const Obstacle& o = world.obstacles[i];
        Placed p = placed(obstaclePicture(o.picture), o.x, o.y);
        int64_t left = int64_t{p.x} - bubble.width + 1, right = int64_t{p.x} + p.picture->width - 1;
        if (right < m.left || left > m.right || p.picture->empty()) continue;
        near[nearCount++] = {p, left, right, int64_t{p.y} - bubble.height + 1,
                             int64_t{p.y} + p.picture->height - 1};
        if (listed) reach.add(left, right);
    }
}

bool touches(const Placed& bubble, const Near& o) {
    return bubble.x >= o.left && bubble.x <= o.right && bubble.y >= o.top && bubble.y <= o.bottom &&
           pixelCollide(*bubble.picture, bubble.x, bubble.y, o.place.picture, o.place.x,
                        o.place.y) != 0;
}

// A bubble that touches an obstacle stops dead and is never tested again.
void stick(Bubble& b, const Sprite& picture) {
    if (b.vx == 0 || picture.empty()) return;
    Placed bubble = placed(picture, b.x, b.y);
    bool touching = false;
    auto test = [&](int i) { touching = touching || touches(bubble, near[i]); };
    if (listed)
        reach.forEachCandidate(bubble.x, test);
    else
        for (int i = 0; i < nearCount; i++) test(i);
    if (touching) {
        b.vx = 0;
        b.vy = 0;
    }
}

} // namespace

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
    if (Moving m = moving(); m.count > 0) placeObstacles(m, bubble);
    // Nothing here moves the ship; most bubbles are clearly ahead of it.
    const ContactsWith shipHere(ship, world.player.x, world.player.y);
    for (int i = 0, n = world.bubbles.count; i < n; i++) {
        Bubble& b = world.bubbles[i];
        b.x += b.vx;
        b.y += b.vy;
        bounceOffEdges(b.y, b.vy, bubble.height);
        stick(b, bubble);
        if (shipHere.touches(bubble, b.x, b.y)) world.player.hitFlag = yes;
        if (leftBehind(b.x, bubble.width)) b.popped = yes;
    }
    world.bubbles.removeFlagged(&Bubble::popped);
}

void draw() {
    drawAllKeyed(world.bubbles, picture(Pic::bubble));
}

} // namespace Bubbles
