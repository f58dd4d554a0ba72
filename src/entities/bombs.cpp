// Bombs.
#include "bombs.h"

#include "bursts.h"
#include "explosions.h"
#include "world/scene.h"

namespace Bombs {

void spawn(int x, int y) {
    if (Bomb* b = world.bombs.spawn()) *b = {double(x), double(y), no};
}

void trigger(Bomb& bomb) {
    const Sprite& mine = picture(Pic::bomb);
    // This only marks the bomb; update() makes the explosion and removes it. The list keeps its
    // order and length, so a caller may trigger bombs while looping over them.
    bomb.triggered = yes;
    Bursts::spawn(nearest(bomb.x + half(mine.width)), nearest(bomb.y + half(mine.height)));
}

// A triggered bomb becomes an explosion centred on it; one that scrolls past
// untouched just goes.
void update() {
    const Sprite& mine = picture(Pic::bomb);
    const Sprite& fire = picture(Pic::explosion);
    for (int i = 0, n = world.bombs.count; i < n; i++) {
        Bomb& b = world.bombs[i];
        // The trigger is looked at first, so a bomb set off still explodes when it is also behind
        // the view. For a mine 32 wide at x 100 and a fire 64 wide, the explosion starts at 100 +
        // 16 - 32 = 84.
        if (b.triggered)
            Explosions::spawn(nearest(b.x + half(mine.width) - half(fire.width)),
                              nearest(b.y + half(mine.height) - half(fire.height)));
        else if (leftBehind(b.x, mine.width))
            b.triggered = yes;
    }
    world.bombs.removeFlagged(&Bomb::triggered);
}

void draw() {
    drawAllKeyed(world.bombs, picture(Pic::bomb));
}

} // namespace Bombs
