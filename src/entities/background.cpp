// The background.
#include "background.h"

#include "world/scene.h"

namespace Background {

// The first frame after a pause jumps by the time the pause took.
Scroll scroll;

void draw() {
    double now = Platform::clockSeconds();
    if (scroll.lastTime == 0.0) scroll.lastTime = Platform::clockSeconds();
    const Sprite& tile = picture(Pic::background);
    int w = tile.width;
    scroll.x -= (now - scroll.lastTime) * world.player.vx * 4.0;
    if (scroll.x < 0) scroll.x += w;
    Image& screen = Platform::screen();
    drawBlended(screen, tile, static_cast<float>(scroll.x), 0, 150);
    drawBlended(screen, tile, static_cast<float>(scroll.x - w), 0, 150);
    scroll.lastTime = now;
}

} // namespace Background
