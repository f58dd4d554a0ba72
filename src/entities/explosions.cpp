// Explosions.
#include "explosions.h"

#include "audio/sound.h"
#include "bursts.h"
#include "gfx/blits.h"
#include "world/presentation.h"
#include "world/scene.h"

#include <algorithm>
#include <cstdint>

namespace Explosions {

namespace {

constexpr int lifetime = 80;

// The kinds explosions reach, and how many records they may hold in all.
template <class Kind> constexpr bool reached(const Kind& kind) {
    return kind.explosion.flag != nullptr;
}

constexpr int reachedCapacity = capacityOfKinds([](const auto& kind) { return reached(kind); });

// A target's place, and where the fire's corner must lie for their rectangles
// to overlap: from left to right, top to bottom (none for an empty picture).
struct Target {
    Placed place;
    const Samples* samples;
    int64_t left, right, top, bottom;
};

// What the explosions of an update may strike, found once: nothing moves while
// they strike. The samples of every picture and the place of every target,
// kind by kind (scratch space of the thread's world, as the world is the thread's).
struct Targets {
    Samples fire, ship;
    Samples kinds[targetKindCount];                // of each kind's one picture
    Samples obstacle[obstaclePictureCapacity + 1]; // by obstacle picture, 0 for none
    Target places[reachedCapacity];
    Target player;
};

thread_local constinit Targets targets{};

template <class Kind, class R> const Samples& samplesFor(const Kind& kind, int k, const R& r) {
    if (!kind.listEntry) return targets.kinds[k];
    int entry = r.*kind.listEntry;
    return targets.obstacle[entry >= 1 && entry <= obstaclePictureCapacity ? entry : 0];
}

Target targetAt(const Sprite& shown, double x, double y, const Samples& samples) {
    const Sprite& fire = picture(Pic::explosion);
    Placed p = placed(shown, x, y);
    Target t{p,
             &samples,
             int64_t{p.x} - fire.width + 1,
             int64_t{p.x} + shown.width - 1,
             int64_t{p.y} - fire.height + 1,
             int64_t{p.y} + shown.height - 1};
    if (shown.empty() || fire.empty()) t.left = INT64_MAX;
    return t;
}

void findTargets() {
    targets.fire = samplesOf(picture(Pic::explosion));
    targets.ship = samplesOf(picture(Pic::player));
    for (int k = 0; k <= obstaclePictureCapacity; k++)
        targets.obstacle[k] = samplesOf(obstaclePicture(k));
    int n = 0;
    forEachTargetKind([&](int k, const auto& kind) {
        if (!reached(kind)) return;
        targets.kinds[k] = samplesOf(picture(kind.picture));
        for (const auto& r : world.*kind.pool)
            targets.places[n++] =
                targetAt(targetPicture(kind, r), r.x, r.y, samplesFor(kind, k, r));
    });
    targets.player = targetAt(picture(Pic::player), world.player.x, world.player.y, targets.ship);
}

// The rectangles first; then the target's samples are looked at first: a
// target is smaller than the fire, so most of the fire's samples lie off it,
// while one of its own on the fire settles the test (either order gives the
// same answer).
bool reaches(const Placed& fire, const Target& t) {
    return fire.x >= t.left && fire.x <= t.right && fire.y >= t.top && fire.y <= t.bottom &&
           samplesTouch(*t.samples, t.place.x, t.place.y, targets.fire, fire.x, fire.y);
}

void burstAtCentre(const Sprite& picture, double x, double y) {
    Bursts::spawn(nearest(x + half(picture.width)), nearest(y + half(picture.height)));
}

// No loop stops at its first contact.
void strike(const Explosion& e) {
    Placed fire = placed(picture(Pic::explosion), e.x, e.y);
    const Target* t = targets.places;
    forEachTargetKind([&](int, const auto& kind) {
        if (!reached(kind)) return;
        for (auto& r : world.*kind.pool) {
            if (reaches(fire, *t)) {
                r.*kind.explosion.flag = yes;
                if (kind.explosion.burst) burstAtCentre(targetPicture(kind, r), r.x, r.y);
            }
            t++;
        }
    });
    if (reaches(fire, targets.player)) world.player.hitFlag = yes;
}

} // namespace

void spawn(int x, int y) {
    Explosion* e = world.explosions.spawn();
    if (!e) return;
    *e = {lifetime, double(x), double(y), no};
    Sound::playEffect(Sound::explode, saturatingAdd(x, half(picture(Pic::explosion).width)));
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

namespace {

// With reduced flashing the soft fire ball rises as the design's does, but
// never above a third of full opacity, and fades out over its last frames
// instead of vanishing at once.
constexpr int softMost = 85, softFadeFrames = 14;

int softOpacity(int timer) {
    return std::min({255 - 3 * timer, softMost, timer * softMost / softFadeFrames});
}

} // namespace

// Faint at first, more solid every frame.
void draw() {
    bool soft = Presentation::reduceFlashing;
    const Sprite& fire = picture(soft ? Pic::softExplosion : Pic::explosion);
    for (const Explosion& e : world.explosions)
        drawBlended(Platform::screen(), fire, screenX(e.x), static_cast<float>(e.y),
                    soft ? softOpacity(e.timer) : 255 - 3 * e.timer);
}

} // namespace Explosions
