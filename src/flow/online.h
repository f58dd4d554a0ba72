// The online records: when the player has them on (the option "online", the
// server and the name in settings.ini), each level's new best replay goes to
// the board (zyndrax-board) as it is made, with the session the board gave
// when the attempt began, which clocks it. Every request goes in the
// background (platform/http.h): play never waits for one, and a failure never
// stops it. A run that could not be sent waits in replays/online/ and is sent
// again later; the player's token is made once and kept in the save folder.
#pragma once

#include "level/replay_format.h"
#include "platform/http.h"

#include <string>
#include <vector>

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

// A record of the board's: a player's best run on a level.
struct BoardRecord {
    int rank = 0;
    long long id = 0;
    std::string name;
    long long score = 0;
    int frames = 0;
};
// Asks the board for a level's best runs, by its text (the level file), or for
// a run's replay; the request's number, for Http::take.
int askRecords(const std::string& levelText, int count);
int askReplay(long long id);
// The records in the board's answer; false with why when it gives none.
bool recordsOf(const Http::Reply& reply, std::vector<BoardRecord>& out, std::string& why);
// Why a request gave no answer the game can use.
std::string reasonOf(const Http::Reply& reply);
// A request's reply, waited for at most so many seconds (not done when none
// came in time, or the window was closed).
Http::Reply awaited(int request, double seconds);
// The board's best record of a level as a ghost to race (GhostChoice's
// boardRecord while the online records are on): false with why when the board
// has none or does not answer in a few seconds.
bool recordToRace(int level, const std::string& levelText, Replay::Record& record,
                  std::string& why);

// Back to the start of a run of the program, nothing in flight (for tests).
void reset();

// A run waits this long after a failed try before it is sent again.
constexpr double retrySeconds = 60;

} // namespace Online
