// How a level file's lines are read: the rules the loader and the level tools share.
#pragma once

#include <string>
#include <string_view>

// One line, changed and split: the keyword before the first ":", the value field
// up to the next ":", and the third field after it. A line without a third field
// carries the one of the latest line that had one.
struct LevelLine {
    bool skipped = false; // no ":" in the line
    std::string keyword, value;
    // The reader's own copy, good until it reads the next line: carried over
    // many lines, a long field is not copied into each.
    std::string_view third;
    bool ownThird = false; // the third field comes from this line itself
};

// Reads the lines of one file in order; it remembers the third field.
class LevelLineReader {
  public:
    LevelLine read(std::string_view rawLine);

  private:
    std::string third;
};

// "data/levels/<n>.dat".
std::string levelFileName(int level);

// The levels in force are 1 to levelCount(): the game's own (lastLevel), or a
// pack's; completing the last completes the game.
int levelCount();
void setLevelCount(int count);
