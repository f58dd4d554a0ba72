// The run's shared state: the level-play flags and camera, and the progress
// that carries from level to level.
#pragma once

#include "platform/keys.h"

// Flags are 32-bit integers: -1 for true, 0 for false; any non-zero value is true.
constexpr int yes = -1;
constexpr int no = 0;

struct GameState {
    int quitRequested;
    int levelComplete;
    int gameOver;
    int frameCount; // 1 during the updates of a level's first frame
    double cameraX; // world x shown at the screen's left edge
    KeyText frameKey;
};

// The level "Continue Game" plays next and the score carried into it.
struct Progress {
    int currentLevel;
    int totalScore;
};

extern Progress progress;
