// Bursts.
#include "bursts.h"

#include "audio/sound.h"
#include "world/scene.h"

#include <cmath>

namespace Bursts {

void reset() {
    world.bursts.clear();
}

void spawn(int x, int y) {
    Burst* b = world.bursts.spawn();
    if (!b) return;
    *b = {0.0, 100, double(x), double(y), no};
    Sound::playEffect(Sound::hitSample, x);
}

void update() {
    for (Burst& b : world.bursts) {
        b.radius += 2.0;
        if (--b.life <= 0) b.dead = yes;
    }
    world.bursts.removeFlagged(&Burst::dead);
}

// 25 dots 15 degrees apart, the last on top of the first.
void draw() {
    for (const Burst& b : world.bursts) {
        for (double a = 0; a <= 6.283185307179586; a += 0.2617993877991494) {
            double x = b.x + b.radius * std::cos(a) - world.game.cameraX;
            double y = b.y + b.radius * std::sin(a);
            fillCircle(Platform::screen(), static_cast<float>(x), static_cast<float>(y), 2,
                       opaqueBlack);
        }
    }
}

} // namespace Bursts
