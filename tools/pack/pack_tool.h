// zyndrax-pack's work on level packs (level/pack.h), with the game's own
// readers, its replay check, the linter and the autopilot. Each prints what it
// finds and gives the exit status: 0 done, 1 refused (one line naming the pack
// and the reason), 2 an output that cannot be written.
#pragma once

#include "level/pack.h"

#include <string>

namespace PackTool {

// Makes OUT.zyp from a folder laid out as a pack: every level linted (errors
// refuse it, warnings are listed), every proof played, sizes and names checked;
// written only when all of that passes, whole or not at all.
int build(const std::string& folder, const std::string& out);
// The same checks on a pack received.
int check(const std::string& file);
// Those checks alone, the warnings printed: the pack read, or false with why.
bool checked(const std::string& file, Pack::Contents& pack, std::string& why);

struct ProveSettings {
    long long budgetFrames = 40000000; // as the autopilot's --budget
    int jobs = 0;                      // as its --jobs
};
// Finds a proof with the autopilot for every level of the folder that has
// none, level 1 from a fresh start's grace, the others without it, and
// writes it as proofs/N.zyr. Status 1 when one was not found.
int prove(const std::string& folder, const ProveSettings& settings);

} // namespace PackTool
