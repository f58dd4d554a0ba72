// The program: start-up, the main loop and shut-down.
#pragma once

#include "command_line.h"

#include <string>

// The command line's folders (content and saves) as Paths; a save folder is
// made when missing. False with the reason for a content folder that is not
// there or a save folder that cannot be made.
bool useFolders(const CommandLine& line, std::string& error);
// Whether --level may practise a level: one up to the progress's, or one whose
// level before has a best replay kept (the game was completed since).
bool levelReached(int level);

// Reads the settings (the command line's over them), opens the window, loads
// every module, takes the saves (saveLockFile) and reads the progress. Without
// a window it fails, after a message; without a sound device the game plays in
// silence. When another copy holds the saves, the player chooses to play
// without saving or to quit.
enum class StartUp { play, quit, failed };
StartUp startUp(const CommandLine& line = {});
// Start-up, and shut-down again when the player chose to quit: false with the
// exit status when there is nothing to play.
bool readyToPlay(const CommandLine& line, int& status);
// Frees everything and, unless told not to, writes the high scores and the progress.
void shutDown(bool save = true);

// Every module's pictures and data, in start-up order, and their release.
// Only shut-down has the high scores saved among them; tools and tests do not.
void loadModules();
void freeModules(bool saveScores = false);

// The whole program; gives the exit status.
int runGame(const CommandLine& line = {});
// The program that plays the command line's replay file in the window and ends;
// gives the exit status (see ReplayFiles::watch).
int watchReplay(const CommandLine& line);
// The program that plays the command line's level once, from its start with
// score 0, and ends after its outcome.
int practiseLevel(const CommandLine& line);
// The program that edits the command line's level file and ends: status 2,
// after one line and with nothing written, for a file the loader would refuse.
int editLevel(const CommandLine& line);
