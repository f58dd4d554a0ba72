// One frame of the world: every module's update, then every module's drawing,
// each in its fixed order.
#pragma once

#include "world/state.h"

#include <span>

// A module's place in an order: its name (its pool's, for a module that has
// one) and what it does there.
struct FrameStep {
    const char* name;
    void (*run)();
};

// The update order (aliens first, the music check last) and the draw order
// (the stacking: the background first, messages on top).
std::span<const FrameStep> updateOrder();
std::span<const FrameStep> drawOrder();

// The game's keys held now, as the frame's updates read them.
unsigned heldGameKeys();

// One frame's updates, with these keys held (HeldKey bits).
void updateAll(unsigned heldKeys);
// One frame of level play after the player's input is taken: its key, leaving
// if asked, and the updates.
void runFrame(const FrameInput& input);
// What the frame's music check asked for, after its updates: the new song's
// number shown, the 0 key's pause, the song started; nothing when none is due.
void followMusicCue();
// Frames of play start 25 ms apart: each sleeps out what is left of its 25 ms,
// by the clock, so that small delays never add up. A frame that runs late is
// not made up: the next one starts 25 ms after its end, and the game slows
// down instead of skipping. A slower game speed only spaces the frames out (at
// 50 % they start 50 ms apart): every frame's world is the same.
constexpr double frameSeconds = 0.025;
struct FramePacer {
    double due;     // the clock's reading when the next frame starts
    double seconds; // from one frame's start to the next's
    // At the start of the first frame, at a game speed of 50 to 100 percent.
    static FramePacer start(int speedPercent = 100);
    // At the end of each frame.
    void sleepOutFrame();
};
// The frame's drawing: the screen locked, every module drawn, the screen shown.
void drawAll();
// The modules' drawing alone, for what draws more over the frame before it is shown.
void drawWorld();
