// The program: start-up, the main loop and shut-down.
#pragma once

#include <string>

// Opens the window, loads every module and the progress. False when the game
// cannot run (no window, no sound device); a message has been printed.
bool startUp();
// Frees everything and, unless told not to, writes the high scores and the progress.
void shutDown(bool save = true);

// Every module's pictures and data, in start-up order, and their release.
// Only shut-down has the high scores saved among them; tools and tests do not.
void loadModules();
void freeModules(bool saveScores = false);

// The whole program; gives the exit status.
int runGame();
// The program that plays a replay file in the window and ends; gives the exit
// status (see Replays::watch).
int watchReplay(const std::string& file);
