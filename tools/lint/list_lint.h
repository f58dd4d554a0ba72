// The linter of the two lists, the obstacle pictures' and the playlist: names
// that leave their folder, names of no readable file, lines past the table.
#pragma once

#include "level/level_lint.h"

#include <string>
#include <vector>

struct ListRules {
    const char* file;      // the list itself
    const char* folder;    // where its names are
    const char* extension; // added to each name
    const char* what;      // what a name names, in findings
    const char* unread;    // what the game does with a name of no readable file
    int capacity;          // the lines the game reads
    bool pictures;         // the files must be pictures the game can read
};

extern const ListRules obstacleList, playlist;

// The findings for a list's text, in line order, the first lintFindingCap of
// them; unlisted counts the rest.
std::vector<LintFinding> lintListText(const std::string& text, const ListRules& rules,
                                      int& unlisted);
