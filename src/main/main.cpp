// Zyndrax: the program entry. Without arguments the game runs, reading its data
// from the data folder of the working directory; --help and --version answer
// and exit.
#include "program.h"
#include "version.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* usage = "usage: zyndrax [--help | --version]\n"
                              "Plays Zyndrax with the data/ folder of the working directory.\n"
                              "  --help     print this help and exit\n"
                              "  --version  print the version and exit\n";

// The exit status of an option that answers at once, or -1 when the game runs.
int answerOptions(int argc, char** argv) {
    if (argc == 1) return -1;
    std::string_view option = argv[1];
    if (argc == 2 && option == "--version") {
        std::printf("zyndrax %s\n", gameVersion);
        return 0;
    }
    if (argc == 2 && option == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    std::fputs(usage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int status = answerOptions(argc, argv);
    return status >= 0 ? status : runGame();
}
