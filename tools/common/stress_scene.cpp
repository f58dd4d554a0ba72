// The stress scene.
#include "stress_scene.h"

#include "entities/bubbles.h"
#include "entities/bursts.h"
#include "entities/damage_marks.h"
#include "entities/explosions.h"
#include "entities/missiles.h"
#include "level/directives.h"
#include "level/loader.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/world.h"

#include <cstdint>

namespace {

// Positions from a fixed sequence, so that every run builds the same scene.
struct Scatter {
    uint32_t state = 12345;
    int next(int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    }
    int x() { return nearest(world.game.cameraX) + next(800); }
    int y() { return next(480); }
};

template <class Pool, class Spawn> void fill(const Pool& pool, Spawn spawn) {
    while (pool.count < pool.capacity) spawn();
}

// A place drawn from the sequence, y first, then x: the order the scene was
// first made in, now the same on every compiler.
struct Place {
    int x, y;
};
Place placeAt(Scatter& at) {
    int y = at.y();
    return {at.x(), y};
}

template <class Pool, class Spawn> void fillPlaces(const Pool& pool, Scatter& at, Spawn spawn) {
    fill(pool, [&] {
        Place p = placeAt(at);
        spawn(p.x, p.y);
    });
}

// What only play makes: shots, hits and what bubble makers release. A
// missile's speed is drawn before its place.
void fillEffects(Scatter& at) {
    fill(world.missiles, [&] {
        double vx = at.next(2) ? 8.0 + at.next(8) : -6.0;
        Place p = placeAt(at);
        Missiles::spawn(p.x, p.y, vx);
    });
    fillPlaces(world.bursts, at, [](int x, int y) { Bursts::spawn(x, y); });
    fillPlaces(world.damageMarks, at, [](int x, int y) { DamageMarks::spawn(x, y); });
    fillPlaces(world.explosions, at, [](int x, int y) { Explosions::spawn(x - 160, y - 160); });
    fillPlaces(world.bubbles, at, [](int x, int y) { Bubbles::spawn(x, y); });
}

// What levels place, as their lines would; a kind the pictures cannot place
// (no obstacle list) stays empty.
void fillPlaced(Scatter& at) {
    for (const Directive& d : allDirectives()) {
        for (int n = 0; d.pool().count < d.pool().capacity; n++) {
            int before = d.pool().count;
            Place p = placeAt(at);
            d.place(p.x, p.y, sampleThirdField(d.third, n));
            if (d.pool().count == before) break;
        }
    }
}

} // namespace

std::string_view sampleThirdField(ThirdField third, int n) {
    static const char* const bonusTypes[] = {"ENERGY", "GEM", "HEALTH", "MISSILE"};
    switch (third) {
    case ThirdField::none:
        break;
    case ThirdField::bonusType:
        return bonusTypes[n % 4];
    case ThirdField::obstacleName:
        if (Pictures::obstacleCount == 0) break;
        return Pictures::obstacleNames[1 + n % Pictures::obstacleCount];
    case ThirdField::health:
        return "100";
    case ThirdField::text:
        return "A message as long as most";
    }
    return {};
}

// The whole world starts afresh, as at program start: what a level load keeps
// (the grace counter, the random source) would make two scenes differ.
void fillStressScene() {
    world = World{};
    LevelLoader::loadText("");
    world.game.cameraX = world.player.x + -shipScreenX;
    world.player.y = 228;
    Scatter at;
    fillEffects(at);
    fillPlaced(at);
}
