// Damage marks.
#include "damage_marks.h"

#include "audio/sound.h"
#include "world/scene.h"

namespace DamageMarks {

Sprite sprite;

void loadGraphics() {
    loadSprite("data/gfx/misc/damage.bmp", sprite);
}
void freeGraphics() {
    freeSprite(sprite);
}
void reset() {
    world.damageMarks.clear();
}

void spawn(int x, int y) {
    DamageMark* m = world.damageMarks.spawn();
    if (!m) return;
    *m = {120, double(x), double(y), no};
    Sound::playEffect(Sound::hitSample, saturatingAdd(x, half(sprite.width)));
}

void update() {
    for (DamageMark& m : world.damageMarks) {
        m.life--;
        if (leftBehind(m.x, sprite.width) || m.life <= 0) m.dead = yes;
    }
    world.damageMarks.removeFlagged(&DamageMark::dead);
}

// Opacity 2 x life: nearly solid when made, gone after 120 frames.
void draw() {
    for (const DamageMark& m : world.damageMarks)
        drawBlended(Platform::screen(), sprite, screenX(m.x), static_cast<float>(m.y), 2 * m.life);
}

} // namespace DamageMarks
