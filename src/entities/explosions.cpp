// Explosions.
#include "explosions.h"

#include "audio/sound.h"
#include "bursts.h"
#include "gfx/blits.h"
#include "world/scene.h"

namespace Explosions {

namespace {

constexpr int lifetime = 80;

// What the explosions of an update may strike, found once: nothing moves while
// they strike. The samples of every picture and the place of every target
// (scratch space of the thread's world, as the world is the thread's).
struct Targets {
    Samples fire, alien, bomb, bubble, ship;
    Samples obstacle[obstaclePictureCapacity + 1]; // by obstacle picture, 0 for none
    Placed aliens[decltype(World::aliens)::capacity];
    Placed bombs[decltype(World::bombs)::capacity];
    Placed bubbles[decltype(World::bubbles)::capacity];
    Placed obstacles[decltype(World::obstacles)::capacity];
    Placed player;
};

thread_local constinit Targets targets{};

template <class Pool> void placeAll(const Pool& pool, const Sprite& picture, Placed* places) {
    for (int i = 0; i < pool.count; i++) places[i] = placed(picture, pool[i].x, pool[i].y);
}

void findTargets() {
    targets.fire = samplesOf(picture(Pic::explosion));
    targets.alien = samplesOf(picture(Pic::alien));
    targets.bomb = samplesOf(picture(Pic::bomb));
    targets.bubble = samplesOf(picture(Pic::bubble));
    targets.ship = samplesOf(picture(Pic::player));
    for (int k = 0; k <= obstaclePictureCapacity; k++)
        targets.obstacle[k] = samplesOf(obstaclePicture(k));
    placeAll(world.aliens, picture(Pic::alien), targets.aliens);
    placeAll(world.bombs, picture(Pic::bomb), targets.bombs);
    placeAll(world.bubbles, picture(Pic::bubble), targets.bubbles);
    for (int i = 0; i < world.obstacles.count; i++) {
        const Obstacle& o = world.obstacles[i];
        targets.obstacles[i] = placed(obstaclePicture(o.picture), o.x, o.y);
    }
    targets.player = placed(picture(Pic::player), world.player.x, world.player.y);
}

// The target's samples are looked at first: a target is smaller than the fire,
// so most of the fire's samples lie off it, while one of its own on the fire
// settles the test (either order gives the same answer).
bool reaches(const Placed& fire, const Placed& target, const Samples& samples) {
    return rectanglesOverlap(*fire.picture, fire.x, fire.y, *target.picture, target.x, target.y) &&
           samplesTouch(samples, target.x, target.y, targets.fire, fire.x, fire.y);
}

void burstAtCentre(const Sprite& picture, double x, double y) {
    Bursts::spawn(nearest(x + half(picture.width)), nearest(y + half(picture.height)));
}

// No loop stops at its first contact.
void strike(const Explosion& e) {
    Placed fire = placed(picture(Pic::explosion), e.x, e.y);
    for (int i = 0; i < world.aliens.count; i++) {
        if (!reaches(fire, targets.aliens[i], targets.alien)) continue;
        Alien& a = world.aliens[i];
        a.dead = yes;
        burstAtCentre(picture(Pic::alien), a.x, a.y);
    }
    for (int i = 0; i < world.bombs.count; i++) {
        if (!reaches(fire, targets.bombs[i], targets.bomb)) continue;
        Bomb& b = world.bombs[i];
        b.triggered = yes;
        burstAtCentre(picture(Pic::bomb), b.x, b.y);
    }
    for (int i = 0; i < world.bubbles.count; i++)
        if (reaches(fire, targets.bubbles[i], targets.bubble)) world.bubbles[i].popped = yes;
    for (int i = 0; i < world.obstacles.count; i++) {
        Obstacle& o = world.obstacles[i];
        int k = o.picture >= 1 && o.picture <= obstaclePictureCapacity ? o.picture : 0;
        if (reaches(fire, targets.obstacles[i], targets.obstacle[k])) o.falling = yes;
    }
    if (reaches(fire, targets.player, targets.ship)) world.player.hitFlag = yes;
}

} // namespace

void spawn(int x, int y) {
    Explosion* e = world.explosions.spawn();
    if (!e) return;
    *e = {lifetime, double(x), double(y), no};
    Sound::playEffect(Sound::explodeSample, saturatingAdd(x, half(picture(Pic::explosion).width)));
}

// It still strikes in the update in which its time runs out.
void update() {
    if (world.explosions.count > 0) findTargets();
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
