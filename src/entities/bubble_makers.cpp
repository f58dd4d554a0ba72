// Bubble makers.
#include "bubble_makers.h"

#include "bubbles.h"
#include "world/scene.h"

namespace BubbleMakers {

void spawn(int x, int y) {
    if (BubbleMaker* m = world.bubbleMakers.spawn()) *m = {double(x), double(y), no};
}

// Every maker releases on the same frames, on the screen or not; the bubble's
// picture is centred on the maker's.
void update() {
    const Sprite& maker = picture(Pic::bubbleMaker);
    const Sprite& bubble = picture(Pic::bubble);
    if (world.game.frameCount % 32 == 0) {
        for (int i = 0, n = world.bubbleMakers.count; i < n; i++) {
            const BubbleMaker& m = world.bubbleMakers[i];
            Bubbles::spawn(nearest(m.x + half(maker.width - bubble.width)),
                           nearest(m.y + half(maker.height - bubble.height)));
        }
    }
    dropLeftBehind(world.bubbleMakers, maker.width, &BubbleMaker::dead);
}

void draw() {
    drawAllKeyed(world.bubbleMakers, picture(Pic::bubbleMaker));
}

} // namespace BubbleMakers
