// The game's level play without a window, for the tools: every module loaded
// as start-up loads it, silent audio, and frames driven one at a time.
#pragma once

#include "key_script.h"
#include "level/replay_format.h"

#include <string>

// Every module and the headless backend back to how the program starts.
void resetHeadlessGame();
// The same, then loads every module from data/ in the working directory, or
// from the content folder given.
void startHeadlessGame(const std::string& contentFolder = "");
void stopHeadlessGame();

// Loads a level as level play does: grace frames and random numbers drawn
// first, and played with these assists (Assist bits).
void loadHeadlessLevel(int level, int graceFrames, int randomSkip, unsigned assists = 0);

// One frame with these keys held (HeldKey bits, as in the key script), updated
// and drawn; no sleep.
void runHeadlessFrame(unsigned keys);
// One frame's updates only: the world moves on exactly as with drawing, since
// drawing changes nothing in it.
void updateHeadlessFrame(unsigned keys);

// Whether the level has ended: complete or game over.
bool headlessLevelOver();

// Plays a level as loadHeadlessLevel loads it, with the key script's keys,
// until it ends or after so many frames, recording it as level play does:
// false when the attempt outgrew the recorder. Played with these assists.
bool recordHeadlessRun(int level, int graceFrames, const KeyScript& script, int frames,
                       Replay::Record& record, unsigned assists = 0);
