// Bursts: rings of dots that grow from a hit for 100 frames.
#pragma once

namespace Bursts {

void reset();
// Plays the hit sound when the burst is made.
void spawn(int x, int y);
void update();
void draw();

} // namespace Bursts
