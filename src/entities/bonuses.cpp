// Bonus items. The ship collects them in its own update.
#include "bonuses.h"

#include "gfx/blits.h"
#include "world/scene.h"

namespace Bonuses {

namespace {

// Indexed by bonus type, so the order must match the type numbers; the empty first entry stands
// for 0, no type.
const char* const typeNames[] = {"", "ENERGY", "GEM", "HEALTH", "MISSILE"};

} // namespace

int typeOf(std::string_view typeName) {
    for (int type = Bonus::energy; type <= Bonus::missilePack; type++)
        if (typeName == typeNames[type]) return type;
    return 0;
}

const char* typeName(int type) {
    return type >= Bonus::energy && type <= Bonus::missilePack ? typeNames[type] : "";
}

void spawn(int x, int y, std::string_view typeName) {
    // The full list is turned away first because the slot from spawn() is written to without a
    // check. The name is resolved before a slot is taken, so an unknown one leaves no half-made
    // bonus behind.
    if (world.bonuses.full()) return;
    if (int type = typeOf(typeName)) *world.bonuses.spawn() = {type, double(x), double(y), no};
}

void update() {
    for (Bonus& b : world.bonuses)
        if (leftBehindBy(b.x, [&] { return bonusPicture(b.type).width; })) b.dead = yes;
    world.bonuses.removeFlagged(&Bonus::dead);
}

void draw() {
    for (const Bonus& b : world.bonuses)
        drawKeyed(Platform::screen(), bonusPicture(b.type), screenX(b.x), static_cast<float>(b.y));
}

} // namespace Bonuses
