// Bosses: big gunners with hit points that bounce, park in front of the ship,
// fire every 8th frame and burst into a spiral of gems.
#pragma once

namespace Bosses {

// How many gems a boss bursts into.
constexpr int burstGems = 65;

void spawn(int x, int y, int health);
void update();
void draw();

// Where the burst's gems go from the boss's centre: for a = 0, π/8, 2π/8 ... up
// to 8π, (cos a · 8a, sin a · 8a), the angle stepped by adding 0.3926990816987241.
struct Offset {
    double x, y;
};
extern const Offset spiral[burstGems];

} // namespace Bosses
