// The game's command line.
#pragma once

#include <string>

struct CommandLine {
    bool help = false;
    bool version = false;
    std::string replayFile; // [--replay] FILE: watch it and end
};

// False, with the reason, for an option the game does not know or a value missing.
bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error);

// The usage text that --help prints.
extern const char* const commandLineUsage;
