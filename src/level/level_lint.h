// The level linter: everything in a level file that the loader skips, drops or
// reads otherwise than it is written, found by replaying the file through the
// loader's own line rules.
#pragma once

#include <string>
#include <vector>

struct LintFinding {
    int line; // counted from 1
    std::string message;
};

// A file's first findings are kept, the rest only counted: the report of any
// file stays short, and its making linear in the file's size.
constexpr int lintFindingCap = 1000;
// Cuts findings to the cap; gives how many were cut.
int capFindings(std::vector<LintFinding>& findings);

// The findings for the text of one level file, in line order, the first
// lintFindingCap of them; unlisted counts the rest. Needs the modules'
// pictures loaded (picture sizes and obstacle names are the game's own); leaves
// the level loaded in the world.
std::vector<LintFinding> lintLevelText(const std::string& text, int& unlisted);
std::vector<LintFinding> lintLevelText(const std::string& text);

// The same for a file; false when it cannot be read.
bool lintLevelFile(const std::string& path, std::vector<LintFinding>& findings);
