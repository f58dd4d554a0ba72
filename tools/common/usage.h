// The programs' --help: the usage on standard output and status 0, as for the
// game. Header only, so that the programs outside the tools' library (the
// icon maker, the asset generator, the test helpers) answer the same way.
#pragma once

#include <cstdio>
#include <string_view>

namespace Usage {

inline bool isHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

// True when the first argument is --help or -h, with the exit status: alone,
// the usage is printed on standard output (0); with more, one line on
// standard error refuses it (2).
inline bool answer(int argc, char** argv, const char* program, const char* usage, int& status) {
    if (argc < 2 || !isHelp(argv[1])) return false;
    if (argc == 2) {
        std::fputs(usage, stdout);
        status = 0;
    } else {
        std::fprintf(stderr, "%s: %s takes nothing else\n", program, argv[1]);
        status = 2;
    }
    return true;
}

} // namespace Usage
