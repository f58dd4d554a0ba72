// One frame of the world: every module's update, then every module's drawing,
// each in its fixed order.
#pragma once

// The game's keys held now, as the frame's updates read them.
unsigned heldGameKeys();

// One frame's updates, with these keys held (HeldKey bits).
void updateAll(unsigned heldKeys);
void drawAll();
