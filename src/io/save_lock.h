// One copy of the game at a time plays with a save folder: the first holds an
// exclusive lock on a file in it for as long as it runs; the system lets go of
// it when the copy ends, however it ends.
#pragma once

#include <string>

namespace SaveLock {

// Takes the lock on the file, making it if need be; false when another copy
// (or another holder in this process) has it. A file that cannot be made or
// locked at all (a folder that cannot be written) takes nothing and gives true:
// there is then nothing of the saves to guard.
bool take(const std::string& path);
// Lets go of it.
void release();

} // namespace SaveLock
