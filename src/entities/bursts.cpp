// Bursts.
#include "bursts.h"

#include "audio/sound.h"
#include "gfx/shapes.h"
#include "world/scene.h"

namespace Bursts {

// The C library's cosine and sine at the angles the stepping reaches, written
// out so that every build draws the dots alike.
const Direction directions[dotCount] = {{0x1p+0, 0x0p+0},
                                        {0x1.ee8dd4748bf15p-1, 0x1.0907dc193069p-2},
                                        {0x1.bb67ae8584cabp-1, 0x1.fffffffffffffp-2},
                                        {0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1},
                                        {0x1.0000000000001p-1, 0x1.bb67ae8584caap-1},
                                        {0x1.0907dc1930694p-2, 0x1.ee8dd4748bf14p-1},
                                        {0x1.469898cc51702p-52, 0x1p+0},
                                        {-0x1.0907dc193068ap-2, 0x1.ee8dd4748bf16p-1},
                                        {-0x1.ffffffffffffcp-2, 0x1.bb67ae8584cabp-1},
                                        {-0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
                                        {-0x1.bb67ae8584cabp-1, 0x1.fffffffffffffp-2},
                                        {-0x1.ee8dd4748bf15p-1, 0x1.0907dc193068dp-2},
                                        {-0x1p+0, -0x1.72cece675d1fdp-52},
                                        {-0x1.ee8dd4748bf14p-1, -0x1.0907dc1930698p-2},
                                        {-0x1.bb67ae8584ca8p-1, -0x1.0000000000005p-1},
                                        {-0x1.6a09e667f3bc8p-1, -0x1.6a09e667f3bd1p-1},
                                        {-0x1.ffffffffffff9p-2, -0x1.bb67ae8584cacp-1},
                                        {-0x1.0907dc193068ep-2, -0x1.ee8dd4748bf15p-1},
                                        {-0x1.a79394c9e8a0ap-53, -0x1p+0},
                                        {0x1.0907dc1930688p-2, -0x1.ee8dd4748bf16p-1},
                                        {0x1.ffffffffffff4p-2, -0x1.bb67ae8584caep-1},
                                        {0x1.6a09e667f3bc6p-1, -0x1.6a09e667f3bd4p-1},
                                        {0x1.bb67ae8584ca4p-1, -0x1.000000000000bp-1},
                                        {0x1.ee8dd4748bf11p-1, -0x1.0907dc19306aep-2},
                                        {0x1p+0, -0x1.234c4c6628b81p-49}};

// A full pool gives no record, and then there is no sound either. The burst starts with radius 0
// and 100 updates to live.
void spawn(int x, int y) {
    Burst* b = world.bursts.spawn();
    if (!b) return;
    *b = {0.0, 100, double(x), double(y), no};
    Sound::playEffect(Sound::hit, x);
}

// Radius and life move in step: after n updates the radius is 2n and the life 100 - n. A burst is
// drawn at radius 198 at most, since the hundredth update brings its life to 0 and removes it.
void update() {
    for (Burst& b : world.bursts) {
        b.radius += 2.0;
        if (--b.life <= 0) b.dead = yes;
    }
    // Finished bursts are only flagged in the loop and removed here, so the pool does not change
    // while it is being walked.
    world.bursts.removeFlagged(&Burst::dead);
}

// No dot has a record of its own: each place is worked out from centre, radius and direction. Only
// x is shifted by the camera. With a burst at (500, 240), radius 20 and the camera at 100, the
// first dot lies at (420, 240) and the seventh, at 90 degrees, at (400, 260).
void draw() {
    Image& screen = Platform::screen();
    for (const Burst& b : world.bursts) {
        for (const Direction& d : directions) {
            double x = b.x + b.radius * d.cos - world.game.cameraX;
            double y = b.y + b.radius * d.sin;
            fillCircle(screen, static_cast<float>(x), static_cast<float>(y), 2, opaqueBlack);
        }
    }
}

} // namespace Bursts
