// The background.
#include "background.h"

#include "world/scene.h"

namespace Background {

Sprite backgroundSprite;

namespace {

// Both live for the whole run: levels, pauses and menus do not reset them, so
// the first frame after a pause jumps by the time the pause took.
double scrollX;
double lastTime; // 0 until the first reading

} // namespace

void loadGraphics() {
    loadSprite("data/gfx/misc/background.bmp", backgroundSprite);
}
void freeGraphics() {
    freeSprite(backgroundSprite);
}

void draw() {
    double now = Platform::clockSeconds();
    if (lastTime == 0.0) lastTime = Platform::clockSeconds();
    int w = backgroundSprite.width;
    scrollX -= (now - lastTime) * world.player.vx * 4.0;
    if (scrollX < 0) scrollX += w;
    Image& screen = Platform::screen();
    drawBlended(screen, backgroundSprite, static_cast<float>(scrollX), 0, 150);
    drawBlended(screen, backgroundSprite, static_cast<float>(scrollX - w), 0, 150);
    lastTime = now;
}

double scrollOffset() {
    return scrollX;
}

void restartScroll() {
    scrollX = 0;
    lastTime = 0;
}

} // namespace Background
