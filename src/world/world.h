// The world: the level-play state of every module in one plain record, so that
// a snapshot of the game is a copy and two games can be compared. Pictures are
// not part of it; they stay with their modules.
#pragma once

#include "pool.h"
#include "random.h"
#include "state.h"

#include <string_view>
#include <type_traits>

struct Ship {
    double vx, vy;
    int fuel, missiles, health, gems;
    double trail[10]; // recorded y positions, [0] the newest
    int hitFlag;
    double x, y;
};

struct Missile {
    double vx, x, y;
    int dead;
};

struct Alien {
    double vy, x, y;
    int dead;
};

struct Boss {
    int health;
    double vy, x, y;
    int dead;
};

struct Bomb {
    double x, y;
    int triggered;
};

struct Explosion {
    int timer;
    double x, y;
    int dead;
};

struct Flame {
    double x, y;
    int dead;
};

struct Bubble {
    double vx, vy, x, y;
    int popped;
};

struct BubbleMaker {
    double x, y;
    int dead;
};

struct Obstacle {
    int picture; // index into the obstacle picture table
    int falling;
    double vy, x, y;
    int dead;
};

struct Bonus {
    int type; // BonusType
    double x, y;
    int dead;
};

struct Portal {
    double x, y;
    int dead;
};

struct Beamup {
    double x, y;
    int dead;
};

// A message's text lives in the record, so messages copy with the world.
constexpr int messageTextCapacity = 256;

struct Message {
    char text[messageTextCapacity];
    int length;
    double x, y;
    int dead;

    std::string_view view() const { return {text, static_cast<size_t>(length)}; }
};

struct Burst {
    double radius;
    int life;
    double x, y;
    int dead;
};

struct DamageMark {
    int life;
    double x, y;
    int dead;
};

struct World {
    GameState game;
    Ship player;
    int graceFrames;        // frames since the last counted hit; kept from level to level
    int lastFireSoundFrame; // the frame the ship's fire sound last played
    Random random;
    Pool<Alien, 64> aliens;
    Pool<Beamup, 32> beamups;
    Pool<Bomb, 32> bombs;
    Pool<Explosion, 8> explosions;
    Pool<Bonus, 256> bonuses;
    Pool<Boss, 2> bosses;
    Pool<Bubble, 256> bubbles;
    Pool<BubbleMaker, 16> bubbleMakers;
    Pool<DamageMark, 128> damageMarks;
    Pool<Flame, 32> flames;
    Pool<Message, 8> messages;
    Pool<Missile, 1024> missiles;
    Pool<Obstacle, 256> obstacles;
    Pool<Burst, 128> bursts;
    Pool<Portal, 8> portals;
};

static_assert(std::is_trivially_copyable_v<World>, "a snapshot of the world is a plain copy");

extern World world;
