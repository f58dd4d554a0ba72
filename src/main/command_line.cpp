// The game's command line.
#include "command_line.h"

#include "version.h"
#include "world/numbers.h"

#include <algorithm>
#include <string_view>

namespace {

using Settings::Flag, Settings::Option, Settings::options, Settings::optionCount;

constexpr const char* usageHead =
    "usage: zyndrax [--help | --version | [OPTION]... [[--replay] FILE]]\n"
    "Plays Zyndrax with the data/ folder of the working directory.\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n";

// These lines are written by hand, while those of the table's options are generated and go between
// head and tail. An option handled by name in this file needs its line here too.
constexpr const char* usageTail =
    "  --mute             play without sound\n"
    "  --level N          practise level N, one already reached, then exit; the\n"
    "                     progress and the high scores stay as they are\n"
    "  --edit FILE        edit the level file FILE (a new one if there is none),\n"
    "                     then exit\n"
    "  --data DIR         read the pictures, sounds and levels from DIR, not data/\n"
    "  --save-dir DIR     keep the progress, high scores, settings, screenshots and\n"
    "                     replays in DIR\n"
    "  [--replay] FILE    watch a replay in the window (Right: 4x, Space: pause,\n"
    "                     Escape: end)\n"
    "  --ghost FILE       race the run of this replay as the ghost of its level, or\n"
    "                     show it beside the replay watched\n";

// The column where the help texts start, which the hand-written lines follow as well.
constexpr size_t helpColumn = 21;

// "--fullscreen", "--scale fit|whole".
std::string flagText(const Option& o, const Flag& f) {
    std::string text = f.name;
    if (!f.takesWord) return text;
    if (o.choices.empty()) return text + " N";
    // The separator is a space before the first choice and a bar before each later one.
    const char* between = " ";
    for (const Settings::Choice& c : Settings::shownChoices(o))
        text += between + std::string(c.word), between = "|";
    return text;
}

std::string usageLine(const Option& o, const Flag& f) {
    std::string text = "  " + flagText(o, f);
    // At least two spaces stay between flag and help. "  --fullscreen" has 14 characters and gets
    // 7 spaces; a text of 20 or more puts its help on the next line, indented by 21.
    text += text.size() < helpColumn - 1 ? std::string(helpColumn - text.size(), ' ')
                                         : "\n" + std::string(helpColumn, ' ');
    return text + f.help + "\n";
}

// A flag of the table's options, with its option's row; none when it is not one.
struct TableFlag {
    // An index into the options table, valid only when flag is not null.
    int option = -1;
    const Flag* flag = nullptr;
};

// The pointer leads into the table itself, so giveSetting can tell by comparing pointers whether
// two arguments used the same flag.
TableFlag tableFlag(std::string_view name) {
    for (int i = 0; i < optionCount; i++)
        for (const Flag& f : options[i].flags)
            if (name == f.name) return {i, &f};
    return {};
}

// The flag that gave each option so far: the same flag again gives it anew,
// another flag may not give it another value.
using GivenBy = const Flag* [optionCount];

bool giveSetting(TableFlag t, const std::string& word, CommandLine& line, GivenBy& givenBy,
                 std::string& error) {
    const Option& o = options[t.option];
    // A flag without a word stands for a fixed value from the table; readValue replaces it for a
    // flag that takes one.
    int value = t.flag->value;
    if (t.flag->takesWord && !Settings::readValue(o, word, value))
        return error =
                   std::string(t.flag->name) + " takes " + Settings::expected(o) + ", not " + word,
               false;
    // line.settings keeps at most one entry per option. "--scale fit --scale whole" ends as whole,
    // since the same flag may change its own value. Two different flags for one option pass if
    // they mean the same value, and the later one then counts as the giver.
    auto given = std::find_if(line.settings.begin(), line.settings.end(),
                              [&](const Settings::Override& g) { return g.option == t.option; });
    if (given == line.settings.end())
        given = line.settings.insert(given, {t.option, value});
    else if (given->value != value && givenBy[t.option] != t.flag)
        return error = std::string(givenBy[t.option]->name) + " and " + t.flag->name +
                       ": one or the other",
               false;
    given->value = value;
    givenBy[t.option] = t.flag;
    return true;
}

bool wholeNumber(std::string_view text) {
    // Nine digits make at most 999999999, which fits an int. A sign or a space is refused with the
    // rest.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The options that name a file, and where the file's name goes.
struct FileOption {
    const char* name;
    // A pointer to member, so one row serves whichever CommandLine is being filled.
    std::string CommandLine::*file;
};
constexpr FileOption fileOptions[] = {{"--edit", &CommandLine::editFile},
                                      {"--ghost", &CommandLine::ghostFile}};

const FileOption* fileOption(std::string_view name) {
    for (const FileOption& o : fileOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// The other options that take a value, and what each does with it; false with
// the reason for a value it cannot take.
bool takeValue(const std::string& option, const std::string& value, CommandLine& line,
               std::string& error) {
    if (option == "--level") {
        // Text that is not a whole number becomes 0, which the range test refuses, so both
        // mistakes share one message.
        int level = wholeNumber(value) ? numberValue(value) : 0;
        if (level >= 1 && level <= lastLevel) return line.level = level, true;
        return error = "--level takes a level from 1 to " + decimal(lastLevel) + ", not " + value,
               false;
    }
    if (const FileOption* o = fileOption(option)) {
        if (value.empty()) return error = option + " needs a file", false;
        return line.*o->file = value, true;
    }
    // What is left is --data or --save-dir, as takesValue lets no other option through to here.
    if (value.empty()) return error = option + " needs a folder", false;
    (option == "--data" ? line.contentFolder : line.saveFolder) = value;
    return true;
}

// Has to be kept in step with takeValue: an option added here alone would be taken there for
// --save-dir. Flags of the table are listed too, but their values go to giveSetting.
bool takesValue(const std::string& option) {
    TableFlag t = tableFlag(option);
    return (t.flag && t.flag->takesWord) || option == "--level" || option == "--data" ||
           option == "--save-dir" || fileOption(option);
}

bool takeOption(const std::string& option, CommandLine& line, std::string& error) {
    // The assignment's own value, true, is the result: the option was taken.
    if (option == "--help") return line.help = true;
    if (option == "--version") return line.version = true;
    if (option == "--mute") return line.mute = true;
    return error = "unknown option " + option, false;
}

// As a file manager opens a replay, or after --replay.
bool takeReplay(const std::string& file, CommandLine& line, std::string& error) {
    if (!line.replayFile.empty()) return error = "one replay at a time", false;
    line.replayFile = file;
    return true;
}

bool consistent(int argc, const CommandLine& line, std::string& error) {
    // The program's name is one of the arguments, so more than 2 means that something stands
    // beside --help or --version.
    if ((line.help || line.version) && argc > 2)
        return error = "--help and --version take nothing else", false;
    // A nonzero level means --level was given, since takeValue stores nothing below 1.
    if (line.level && !line.replayFile.empty())
        return error = "--level and a replay: one or the other", false;
    if (!line.editFile.empty() && (line.level || !line.replayFile.empty()))
        return error = "--edit, --level and a replay: one at a time", false;
    return true;
}

} // namespace

const std::string& commandLineUsage() {
    // Put together at the first call and kept, so the reference returned stays good until the
    // program ends.
    static const std::string usage = [] {
        std::string text = usageHead;
        for (const Option& o : options)
            for (const Flag& f : o.flags) text += usageLine(o, f);
        return text + usageTail;
    }();
    return usage;
}

bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
    // Starts with null for each option. giveSetting reads an entry only for an option already in
    // line.settings, so the caller has to pass a line whose settings are empty.
    GivenBy givenBy = {};
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        TableFlag t = tableFlag(option);
        bool valued = option == "--replay" || takesValue(option);
        if (valued && i + 1 == argc)
            return error = option + (option == "--replay" ? " needs a file" : " needs a value"),
                   false;
        // The next argument is taken as the value whatever it looks like: "--edit --mute" edits a
        // file named --mute. Without a value the argument stands for itself, which is how a bare
        // file name reaches takeReplay.
        std::string value = valued ? argv[++i] : option;
        // The order matters: the table's flags come first, and the test for a leading dash comes
        // after all options with values. What has no dash is a replay file.
        bool taken = t.flag                    ? giveSetting(t, value, line, givenBy, error)
                     : option == "--replay"    ? takeReplay(value, line, error)
                     : valued                  ? takeValue(option, value, line, error)
                     : option.starts_with("-") ? takeOption(option, line, error)
                                               : takeReplay(value, line, error);
        // The first bad argument ends the parsing, and line keeps what the earlier ones set.
        if (!taken) return false;
    }
    // Combinations are checked when all arguments are in, so their order on the command line makes
    // no difference.
    return consistent(argc, line, error);
}
