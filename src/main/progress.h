// The progress file (Paths::progressFile): the level "Continue Game" plays next and the score
// carried into it, two numbers on two lines, and a third with the assists (Assist bits) the
// run was played with, when any.
#pragma once

#include "world/state.h"

#include <string>
#include <string_view>

// The numbers of the file's text; what is missing or not a number reads as 0, and
// assists the game does not know are dropped.
Progress parseProgress(std::string_view text);
// Each number after a blank (or its minus sign), then CR LF; the assists only when any.
std::string progressText(const Progress& p);

// A missing file gives level 1 and score 0; level 0 becomes level 1.
Progress readProgress();
// False with why when the file could not be written; the old file is then left as it was.
bool writeProgress(const Progress& p, std::string& why);
