// Explosions.
#include "explosions.h"

#include "audio/sound.h"
#include "bursts.h"
#include "world/scene.h"

namespace Explosions {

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
    Placed fire = placed(picture(Pic::explosion), e.x, e.y);
    const Sprite &alien = picture(Pic::alien), &bomb = picture(Pic::bomb);
    for (Alien& a : world.aliens) {
        if (!reaches(fire, alien, a.x, a.y)) continue;
        a.dead = yes;
        burstAtCentre(alien, a.x, a.y);
    }
    for (Bomb& b : world.bombs) {
        if (!reaches(fire, bomb, b.x, b.y)) continue;
        b.triggered = yes;
        burstAtCentre(bomb, b.x, b.y);
    }
    for (Bubble& b : world.bubbles)
        if (reaches(fire, picture(Pic::bubble), b.x, b.y)) b.popped = yes;
    for (Obstacle& o : world.obstacles)
        if (reaches(fire, obstaclePicture(o.picture), o.x, o.y)) o.falling = yes;
    if (reaches(fire, picture(Pic::player), world.player.x, world.player.y))
        world.player.hitFlag = yes;
}

} // namespace

void reset() {
    world.explosions.clear();
}

void spawn(int x, int y) {
    Explosion* e = world.explosions.spawn();
    if (!e) return;
    *e = {lifetime, double(x), double(y), no};
    Sound::playEffect(Sound::explodeSample, saturatingAdd(x, half(picture(Pic::explosion).width)));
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
        drawBlended(Platform::screen(), picture(Pic::explosion), screenX(e.x),
                    static_cast<float>(e.y), 255 - 3 * e.timer);
}

} // namespace Explosions
