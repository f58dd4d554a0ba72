// The installed level packs (level/pack.h), each in a folder of its own under
// Paths::packsFolder(): packs/ID holds "current", naming the folder of the
// pack's files (v1, v2 ...), and beside it the pack's own progress, high
// scores and replays. Installing checks the pack whole and plays every proof
// before the new folder is named in "current": a pack shows whole or not at all.
#pragma once

#include "level/pack.h"

#include <string>
#include <vector>

namespace Packs {

struct Installed {
    Pack::Info info;
    int levelCount = 0;
    std::string folder; // packs/ID: the pack's saves
    std::string files;  // packs/ID/vN: its files
};

// Every pack installed whole, by title.
std::vector<Installed> installed();
// The installed pack of this id; false when there is none.
bool find(const std::string& id, Installed& pack);

// Checks the levels of a pack's files (unpacked into the folder files) with
// its files in force, its pictures too. Each level is linted: an error (a line
// that places nothing of what it names, level/level_lint.h) refuses the pack,
// the other findings are warnings, added to warnings when it is given, as
// "levels/N.dat:LINE: message". Then each level's proof (files/proofs/N.zyr)
// is played as the game's replay check does: it must read, start as a game can
// start the level, play back exactly on the level's text and complete it. A
// proof made by another version of the game counts when it plays back exactly
// in this one. False with why, naming the level. The world, the progress and
// the pictures are as they were afterwards.
bool check(const std::string& files, int levelCount, std::string& why,
           std::vector<std::string>* warnings = nullptr);

// A pack's files (unpacked into the folder files) in force over the game's
// own while it lives, its pictures loaded, as check plays its proofs; then
// the world, the progress, the level count and the pictures as they were.
// One at a time.
class InForce {
  public:
    InForce(const std::string& files, int levelCount);
    ~InForce();
    InForce(const InForce&) = delete;
    InForce& operator=(const InForce&) = delete;

  private:
    std::string savedFiles, savedSaves;
    int savedLevels;
};

// Whether the game's own content is there (its pictures' folder), which every
// proof plays against; false with why.
bool contentPresent(std::string& why);

// Reads a .zyp file as Pack::read does; false with why.
bool read(const std::string& file, Pack::Contents& pack, std::string& why);
// Checks it (check) and installs it as packs/ID, replacing one of the same id
// whole. False with why; then nothing is changed.
bool install(const Pack::Contents& pack, std::string& why);
// Both.
bool install(const std::string& file, Pack::Info& info, std::string& why);
// Removes packs/ID, saves and all.
bool remove(const std::string& id, std::string& why);
// Removes what installs and removals that were killed left behind.
void removeLeftovers();

// Plays with the pack's levels, files and saves from now on (Paths and the
// level count); "" for the game's own. False with why when it is not installed.
// The caller reloads the modules that read them.
bool use(const std::string& id, std::string& why);
// The pack in force, "" for the game's own.
const std::string& inUse();

} // namespace Packs
