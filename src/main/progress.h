// The progress file (Paths::progressFile): the level "Continue Game" plays next and the score
// carried into it, two numbers on two lines.
#pragma once

#include "world/state.h"

#include <string>
#include <string_view>

// The two numbers of the file's text; what is missing or not a number reads as 0.
Progress parseProgress(std::string_view text);
// Each number after a blank (or its minus sign), then CR LF.
std::string progressText(const Progress& p);

// A missing file gives level 1 and score 0; level 0 becomes level 1.
Progress readProgress();
// False with why when the file could not be written; the old file is then left as it was.
bool writeProgress(const Progress& p, std::string& why);
