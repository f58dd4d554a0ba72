// The game's command line.
#include "command_line.h"

const char* const commandLineUsage =
    "usage: zyndrax [--help | --version | [--replay] FILE]\n"
    "Plays Zyndrax with the data/ folder of the working directory.\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n"
    "  [--replay] FILE  watch a replay in the window (Right: 4x, Space: pause, Escape: end)\n";

bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (option == "--help") {
            line.help = true;
        } else if (option == "--version") {
            line.version = true;
        } else if (option == "--replay") {
            if (i + 1 == argc) return error = "--replay needs a file", false;
            line.replayFile = argv[++i];
        } else if (option.starts_with("-")) {
            return error = "unknown option " + option, false;
        } else if (!line.replayFile.empty()) {
            return error = "one replay at a time", false;
        } else {
            line.replayFile = option; // as a file manager opens a replay
        }
    }
    if ((line.help || line.version) && argc > 2)
        return error = "--help and --version take nothing else", false;
    return true;
}
