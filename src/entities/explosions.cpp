// Explosions.
#include "explosions.h"

#include "aliens.h"
#include "audio/sound.h"
#include "bombs.h"
#include "bubbles.h"
#include "bursts.h"
#include "obstacles.h"
#include "player.h"
#include "world/scene.h"

namespace Explosions {

Sprite explosionSprite;

namespace {

constexpr int lifetime = 80;

bool reaches(const Placed& fire, const Sprite& picture, double x, double y) {
    return touching(fire, placed(picture, x, y));
}

void burstAtCentre(const Sprite& picture, double x, double y) {
    Bursts::spawn(nearest(x + half(picture.width)), nearest(y + half(picture.height)));
}

// No loop stops at its first contact.
void strike(const Explosion& e) {
    Placed fire = placed(explosionSprite, e.x, e.y);
    for (Alien& a : world.aliens) {
        if (!reaches(fire, Aliens::alienSprite, a.x, a.y)) continue;
        a.dead = yes;
        burstAtCentre(Aliens::alienSprite, a.x, a.y);
    }
    for (Bomb& b : world.bombs) {
        if (!reaches(fire, Bombs::bombSprite, b.x, b.y)) continue;
        b.triggered = yes;
        burstAtCentre(Bombs::bombSprite, b.x, b.y);
    }
    for (Bubble& b : world.bubbles)
        if (reaches(fire, Bubbles::bubbleSprite, b.x, b.y)) b.popped = yes;
    for (Obstacle& o : world.obstacles)
        if (reaches(fire, Obstacles::pictureOf(o), o.x, o.y)) o.falling = yes;
    if (reaches(fire, Player::sprite, world.player.x, world.player.y)) world.player.hitFlag = yes;
}

} // namespace

// A disc shaded by rings from red at the centre to orange at the rim; pixels no
// ring covers keep the red underneath.
void loadGraphics() {
    explosionSprite = makeImage(320, 320);
    fillCircle(explosionSprite, 160, 160, 160, 0xFFFF0000);
    for (int i = 1; i <= 160; i++)
        drawCircle(explosionSprite, 160, 160, static_cast<float>(i),
                   0xFFFF0000 | static_cast<uint32_t>(i) << 8);
}

void freeGraphics() {
    freeSprite(explosionSprite);
}
void reset() {
    world.explosions.clear();
}

void spawn(int x, int y) {
    Explosion* e = world.explosions.spawn();
    if (!e) return;
    *e = {lifetime, double(x), double(y), no};
    Sound::playEffect(Sound::explodeSample, saturatingAdd(x, half(explosionSprite.width)));
}

// It still strikes in the update in which its time runs out.
void update() {
    for (int i = 0, n = world.explosions.count; i < n; i++) {
        Explosion& e = world.explosions[i];
        if (--e.timer <= 0) e.dead = yes;
        strike(e);
    }
    world.explosions.removeFlagged(&Explosion::dead);
}

// Faint at first, more solid every frame.
void draw() {
    for (const Explosion& e : world.explosions)
        drawBlended(Platform::screen(), explosionSprite, screenX(e.x), static_cast<float>(e.y),
                    255 - 3 * e.timer);
}

} // namespace Explosions
