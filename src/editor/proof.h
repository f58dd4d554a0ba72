// Proving a level: the autopilot searches it in the background, and when it
// finds a way through, its run is kept beside the level file as a replay
// (NAME.zyr), as level play would have recorded it. The search plays on
// worlds of its own: on the desktop on every core, on threads of its own; in
// the browser in the page, a slice between the editor's frames. It can be
// stopped at any time.
#pragma once

#include "autopilot/packed_world.h"
#include "level/replay_format.h"

#include <string>
#include <vector>

namespace Proof {

struct Status {
    enum State { idle, searching, proven, unproven, failed };
    State state = idle;
    double progress = 0; // 0 to 1: how far along the level the search has got
    std::string message; // what came of it, once it is over
};

// Starts a search of the level's text, loaded into the world now with no time
// without harm at its start: the proof holds for any start. levelEnd is how far
// the ship must go; level is the number the replay names. A search going on
// is stopped first.
void start(const std::string& text, int level, int levelEnd, const std::string& replayPath);
// Every pass of the editor: how it stands. In the browser the search plays a
// slice here. Once it is over the replay has been written (or why not said),
// and the status stays until the next start or stop.
Status poll();
// Stops a search going on; nothing is written.
void stop();
bool searching();

// The replay level play would have recorded of the keys held in frames 1, 2
// ... played from the start world: its input, its checksums, its outcome.
Replay::Record recordOf(const PackedWorld& start, const Replay::Start& startRecord,
                        const std::vector<unsigned>& keys);
// The replay's file beside a level's: NAME.zyr for NAME.dat.
std::string replayPathOf(const std::string& levelPath);

} // namespace Proof
