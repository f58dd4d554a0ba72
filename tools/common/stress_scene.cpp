// The stress scene.
#include "stress_scene.h"

#include "entities/aliens.h"
#include "entities/beamups.h"
#include "entities/bombs.h"
#include "entities/bonuses.h"
#include "entities/bosses.h"
#include "entities/bubble_makers.h"
#include "entities/bubbles.h"
#include "entities/bursts.h"
#include "entities/damage_marks.h"
#include "entities/explosions.h"
#include "entities/flames.h"
#include "entities/messages.h"
#include "entities/missiles.h"
#include "entities/obstacles.h"
#include "entities/portals.h"
#include "level/loader.h"
#include "world/numbers.h"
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

void fillEffects(Scatter& at) {
    fill(world.missiles,
         [&] { Missiles::spawn(at.x(), at.y(), at.next(2) ? 8.0 + at.next(8) : -6.0); });
    fill(world.bursts, [&] { Bursts::spawn(at.x(), at.y()); });
    fill(world.damageMarks, [&] { DamageMarks::spawn(at.x(), at.y()); });
    fill(world.explosions, [&] { Explosions::spawn(at.x() - 160, at.y() - 160); });
}

void fillHazards(Scatter& at) {
    fill(world.aliens, [&] { Aliens::spawn(at.x(), at.y()); });
    fill(world.bombs, [&] { Bombs::spawn(at.x(), at.y()); });
    fill(world.bosses, [&] { Bosses::spawn(at.x(), at.y(), 100); });
    fill(world.bubbles, [&] { Bubbles::spawn(at.x(), at.y()); });
    fill(world.bubbleMakers, [&] { BubbleMakers::spawn(at.x(), at.y()); });
    fill(world.flames, [&] { Flames::spawn(at.x(), at.y()); });
    // Every picture of the obstacle list in turn.
    int count = Obstacles::obstaclePictureCount, picture = 0;
    if (count == 0) return;
    fill(world.obstacles, [&] {
        Obstacles::spawn(at.x(), at.y(), Obstacles::obstaclePictures[1 + picture++ % count].name);
    });
}

void fillFurniture(Scatter& at) {
    const char* const types[] = {"ENERGY", "GEM", "HEALTH", "MISSILE"};
    int type = 0;
    fill(world.bonuses, [&] { Bonuses::spawn(at.x(), at.y(), types[type++ % 4]); });
    fill(world.beamups, [&] { Beamups::spawn(at.x(), at.y()); });
    fill(world.portals, [&] { Portals::spawn(at.x(), at.y()); });
    fill(world.messages, [&] { Messages::spawn(at.x(), at.y(), "A message as long as most"); });
}

} // namespace

// The whole world starts afresh, as at program start: what a level load keeps
// (the grace counter, the random source) would make two scenes differ.
void fillStressScene() {
    world = World{};
    LevelLoader::loadText("");
    world.game.cameraX = world.player.x - 133.3333333333333;
    world.player.y = 228;
    Scatter at;
    fillEffects(at);
    fillHazards(at);
    fillFurniture(at);
}
