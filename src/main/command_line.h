// The game's command line.
#pragma once

#include "flow/settings.h"

#include <string>
#include <vector>

struct CommandLine {
    bool help = false;
    bool version = false;
    std::string replayFile; // [--replay] FILE: watch it and end
    // For this run only, over the settings file: the options of the table's
    // flags (--fullscreen, --windowed, --scale fit|whole ...), each once.
    std::vector<Settings::Override> settings;
    bool mute = false;         // --mute: no sound, no word about it
    int level = 0;             // --level N: practise it and end
    std::string contentFolder; // --data DIR
    std::string saveFolder;    // --save-dir DIR
    std::string ghostFile;     // --ghost FILE: a replay to race, or to race the one watched
    std::string editFile;      // --edit FILE: the level editor on it
};

// False, with the reason, for an option the game does not know, a value
// missing or wrong, or options that contradict each other.
bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error);

// The usage text that --help prints.
const std::string& commandLineUsage();
