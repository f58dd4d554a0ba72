// Zyndrax: the program entry. Without arguments the game runs, reading its data
// from the data folder of the working directory; --help and --version answer
// and exit; --replay plays a replay file and exits, --level a level; --edit
// edits a level file.
#include "command_line.h"
#include "program.h"
#include "version.h"

#include <cstdio>

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    bool usable = parseCommandLine(argc, argv, line, error) && useFolders(line, error);
    if (usable && line.level && !levelReached(line.level)) {
        error = "level " + std::to_string(line.level) + " is not reached yet";
        usable = false;
    }
    if (!usable) {
        std::fprintf(stderr, "zyndrax: %s\n%s", error.c_str(), commandLineUsage().c_str());
        return 2;
    }
    if (line.help) return std::fputs(commandLineUsage().c_str(), stdout), 0;
    if (line.version) return std::printf("zyndrax %s\n", gameVersion), 0;
    if (!line.editFile.empty()) return editLevel(line);
    if (!line.replayFile.empty()) return watchReplay(line);
    if (line.level) return practiseLevel(line);
    return runGame(line);
}
