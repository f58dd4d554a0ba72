// A level file as the editor holds it: its lines as written, each with its own
// line end, so that the text they make again is the file byte for byte; what
// each line means to the loader; and the level's own way of writing a line,
// which the lines the editor writes copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace LevelDocument {

struct Line {
    std::string text;
    std::string end; // "\r\n", "\n", "\r", or "" for a last line without one
    bool operator==(const Line&) const = default;
};
using Lines = std::vector<Line>;

// The lines as the loader splits them (io/files.h forEachLine), ends kept.
Lines split(const std::string& text);
std::string join(const Lines& lines);

// Where a line's fields stand in its text, blanks trimmed, as the loader
// splits them: the keyword before the first ':', the value up to the next,
// the third field after it. An empty line and a line without ':' have none.
struct Fields {
    bool split = false;
    size_t keyStart = 0, keyEnd = 0, valueStart = 0, valueEnd = 0;
    bool hasThird = false;
    size_t thirdStart = 0, thirdEnd = 0;
};
Fields fieldsOf(std::string_view text);

// What a line means to the loader: as LevelLineReader reads it, the third
// field its own or carried from the line that last had one, and the running
// distance at the line (where it places what it places).
struct Reading {
    bool skipped = false;
    std::string keyword, value, third;
    std::string thirdAsWritten; // the third field as its line writes it, case and all
    bool ownThird = false;
    int distance = 0;
};
std::vector<Reading> readAll(const Lines& lines);
// The running distance after the last line.
int endDistance(const Lines& lines, const std::vector<Reading>& readings);
// Whether the line's keyword is a directive that reads the third field.
bool readsThird(const Reading& reading);

// How the level writes its lines, as most of its lines do; a level without
// lines gets the shipped levels' way ("ALIEN: 100", "OBSTACLE: 440: floor").
struct Style {
    enum class Case { upper, lower, capitalised };
    std::string end = "\n";
    bool lastLineEnded = true;
    Case keywordCase = Case::upper;
    std::string indent;              // blanks before the keyword
    std::string afterKeyword = ": "; // from the keyword to the value
    std::string beforeThird = ": ";  // from the value to the third field
    bool lowerNames = true;          // obstacle names, bonus types, backgrounds
};
Style styleOf(const Lines& lines);

// A new line in the style: keyword and value, and a third field when given.
std::string formatLine(const Style& style, std::string_view keyword, std::string_view value);
std::string formatLine(const Style& style, std::string_view keyword, std::string_view value,
                       std::string_view third);
// A name as the style writes it.
std::string styledName(const Style& style, std::string_view name);

// The line's text with another value (its leading number, where it has one:
// what follows the number stays), or another third field (added after the
// value when the line had none); the rest of the line as it was.
std::string withValue(const std::string& text, std::string_view value, const Style& style);
std::string withThird(const std::string& text, std::string_view third, const Style& style);

} // namespace LevelDocument
