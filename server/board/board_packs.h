// The level packs the board was given (zyndrax-board add-pack FILE.zyp). A
// pack is a stranger's file: it is checked as zyndrax-pack check checks it,
// every proof played, before the board keeps it in its database, where every
// serve and verify process sharing the database finds it. Each process
// unpacks a pack it plays into a scratch folder of its own.
#pragma once

#include "database.h"
#include "level/pack.h"
#include "store.h"

#include <string>

namespace BoardPacks {

struct Added {
    Pack::Info info;
    int levels = 0;
    Store::PackAdded kept;
};
// Checks the pack and keeps it with its levels; false with why, nothing kept.
// On the thread of Verification::start.
bool add(Db::Connection& c, const std::string& file, long long now, Added& added, std::string& why);

// The folder the kept pack's files are unpacked into, once per process; ""
// with why when they cannot be.
std::string files(const Store::PackEntry& pack, std::string& why);
// Removes the folders files made.
void removeFiles();

} // namespace BoardPacks
