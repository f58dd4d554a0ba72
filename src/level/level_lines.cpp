// How a level file's lines are read.
#include "level_lines.h"

#include "io/paths.h"
#include "version.h"
#include "world/numbers.h"

namespace {

int levelsInForce = lastLevel;

// Only blanks are trimmed; tabs stay.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

} // namespace

LevelLine LevelLineReader::read(std::string_view rawLine) {
    // An empty line is a step of 40; a line of blanks is not empty and says nothing.
    std::string line = rawLine.empty() ? std::string("SPACE: 40") : upperCase(rawLine);
    std::string_view text = trimBlanks(line);
    LevelLine result;
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        result.skipped = true;
        return result;
    }
    result.keyword = trimBlanks(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    size_t second = rest.find(':');
    if (second != std::string_view::npos) {
        third = trimBlanks(rest.substr(second + 1));
        rest = rest.substr(0, second);
        result.ownThird = true;
    }
    result.value = trimBlanks(rest);
    result.third = third;
    return result;
}

std::string levelFileName(int level) {
    return Paths::content("data/levels/" + decimal(level) + ".dat");
}

int levelCount() {
    return levelsInForce;
}

void setLevelCount(int count) {
    levelsInForce = count;
}
