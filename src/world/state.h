// The run's shared state: the level's flags, camera and choice of background,
// and the progress that carries from level to level.
#pragma once

#include "platform/keys.h"

// Flags are 32-bit integers: -1 for true, 0 for false; any non-zero value is true.
constexpr int yes = -1;
constexpr int no = 0;

// The keys the rules read during a frame, as bits of GameState.heldKeys: taken
// once at the frame's start, so that a frame is its world and these bits.
namespace HeldKey {
constexpr unsigned up = 1u << 0, right = 1u << 3, space = 1u << 4, zero = 1u << 5;
}

// What a player may choose to change of the rules for a level: fuel that never
// runs out, hits that cost no health. Set at the level's load and kept with
// the world, so that every copy of a game (a replay's check, the autopilot's
// threads) plays by the same rules.
namespace Assist {
constexpr unsigned fuel = 1u << 0, shield = 1u << 1;
}

// Each assist's name, as the runner's --assist, the settings and the readout give it.
struct AssistName {
    unsigned bit;
    const char* name;
};
inline constexpr AssistName assistNames[] = {{Assist::fuel, "fuel"}, {Assist::shield, "shield"}};

// The ship is always drawn at the same screen x.
constexpr double shipScreenX = 133.3333333333333;

struct GameState {
    int quitRequested;
    int levelComplete;
    int gameOver;
    int frameCount; // 1 during the updates of a level's first frame
    double cameraX; // world x shown at the screen's left edge: shipScreenX left of the ship
    KeyText frameKey;
    unsigned heldKeys; // HeldKey bits
    int background;    // the level's BACKGROUND: 1 + the theme's place among them, 0 for none
    unsigned assists;  // Assist bits
};

// What a frame of level play takes from the player before its updates: the
// keys held, the key taken from the buffer, and whether play is left (chosen
// in the pause menu, or the window closed).
struct FrameInput {
    unsigned held; // HeldKey bits
    KeyText key;
    bool quit;

    bool operator==(const FrameInput& o) const {
        return held == o.held && key.length == o.key.length && key.bytes[0] == o.key.bytes[0] &&
               key.bytes[1] == o.key.bytes[1] && quit == o.quit;
    }
};

// The level "Continue Game" plays next and the score carried into it, and
// the assists any level of the run so far was played with.
struct Progress {
    int currentLevel;
    int totalScore;
    unsigned assists = 0; // Assist bits
};

extern Progress progress;

// What keeps the progress and the high scores the moment a level's outcome or
// a name entered changes them, so that a closed window or page loses nothing
// the game has shown. The game sets it at start-up; tools and tests keep none.
void setSavesKeeper(void (*keep)());
void keepSaves();
