// What the board keeps: the levels it knows (by the SHA-256 of their text),
// the runs submitted with their replays, the queue of runs to verify, and the
// sessions that clock a run. Ranks are never kept: every listing orders the
// verified runs by the game's score, then the fewest frames, then the earliest.
#pragma once

#include "database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Store {

// Makes the tables that are missing; false with why for a database of
// another schema or one that cannot be written.
bool create(Db::Connection& c, std::string& why);

struct Level {
    std::string sha;    // the SHA-256 of its text, in hexadecimal
    std::string hash64; // format 1 replays' name of it: checksumOf, in hexadecimal
    int number = 0;     // its number in the game or in its pack
    std::string source; // "shipped" or the pack's name
    std::string text;
};
// Adds a level unless one of its SHA-256 is known already.
bool addLevel(Db::Connection& c, const Level& level, std::string& why);
// The SHA-256 of the known level with this SHA-256, or of the one with this
// format 1 hash; nothing when no level is known by it, or the database failed.
std::optional<std::string> knownLevel(Db::Connection& c, const std::string& sha, bool& failed);
std::optional<std::string> knownLevelByHash64(Db::Connection& c, const std::string& hash64,
                                              bool& failed);
bool levelText(Db::Connection& c, const std::string& sha, std::string& text);
// A format 1 hash as the levels' table keeps it: 16 hexadecimal digits.
std::string hash64Of(uint64_t hash);
// A level's entry from its text.
Level levelOf(const std::string& text, int number, const std::string& source);

// A run as submitted.
struct Submission {
    std::string replaySha, tokenHash, name, levelSha, gameVersion;
    int levelNumber = 0, speedPercent = 100, frames = 0;
    unsigned assists = 0;
    long long submittedAt = 0; // milliseconds since 1970
    std::string session;       // "" for a run from a file
    std::string replay;
};
enum class Added { added, again, taken, failed };
struct AddedRun {
    Added what = Added::failed;
    long long id = 0;
};
// Keeps the run and queues it in one transaction. The same replay again gives
// the run it already is (again by its own player, taken by another one). A
// session of the player's own, never used, clocks the run when its frames fit
// in the time since the session began.
AddedRun addRun(Db::Connection& c, const Submission& run);

// A new session of a player's: its id, or "" when the database failed.
std::string newSession(Db::Connection& c, const std::string& tokenHash, long long now);

struct Run {
    long long id = 0;
    std::string state, reason, levelSha, name, gameVersion, outcome;
    int levelNumber = 0, speedPercent = 100, frames = 0, gems = 0, health = 0;
    unsigned assists = 0;
    long long score = 0, submittedAt = 0, verifiedAt = 0;
    bool clocked = false, assisted = false;
};
// Nothing when there is no such run; failed when the database failed.
std::optional<Run> run(Db::Connection& c, long long id, bool& failed);
bool replay(Db::Connection& c, long long id, std::string& bytes, bool& failed);

// The best verified run of each player on a level, best first, with its rank.
struct Record {
    int rank = 0;
    Run run;
};
struct Listing {
    bool assisted = false;  // the runs played with assists or slower, instead of plain ones
    bool unclocked = false; // unclocked runs too
    int limit = 10;
};
bool records(Db::Connection& c, const std::string& levelSha, const Listing& listing,
             std::vector<Record>& out);

struct LevelCount {
    Level level;                         // without its text
    long long records = 0, verified = 0; // plain clocked players' bests, and every verified run
};
bool levels(Db::Connection& c, std::vector<LevelCount>& out);

// --- the verification queue ---------------------------------------------------------

// A run taken from the queue: for the worker alone until its lease ends.
struct Taken {
    long long runId = 0;
    int takes = 0; // how often it was taken, this time included
    std::string worker;
};
// The oldest queued run whose lease has ended, leased to the worker until
// leaseEnd; nothing when none waits, or on failure (then failed).
std::optional<Taken> take(Db::Connection& c, const std::string& worker, long long now,
                          long long leaseEnd, bool& failed);

struct Verdict {
    bool verified = false;
    std::string reason; // why not
    std::string outcome;
    int frames = 0, gems = 0, health = 0;
    long long score = 0;
};
// Records the verdict and leaves the queue, only while the lease is still the
// worker's: lost when it is not (another worker took the run meanwhile), and
// then nothing changes, as when the database failed.
enum class Finished { recorded, lost, failed };
Finished finish(Db::Connection& c, const Taken& taken, const Verdict& verdict, long long now);

// The verified runs after the given id, at most count of them, by id: their
// ids and levels.
bool verifiedAfter(Db::Connection& c, long long after, int count,
                   std::vector<std::pair<long long, std::string>>& out);

} // namespace Store
