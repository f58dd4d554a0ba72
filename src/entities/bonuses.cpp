// Bonus items. The ship collects them in its own update.
#include "bonuses.h"

#include "world/scene.h"

namespace Bonuses {

Sprite bonusSprites[5];

namespace {

const char* const typeNames[] = {"", "ENERGY", "GEM", "HEALTH", "MISSILE"};
const char* const pictureFiles[] = {"", "data/gfx/bonus/energy.bmp", "data/gfx/bonus/gem.bmp",
                                    "data/gfx/bonus/health.bmp", "data/gfx/bonus/missile.bmp"};

} // namespace

const Sprite& pictureOf(const Bonus& bonus) {
    return bonusSprites[bonus.type];
}

int typeOf(std::string_view typeName) {
    for (int type = energy; type <= missilePack; type++)
        if (typeName == typeNames[type]) return type;
    return 0;
}

void loadGraphics() {
    for (int type = energy; type <= missilePack; type++)
        loadSprite(pictureFiles[type], bonusSprites[type]);
}

void freeGraphics() {
    for (Sprite& s : bonusSprites) freeSprite(s);
}

void reset() {
    world.bonuses.clear();
}

void spawn(int x, int y, std::string_view typeName) {
    if (world.bonuses.full()) return;
    if (int type = typeOf(typeName)) *world.bonuses.spawn() = {type, double(x), double(y), no};
}

void update() {
    for (Bonus& b : world.bonuses)
        if (leftBehind(b.x, pictureOf(b).width)) b.dead = yes;
    world.bonuses.removeFlagged(&Bonus::dead);
}

void draw() {
    for (const Bonus& b : world.bonuses)
        drawKeyed(Platform::screen(), pictureOf(b), screenX(b.x), static_cast<float>(b.y));
}

} // namespace Bonuses
