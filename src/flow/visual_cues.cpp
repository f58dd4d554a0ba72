// Visual cues.
#include "visual_cues.h"

#include "audio/sound.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/platform.h"
#include "world/pictures.h"
#include "world/world.h"

namespace VisualCues {

bool enabled = false;

namespace {

struct Badge {
    Sound::Effect effect;
    char sign;
    uint32_t color;
};

// In the order they stand beside each other.
constexpr Badge badges[] = {{Sound::hit, '!', 0xFFFF4040},
                            {Sound::explode, '*', 0xFFFFA000},
                            {Sound::fire, '>', 0xFFFFFFFF},
                            {Sound::bonus, '+', 0xFF40FF40}};

constexpr float size = 12, gap = 2;

bool recent(Sound::Effect effect) {
    int heard = world.sound.heardFrame[effect];
    return heard > 0 && world.game.frameCount - heard < shownFrames;
}

// A black square with a border and the sign in the badge's colour.
void drawBadge(Image& screen, float x, float y, const Badge& b) {
    fillBox(screen, x, y, x + size - 1, y + size - 1, opaqueBlack);
    drawBox(screen, x, y, x + size - 1, y + size - 1, b.color);
    drawText(screen, x + 2, y + 2, std::string_view(&b.sign, 1), b.color);
}

} // namespace

// Each in its own place above the ship, or below it when the ship is at the
// top of the screen.
void draw() {
    if (!enabled) return;
    Image& screen = Platform::screen();
    float y = static_cast<float>(world.player.y) - size - gap;
    if (y < 0) y = static_cast<float>(world.player.y + picture(Pic::player).height) + gap;
    float x = static_cast<float>(shipScreenX);
    for (const Badge& b : badges) {
        if (recent(b.effect)) drawBadge(screen, x, y, b);
        x += size + gap;
    }
}

} // namespace VisualCues
