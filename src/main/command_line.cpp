// The game's command line.
#include "command_line.h"

#include "version.h"
#include "world/numbers.h"

#include <string_view>

const char* const commandLineUsage =
    "usage: zyndrax [--help | --version | [OPTION]... [[--replay] FILE]]\n"
    "Plays Zyndrax with the data/ folder of the working directory.\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
    "  --fullscreen       play fullscreen (this run only)\n"
    "  --windowed         play in a window (this run only)\n"
    "  --scale fit|whole  fit the window, or whole multiples only (this run only)\n"
    "  --mute             play without sound\n"
    "  --level N          practise level N, one already reached, then exit; the\n"
    "                     progress and the high scores stay as they are\n"
    "  --edit FILE        edit the level file FILE (a new one if there is none),\n"
    "                     then exit\n"
    "  --data DIR         read the pictures, sounds and levels from DIR, not data/\n"
    "  --save-dir DIR     keep the progress, high scores, settings, screenshots and\n"
    "                     replays in DIR\n"
    "  [--replay] FILE    watch a replay in the window (Right: 4x, Space: pause,\n"
    "                     Escape: end)\n";

namespace {

bool wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The options that take a value, and what each does with it; false with the
// reason for a value it cannot take.
bool takeValue(const std::string& option, const std::string& value, CommandLine& line,
               std::string& error) {
    if (option == "--scale") {
        if (value == "fit") return line.scaling = Platform::Scaling::fit, true;
        if (value == "whole") return line.scaling = Platform::Scaling::wholeMultiples, true;
        return error = "--scale takes fit or whole, not " + value, false;
    }
    if (option == "--level") {
        int level = wholeNumber(value) ? numberValue(value) : 0;
        if (level >= 1 && level <= lastLevel) return line.level = level, true;
        return error = "--level takes a level from 1 to " + decimal(lastLevel) + ", not " + value,
               false;
    }
    if (option == "--edit") {
        if (value.empty()) return error = "--edit needs a file", false;
        return line.editFile = value, true;
    }
    if (value.empty()) return error = option + " needs a folder", false;
    (option == "--data" ? line.contentFolder : line.saveFolder) = value;
    return true;
}

bool takesValue(const std::string& option) {
    return option == "--scale" || option == "--level" || option == "--data" ||
           option == "--save-dir" || option == "--edit";
}

bool takeOption(const std::string& option, CommandLine& line, std::string& error) {
    if (option == "--help") return line.help = true;
    if (option == "--version") return line.version = true;
    if (option == "--fullscreen" || option == "--windowed") {
        bool full = option == "--fullscreen";
        if (line.fullscreen && *line.fullscreen != full)
            return error = "--fullscreen and --windowed: one or the other", false;
        return line.fullscreen = full, true;
    }
    if (option == "--mute") return line.mute = true;
    return error = "unknown option " + option, false;
}

bool consistent(int argc, const CommandLine& line, std::string& error) {
    if ((line.help || line.version) && argc > 2)
        return error = "--help and --version take nothing else", false;
    if (line.level && !line.replayFile.empty())
        return error = "--level and a replay: one or the other", false;
    if (!line.editFile.empty() && (line.level || !line.replayFile.empty()))
        return error = "--edit, --level and a replay: one at a time", false;
    return true;
}

} // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (option == "--replay" || takesValue(option)) {
            if (i + 1 == argc)
                return error = option + (option == "--replay" ? " needs a file" : " needs a value"),
                       false;
            std::string value = argv[++i];
            if (option == "--replay") {
                if (!line.replayFile.empty()) return error = "one replay at a time", false;
                line.replayFile = value;
            } else if (!takeValue(option, value, line, error)) {
                return false;
            }
        } else if (option.starts_with("-")) {
            if (!takeOption(option, line, error)) return false;
        } else if (!line.replayFile.empty()) {
            return error = "one replay at a time", false;
        } else {
            line.replayFile = option; // as a file manager opens a replay
        }
    }
    return consistent(argc, line, error);
}
