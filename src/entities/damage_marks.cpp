// Damage marks.
#include "damage_marks.h"

#include "audio/sound.h"
#include "gfx/blits.h"
#include "world/scene.h"

namespace DamageMarks {

// (x, y) is the picture's top left corner, while the sound is placed at its middle column. With
// the pool full there is neither mark nor sound.
void spawn(int x, int y) {
    DamageMark* m = world.damageMarks.spawn();
    if (!m) return;
    *m = {120, double(x), double(y), no};
    Sound::playEffect(Sound::hit, saturatingAdd(x, half(picture(Pic::damageMark).width)));
}

void update() {
    int width = picture(Pic::damageMark).width;
    for (DamageMark& m : world.damageMarks) {
        m.life--;
        // The 120th update takes life to 0 and removes the mark, so the opacities drawn stay
        // positive.
        if (leftBehind(m.x, width) || m.life <= 0) m.dead = yes;
    }
    world.damageMarks.removeFlagged(&DamageMark::dead);
}

// Opacity 2 x life: nearly solid when made, gone after 120 frames.
void draw() {
    for (const DamageMark& m : world.damageMarks)
        drawBlended(Platform::screen(), picture(Pic::damageMark), screenX(m.x),
                    static_cast<float>(m.y), 2 * m.life);
}

} // namespace DamageMarks
