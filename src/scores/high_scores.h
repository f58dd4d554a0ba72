// The high-score table: the eight best scores with the players' names, kept in
// data/highscores.dat (Paths::highScoresFile) between runs, and its two screens, the name entry and
// the table itself.
#pragma once

#include "platform/keys.h"

#include <string>
#include <string_view>

namespace HighScores {

constexpr int entryCount = 8;
constexpr int nameCapacity = 16;

struct HighScoreEntry {
    std::string name;
    int score;
};

// Best first: place k in highScores[k - 1].
extern HighScoreEntry highScores[entryCount];

// Back to the table of a first run: every name empty, every score 0.
void clear();

// Reads the file into the table; a missing file leaves the table as it is.
void load();
// Replaces the file with the table. False with why when it could not be
// written; the old file is then left as it was.
bool save(std::string& why);

// A score that beats the lowest entry asks for a name and takes its place in
// the table; every score ends on the table screen.
void enter(int score);
// The table screen, until Enter, Escape or Space.
void show();

// The file's text: per entry the name and the score, each line ended by CR LF.
std::string tableText();
// Fills the table from a file's text: at most eight pairs of lines, in order;
// a name keeps what typing could have made of it, its first 16 characters
// that are not control characters.
void readTable(const std::string& text);
// Whether a character may be part of a name: no control character.
bool nameCharacter(unsigned char c);
// Whether a score would enter the table.
bool qualifies(int score);
// Puts an entry in below every entry with the same or a higher score.
void insert(std::string_view name, int score);
// A name after one more key on the name screen.
void typeKey(std::string& name, const KeyText& key);
// A row of the table screen: the score in brackets cut to 8 characters, then the name.
std::string rowText(const HighScoreEntry& entry);

} // namespace HighScores
