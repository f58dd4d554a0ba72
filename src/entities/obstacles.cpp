// Obstacles.
#include "obstacles.h"

#include "gfx/blits.h"
#include "world/scene.h"

namespace Obstacles {

int findPicture(std::string_view name) {
    int found = 0;
    // The search starts at 1 because 0 means no match, and runs to the end so that a later
    // duplicate replaces an earlier one.
    for (int i = 1; i <= Pictures::obstacleCount; i++)
        if (Pictures::obstacleNames[i] == name) found = i;
    return found;
}

void spawn(int x, int y, std::string_view name) {
    // This test comes first because the result of the pool's spawn is dereferenced below without a
    // check.
    if (world.obstacles.full()) return;
    int picture = findPicture(name);
    if (picture == 0) return;
    *world.obstacles.spawn() = {picture, no, 0.0, double(x), double(y), no};
}

// Knocked loose, an obstacle falls until it drops below the screen.
void update() {
    for (Obstacle& o : world.obstacles) {
        if (o.falling) {
            // Speed grows before it is applied: after 10 updates an obstacle has fallen 0.4 x (1 +
            // ... + 10) = 22 pixels.
            o.vy += 0.4;
            o.y += o.vy;
        }
        if (o.y > 479.0 || leftBehindBy(o.x, [&] { return obstaclePicture(o.picture).width; }))
            o.dead = yes;
    }
    world.obstacles.removeFlagged(&Obstacle::dead);
}

void draw() {
    for (const Obstacle& o : world.obstacles)
        drawKeyed(Platform::screen(), obstaclePicture(o.picture), screenX(o.x),
                  static_cast<float>(o.y));
}

} // namespace Obstacles
