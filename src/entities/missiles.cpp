// Missiles.
#include "missiles.h"

#include "aliens.h"
#include "bombs.h"
#include "bosses.h"
#include "bubbles.h"
#include "bursts.h"
#include "damage_marks.h"
#include "obstacles.h"
#include "player.h"
#include "world/scene.h"

namespace Missiles {

namespace {

bool on(const Missile& m, const Sprite& picture, double x, double y) {
    // Rounding moves each side by half a pixel at most, so a point a pixel clear of
    // the picture's rectangle can be passed without the exact test.
    if (m.x < x - 1 || m.y < y - 1 || m.x > x + picture.width || m.y > y + picture.height)
        return false;
    return pointOn(picture, x, y, m.x, m.y);
}

// The missile ends with a burst at its point.
void burst(Missile& m) {
    m.dead = yes;
    Bursts::spawn(nearest(m.x), nearest(m.y));
}

// A missile hits every target under its point, each with its full effect; a hit
// does not stop the tests.
void hitTargets(Missile& m) {
    for (Alien& a : world.aliens) {
        if (!on(m, Aliens::alienSprite, a.x, a.y)) continue;
        a.dead = yes;
        burst(m);
    }
    for (Bomb& b : world.bombs) {
        if (!on(m, Bombs::bombSprite, b.x, b.y)) continue;
        b.triggered = yes;
        burst(m);
    }
    for (Boss& b : world.bosses) {
        if (!on(m, Bosses::bossSprite, b.x, b.y)) continue;
        b.health = saturatingAdd(b.health, -1);
        burst(m);
    }
    for (Bubble& b : world.bubbles) {
        if (!on(m, Bubbles::bubbleSprite, b.x, b.y)) continue;
        b.popped = yes;
        burst(m);
    }
    for (const Obstacle& o : world.obstacles) {
        if (!on(m, Obstacles::pictureOf(o), o.x, o.y)) continue;
        m.dead = yes;
        DamageMarks::spawn(nearest(m.x), nearest(m.y - half(DamageMarks::sprite.height)));
    }
    if (on(m, Player::sprite, world.player.x, world.player.y)) {
        world.player.hitFlag = yes;
        m.dead = yes;
    }
}

} // namespace

void reset() {
    world.missiles.clear();
}

void spawn(int x, int y, double speed) {
    if (speed == 0.0) return;
    if (Missile* m = world.missiles.spawn()) *m = {speed, double(x), double(y), no};
}

void update() {
    for (int i = 0, n = world.missiles.count; i < n; i++) {
        Missile& m = world.missiles[i];
        m.x += m.vx;
        hitTargets(m);
        double onScreen = m.x - world.game.cameraX;
        if (onScreen < 0 || onScreen > 799) m.dead = yes;
    }
    world.missiles.removeFlagged(&Missile::dead);
}

void draw() {
    for (const Missile& m : world.missiles) {
        double x = m.x - world.game.cameraX;
        drawLine(Platform::screen(), static_cast<float>(x), static_cast<float>(m.y),
                 static_cast<float>(x - m.vx), static_cast<float>(m.y), opaqueBlack);
    }
}

} // namespace Missiles
