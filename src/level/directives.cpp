// The directive table.
#include "directives.h"

#include "entities/aliens.h"
#include "entities/beamups.h"
#include "entities/bombs.h"
#include "entities/bonuses.h"
#include "entities/bosses.h"
#include "entities/bubble_makers.h"
#include "entities/flames.h"
#include "entities/messages.h"
#include "entities/obstacles.h"
#include "entities/portals.h"
#include "world/numbers.h"
#include "world/pictures.h"

namespace {

// The pool comes in as a template argument, so each instance is a plain function that fits
// Directive::pool. It reads the count at the call, which lets the linter compare the fill before
// and after a placement.
template <auto Pool> PoolFill fill() {
    const auto& pool = world.*Pool;
    return {pool.count, pool.capacity};
}

// An entity drawn with its module's one picture.
template <auto Pool, Pic::Id P> PlacedEntity still(int i) {
    // The index must be below the pool's count; the linter passes count - 1 right after the count
    // has grown.
    const auto& e = (world.*Pool)[i];
    return {e.x, e.y, &picture(P), {}};
}

PlacedEntity bonus(int i) {
    const Bonus& b = world.bonuses[i];
    return {b.x, b.y, &bonusPicture(b.type), {}};
}

PlacedEntity obstacle(int i) {
    const Obstacle& o = world.obstacles[i];
    return {o.x, o.y, &obstaclePicture(o.picture), {}};
}

// With no picture, width() and height() measure the text instead: 5 characters make 40 by 8.
PlacedEntity message(int i) {
    const Message& m = world.messages[i];
    return {m.x, m.y, nullptr, m.view()};
}

// Fits a two-argument spawn to Directive::place by dropping the third field. Spawns that use the
// field stand in the table themselves.
template <void (*Spawn)(int, int)> void placeAt(int x, int y, std::string_view) {
    Spawn(x, y);
}

template <Pic::Id P> const Sprite* fixed(std::string_view) {
    return &picture(P);
}

// A type that matches no bonus comes back as 0 and is looked up like the others.
const Sprite* bonusFor(std::string_view type) {
    return &bonusPicture(Bonuses::typeOf(type));
}

const Sprite* obstacleFor(std::string_view name) {
    return &obstaclePicture(Obstacles::findPicture(name));
}

const Sprite* noneFor(std::string_view) {
    return nullptr;
}

// Row order is the stacking order allDirectives() promises, so moving a row changes how the map
// draws. Rows that leave out the last member get 0 gems.
const Directive directives[] = {
    {"BEAMUP", "beam-up", ThirdField::none, placeAt<Beamups::spawn>, fill<&World::beamups>,
     still<&World::beamups, Pic::beamup>, fixed<Pic::beamup>},
    {"FLAME", "flame", ThirdField::none, placeAt<Flames::spawn>, fill<&World::flames>,
     still<&World::flames, Pic::flame>, fixed<Pic::flame>},
    {"PORTAL", "portal", ThirdField::none, placeAt<Portals::spawn>, fill<&World::portals>,
     still<&World::portals, Pic::portal>, fixed<Pic::portal>},
    {"BMAKER", "bubble maker", ThirdField::none, placeAt<BubbleMakers::spawn>,
     fill<&World::bubbleMakers>, still<&World::bubbleMakers, Pic::bubbleMaker>,
     fixed<Pic::bubbleMaker>},
    {"OBSTACLE", "obstacle", ThirdField::obstacleName, Obstacles::spawn, fill<&World::obstacles>,
     obstacle, obstacleFor},
    {"BOMB", "bomb", ThirdField::none, placeAt<Bombs::spawn>, fill<&World::bombs>,
     still<&World::bombs, Pic::bomb>, fixed<Pic::bomb>},
    {"BONUS", "bonus", ThirdField::bonusType, Bonuses::spawn, fill<&World::bonuses>, bonus,
     bonusFor},
    {"ALIEN", "alien", ThirdField::none, placeAt<Aliens::spawn>, fill<&World::aliens>,
     still<&World::aliens, Pic::alien>, fixed<Pic::alien>},
    {"BOSS", "boss", ThirdField::health,
     [](int x, int y, std::string_view third) { Bosses::spawn(x, y, numberValue(third)); },
     fill<&World::bosses>, still<&World::bosses, Pic::boss>, fixed<Pic::boss>, Bosses::burstGems},
    {"MESSAGE", "message", ThirdField::text, Messages::spawn, fill<&World::messages>, message,
     noneFor},
};

} // namespace

std::span<const Directive> allDirectives() {
    return directives;
}

// The comparison is exact, so the keyword must already be in upper case, as LevelLineReader leaves
// it. BACKGROUND has no row either; callers test for it and SPACE themselves.
const Directive* findDirective(std::string_view keyword) {
    for (const Directive& d : directives)
        if (keyword == d.keyword) return &d;
    return nullptr;
}
