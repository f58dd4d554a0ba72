// The online records: when the player has them on (the option "online", the
// server and the name in settings.ini), each level's new best replay goes to
// the board (zyndrax-board) as it is made, with the session the board gave
// when the attempt began, which clocks it. Every request goes in the
// background (platform/http.h): play never waits for one, and a failure never
// stops it. A run that could not be sent waits in replays/online/ and is sent
// again later; the player's token is made once and kept in the save folder.
#pragma once

#include "level/replay_format.h"

#include <string>

namespace Online {

// Whether the player has the online records on.
bool on();

// At the start of a level attempt: a session is asked for.
void attemptStarts();
// A level's new best run: sent, or kept to send later.
void bestMade(const Replay::Record& record);
// Takes the answers that have come and sends a run that waits, if the last
// try was long enough ago; on every pass of the menus' screens.
void poll();
// What came of the last run sent, in one line for the screen ("" before any).
const std::string& line();

// Back to the start of a run of the program, nothing in flight (for tests).
void reset();

// A run waits this long after a failed try before it is sent again.
constexpr double retrySeconds = 60;

} // namespace Online
