// Messages.
#include "messages.h"

#include "gfx/text.h"
#include "world/scene.h"

namespace Messages {

// A text is kept whole, however long: the level file's own bound is the bound.
void spawn(int x, int y, std::string_view text) {
    Message* m = world.messages.spawn();
    if (!m) return;
    m->textStart = LevelTexts::add(text);
    m->length = static_cast<int>(text.size());
    m->x = x;
    m->y = y;
    m->dead = no;
}

// While any of it is on the screen, a message drifts forward at half the speed
// the ship had in the previous frame.
void update() {
    double camera = world.game.cameraX;
    for (Message& m : world.messages) {
        int w = 8 * m.length;
        if (m.x + w - 1 - camera > 0 && m.x - camera < 799) m.x += world.player.vx / 2;
        if (m.x + w - 1 < camera) m.dead = yes;
    }
    world.messages.removeFlagged(&Message::dead);
}

void draw() {
    for (const Message& m : world.messages)
        drawText(Platform::screen(), screenX(m.x), static_cast<float>(m.y), m.view(), opaqueBlack);
}

} // namespace Messages
