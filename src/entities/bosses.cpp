// Bosses.
#include "bosses.h"

#include "audio/sound.h"
#include "bonuses.h"
#include "missiles.h"
#include "world/scene.h"

#include <cmath>

namespace Bosses {

Sprite bossSprite;

namespace {

// Until its left edge reaches the screen a boss waits, unseen.
bool waiting(const Boss& b) {
    return b.x - world.game.cameraX > 799.0;
}

void move(Boss& b) {
    if (b.x + bossSprite.width - world.game.cameraX < 720.0) b.x += world.player.vx;
    b.vy += 0.1;
    b.y += b.vy;
    bounceOffEdges(b.y, b.vy, bossSprite.height);
}

void fire(const Boss& b) {
    if (world.game.frameCount % 8 != 0) return;
    Missiles::spawn(nearest(b.x - 16.0), nearest(b.y + half(bossSprite.height)), -8.0);
}

// 65 gems on a spiral four turns long, 8 pixels out per radian.
void burst(Boss& b) {
    int cx = nearest(b.x + half(bossSprite.width));
    int cy = nearest(b.y + half(bossSprite.height));
    double a = 0.0;
    do {
        Bonuses::spawn(nearest(cx + std::cos(a) * a * 8.0), nearest(cy + std::sin(a) * a * 8.0),
                       "GEM");
        a += 0.3926990816987241;
    } while (!(a > 25.13274122871835));
    b.dead = yes;
    Sound::playEffect(Sound::explodeSample, nearest(b.x + half(bossSprite.width)));
}

} // namespace

void loadGraphics() {
    loadSprite("data/gfx/misc/boss.bmp", bossSprite);
}
void freeGraphics() {
    freeSprite(bossSprite);
}
void reset() {
    world.bosses.clear();
}

void spawn(int x, int y, int health) {
    if (Boss* b = world.bosses.spawn()) *b = {health, 0.0, double(x), double(y), no};
}

void update() {
    for (int i = 0, n = world.bosses.count; i < n; i++) {
        Boss& b = world.bosses[i];
        if (waiting(b)) continue;
        move(b);
        fire(b);
        if (b.health <= 0) burst(b);
    }
    world.bosses.removeFlagged(&Boss::dead);
}

void draw() {
    int total = 0;
    for (const Boss& b : world.bosses) {
        drawKeyed(Platform::screen(), bossSprite, screenX(b.x), static_cast<float>(b.y));
        if (b.x - world.game.cameraX < 800) total = saturatingAdd(total, b.health);
    }
    if (total > 0)
        fillBox(Platform::screen(), 780, 0, 789, static_cast<float>(total / 2.0), opaqueBlack);
}

} // namespace Bosses
