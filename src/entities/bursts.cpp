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

namespace {

struct Direction {
    double cos, sin;
};

// The dots' directions at the angles the stepping loop reaches, worked out once.
struct Directions {
    Direction of[32];
    int count = 0;
};

const Directions& directions() {
    static const Directions table = [] {
        Directions t;
        for (double a = 0; a <= 6.283185307179586 && t.count < 32; a += 0.2617993877991494)
            t.of[t.count++] = {std::cos(a), std::sin(a)};
        return t;
    }();
    return table;
}

} // namespace

// 25 dots 15 degrees apart, the last on top of the first.
void draw() {
    const Directions& dots = directions();
    for (const Burst& b : world.bursts) {
        for (int i = 0; i < dots.count; i++) {
            const Direction& d = dots.of[i];
            double x = b.x + b.radius * d.cos - world.game.cameraX;
            double y = b.y + b.radius * d.sin;
            fillCircle(Platform::screen(), static_cast<float>(x), static_cast<float>(y), 2,
                       opaqueBlack);
        }
    }
}

} // namespace Bursts
