// The board's tables and every statement on them.
#include "store.h"

#include "io/sha256.h"
#include "random_ids.h"
#include "world/checksum.h"

#include <cstdio>

namespace Store {

namespace {

// create writes this into a new database and refuses one that holds another value. CREATE TABLE IF
// NOT EXISTS leaves an existing table as it is, so a changed column needs a new value here, or old
// databases would be taken for current ones.
constexpr const char* schemaVersion = "1";

// The tables in SQLite's words; PostgreSQL's differ in the id's and the
// bytes' types only.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS board (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS levels (
  sha TEXT PRIMARY KEY, hash64 TEXT NOT NULL, number INTEGER NOT NULL,
  source TEXT NOT NULL, text BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS levels_by_hash64 ON levels (hash64);
CREATE TABLE IF NOT EXISTS runs (
  id INTEGER PRIMARY KEY, replay_sha TEXT NOT NULL UNIQUE, token_hash TEXT NOT NULL,
  name TEXT NOT NULL, level_sha TEXT NOT NULL, level_number INTEGER NOT NULL,
  game_version TEXT NOT NULL, speed INTEGER NOT NULL, assists INTEGER NOT NULL,
  assisted INTEGER NOT NULL, clocked INTEGER NOT NULL, submitted_at BIGINT NOT NULL,
  state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', outcome TEXT NOT NULL DEFAULT '',
  frames INTEGER NOT NULL DEFAULT 0, gems INTEGER NOT NULL DEFAULT 0,
  health INTEGER NOT NULL DEFAULT 0, score BIGINT NOT NULL DEFAULT 0,
  verified_at BIGINT NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS runs_by_rank
  ON runs (level_sha, state, assisted, score DESC, frames, submitted_at, id);
CREATE TABLE IF NOT EXISTS replays (run_id BIGINT PRIMARY KEY, bytes BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS queue (
  run_id BIGINT PRIMARY KEY, lease_until BIGINT NOT NULL DEFAULT 0,
  worker TEXT NOT NULL DEFAULT '', takes INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, created_at BIGINT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sessions_by_age ON sessions (created_at);
)";

// The search goes on after the inserted text, so a replacement that contains the searched words is
// not replaced again. from must not be empty: it would match at every place and the loop would not
// end.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The replacement goes by exact spelling, so a change of spacing or case in the schema's text can
// leave a SQLite type in PostgreSQL's. The id pattern matches the runs table alone; BLOB matches
// the level texts and the replays. BIGSERIAL lets PostgreSQL number the runs itself, as SQLite
// does for an INTEGER PRIMARY KEY.
std::string schemaOf(Db::Kind kind) {
    if (kind == Db::Kind::sqlite) return schema;
    return replaced(replaced(schema, "id INTEGER PRIMARY KEY", "id BIGSERIAL PRIMARY KEY"), "BLOB",
                    "BYTEA");
}

// Sessions older than a day clock nothing and go.
constexpr long long sessionLifeMs = 24ll * 3600 * 1000;
// A frame of play lasts 25 ms at the game's full speed.
constexpr long long frameMs = 25;

// runOf reads these by position, 0 for id to 17 for assisted, so a column added or moved here has
// to be added or moved there too.
const char* const runColumns =
    "id, state, reason, level_sha, name, game_version, outcome, level_number, speed, frames, "
    "gems, health, assists, score, submitted_at, verified_at, clocked, assisted";

// first is the column where the run begins: 0 for a plain select of runColumns, 1 in records,
// where the rank stands before it.
Run runOf(const Db::Result& r, size_t row, size_t first = 0) {
    auto n = [&](size_t k) { return r.number(row, first + k); };
    auto s = [&](size_t k) { return r.at(row, first + k); };
    Run run;
    run.id = n(0);
    run.state = s(1), run.reason = s(2), run.levelSha = s(3), run.name = s(4);
    run.gameVersion = s(5), run.outcome = s(6);
    run.levelNumber = static_cast<int>(n(7)), run.speedPercent = static_cast<int>(n(8));
    run.frames = static_cast<int>(n(9)), run.gems = static_cast<int>(n(10));
    run.health = static_cast<int>(n(11)), run.assists = static_cast<unsigned>(n(12));
    run.score = n(13), run.submittedAt = n(14), run.verifiedAt = n(15);
    run.clocked = n(16) != 0, run.assisted = n(17) != 0;
    return run;
}

// Nothing comes back both for no row and for a failed statement; failed alone tells them apart.
std::optional<std::string> firstText(const Db::Result& r, bool& failed) {
    failed = !r.ok;
    if (!r.ok || r.empty()) return std::nullopt;
    return r.at(0, 0);
}

// Whether the session clocks a run of so many frames submitted now: it is the
// player's, never used, and began long enough ago. It is used up either way.
bool clocked(Db::Connection& c, const Submission& run, bool& failed) {
    if (run.session.empty()) return false;
    // Checking and marking are one statement, so two submissions cannot both use the same session.
    // Another player's session matches no row and stays unused.
    Db::Result r = Db::run(c,
                           "UPDATE sessions SET used = 1 WHERE id = $1 AND token_hash = $2 AND "
                           "used = 0 RETURNING created_at",
                           {Db::text(run.session), Db::text(run.tokenHash)});
    failed = !r.ok;
    if (!r.ok || r.empty()) return false;
    long long began = r.number(0, 0);
    // 2400 frames need 2400 * 25 = 60000 ms, so the session must have begun at least a minute
    // before the submission. The upper bound is needed as well, because old sessions are deleted
    // only when a new one is made.
    return run.submittedAt - began >= static_cast<long long>(run.frames) * frameMs &&
           run.submittedAt - began <= sessionLifeMs;
}

// Only the player who sent the replay first gets again; the others get taken, with the same run
// id. A failed query, or no such row, gives the default AddedRun, which is failed.
AddedRun existingRun(Db::Connection& c, const Submission& run) {
    Db::Result r = Db::run(c, "SELECT id, token_hash FROM runs WHERE replay_sha = $1",
                           {Db::text(run.replaySha)});
    if (!r.ok || r.empty()) return {};
    return {r.at(0, 1) == run.tokenHash ? Added::again : Added::taken, r.number(0, 0)};
}

} // namespace

// The tables, the version check and the version's row share one transaction, so a return before
// the commit leaves no half-made schema marked as complete.
bool create(Db::Connection& c, std::string& why) {
    Db::Transaction t(c);
    if (!t.ok()) return why = "the database cannot be written", false;
    // Two servers starting at once on one PostgreSQL make the tables one after the other.
    if (Db::kind(c) == Db::Kind::postgres && !Db::run(c, "SELECT pg_advisory_xact_lock(7261)").ok)
        return why = "the database cannot be locked", false;
    if (!Db::script(c, schemaOf(Db::kind(c)), why)) return false;
    Db::Result r = Db::run(c, "SELECT value FROM board WHERE key = 'schema'");
    if (!r.ok) return why = r.error, false;
    if (!r.empty() && r.at(0, 0) != schemaVersion)
        return why = "its tables are of board schema " + r.at(0, 0) + ", this board's is " +
                     schemaVersion,
               false;
    // No row means the tables are new, so they are marked with this board's version; a database
    // marked before is not written to here.
    if (r.empty() && !Db::run(c, "INSERT INTO board (key, value) VALUES ('schema', $1)",
                              {Db::text(schemaVersion)})
                          .ok)
        return why = "the database cannot be written", false;
    if (!t.commit()) return why = "the database cannot be written", false;
    return true;
}

// A level that is known already is a success too, and its first number and source stay.
bool addLevel(Db::Connection& c, const Level& level, std::string& why) {
    Db::Result r = Db::run(c,
                           "INSERT INTO levels (sha, hash64, number, source, text) VALUES "
                           "($1, $2, $3, $4, $5) ON CONFLICT (sha) DO NOTHING",
                           {Db::text(level.sha), Db::text(level.hash64), Db::number(level.number),
                            Db::text(level.source), Db::blob(level.text)});
    if (!r.ok) why = r.error;
    return r.ok;
}

std::optional<std::string> knownLevel(Db::Connection& c, const std::string& sha, bool& failed) {
    return firstText(Db::run(c, "SELECT sha FROM levels WHERE sha = $1", {Db::text(sha)}), failed);
}

// The hash64 column is not unique, so two texts may share a hash; the order by sha makes the
// answer the same each time.
std::optional<std::string> knownLevelByHash64(Db::Connection& c, const std::string& hash64,
                                              bool& failed) {
    return firstText(Db::run(c, "SELECT sha FROM levels WHERE hash64 = $1 ORDER BY sha LIMIT 1",
                             {Db::text(hash64)}),
                     failed);
}

// The leading zeros matter because the column is compared as text: 255 becomes 00000000000000ff.
// The buffer holds 16 digits and the terminating zero.
std::string hash64Of(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The values stand in the order of Level's fields. Both hashes are taken over the exact bytes of
// the text, so a changed line ending makes another level.
Level levelOf(const std::string& text, int number, const std::string& source) {
    return {hexOf(sha256(text)), hash64Of(checksumOf(text)), number, source, text};
}

// False stands for an unknown level and for a failed database alike, and text is then left as it
// was.
bool levelText(Db::Connection& c, const std::string& sha, std::string& text) {
    bool failed = false;
    std::optional<std::string> found =
        firstText(Db::run(c, "SELECT text FROM levels WHERE sha = $1", {Db::text(sha)}), failed);
    if (found) text = *found;
    return found.has_value();
}

namespace {

// In one transaction; again is set, and nothing is kept, when the replay is a
// run already.
AddedRun insertRun(Db::Connection& c, const Submission& run, bool& again) {
    Db::Transaction t(c);
    bool failed = false;
    // The session is used up inside this transaction, so a replay that turns out to be known, or a
    // later failure, gives it back unused. A run that is merely too fast for its session is still
    // kept, only as unclocked.
    bool onTime = t.ok() && clocked(c, run, failed);
    if (!t.ok() || failed) return {};
    // A speed over 100 does not count as assisted: 90 does, 100 and 120 do not, unless assists
    // were on.
    bool assisted = run.assists != 0 || run.speedPercent < 100;
    // The frames the player claims serve only to clock the run and are not stored; the column
    // stays 0 until finish writes the verified count.
    Db::Result added = Db::run(
        c,
        "INSERT INTO runs (replay_sha, token_hash, name, level_sha, level_number, game_version, "
        "speed, assists, assisted, clocked, submitted_at, state) VALUES ($1, $2, $3, $4, $5, $6, "
        "$7, $8, $9, $10, $11, 'queued') ON CONFLICT (replay_sha) DO NOTHING RETURNING id",
        {Db::text(run.replaySha), Db::text(run.tokenHash), Db::text(run.name),
         Db::text(run.levelSha), Db::number(run.levelNumber), Db::text(run.gameVersion),
         Db::number(run.speedPercent), Db::number(run.assists), Db::number(assisted ? 1 : 0),
         Db::number(onTime ? 1 : 0), Db::number(run.submittedAt)});
    // DO NOTHING returns no row, so success without an id means that the replay is there already.
    again = added.ok && added.empty();
    if (!added.ok || again) return {};
    long long id = added.number(0, 0);
    // The replay and the queue entry need the new run's id, so they come after it. The commit
    // stands last in the chain: a failure of either insert skips it, and no run is left without
    // its replay or its place in the queue.
    if (!Db::run(c, "INSERT INTO replays (run_id, bytes) VALUES ($1, $2)",
                 {Db::number(id), Db::blob(run.replay)})
             .ok ||
        !Db::run(c, "INSERT INTO queue (run_id) VALUES ($1)", {Db::number(id)}).ok || !t.commit())
        return {};
    return {Added::added, id};
}

} // namespace

// The lookup comes after insertRun has returned and its transaction has ended, so it is not part
// of the work that was dropped.
AddedRun addRun(Db::Connection& c, const Submission& run) {
    bool again = false;
    AddedRun added = insertRun(c, run, again);
    return again ? existingRun(c, run) : added;
}

std::string newSession(Db::Connection& c, const std::string& tokenHash, long long now) {
    std::string id = RandomIds::make();
    if (id.empty()) return {};
    // The result is ignored on purpose of the flow: a failed clean-up does not keep the player
    // from a new session, and clocked refuses the old ones by their age anyway.
    Db::run(c, "DELETE FROM sessions WHERE created_at < $1", {Db::number(now - sessionLifeMs)});
    Db::Result r =
        Db::run(c, "INSERT INTO sessions (id, token_hash, created_at) VALUES ($1, $2, $3)",
                {Db::text(id), Db::text(tokenHash), Db::number(now)});
    return r.ok ? id : std::string();
}

std::optional<Run> run(Db::Connection& c, long long id, bool& failed) {
    Db::Result r = Db::run(c, std::string("SELECT ") + runColumns + " FROM runs WHERE id = $1",
                           {Db::number(id)});
    failed = !r.ok;
    if (!r.ok || r.empty()) return std::nullopt;
    return runOf(r, 0);
}

bool replay(Db::Connection& c, long long id, std::string& bytes, bool& failed) {
    std::optional<std::string> found = firstText(
        Db::run(c, "SELECT bytes FROM replays WHERE run_id = $1", {Db::number(id)}), failed);
    if (found) bytes = std::move(*found);
    return found.has_value();
}

// The filters stand in the inner query, so a player's best is chosen among the runs this listing
// admits: an unclocked 900 does not hide a clocked 800 when only clocked runs are asked for. With
// scores of 900 and 800 for one player and 850 for another, the ranks are 900 first and 850
// second. The id ends every ordering, so no two runs tie. All three orderings must stay alike, or
// ranks and rows would disagree.
bool records(Db::Connection& c, const std::string& levelSha, const Listing& listing,
             std::vector<Record>& out) {
    // Each player's best run first, then the bests ranked among each other.
    static const std::string sql =
        std::string("SELECT ROW_NUMBER() OVER (ORDER BY score DESC, frames, submitted_at, id), ") +
        runColumns +
        " FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY token_hash ORDER BY score DESC, "
        "frames, submitted_at, id) AS nth FROM runs WHERE level_sha = $1 AND state = "
        "'verified' AND assisted = $2 AND (clocked = 1 OR $3 = 1)) AS best WHERE nth = 1 "
        "ORDER BY score DESC, frames, submitted_at, id LIMIT $4";
    Db::Result r = Db::run(c, sql,
                           {Db::text(levelSha), Db::number(listing.assisted ? 1 : 0),
                            Db::number(listing.unclocked ? 1 : 0), Db::number(listing.limit)});
    if (!r.ok) return false;
    // The list is emptied only after the query has succeeded, so a failure leaves the caller's
    // list as it was.
    out.clear();
    for (size_t row = 0; row < r.rows.size(); row++)
        out.push_back({static_cast<int>(r.number(row, 0)), runOf(r, row, 1)});
    return true;
}

// The comparison with 'shipped' is false for the game's own levels, and false sorts before true,
// so they come first and the packs follow by name. Counting distinct token hashes gives one record
// for each player, as records does with its default filters before the limit.
bool levels(Db::Connection& c, std::vector<LevelCount>& out) {
    Db::Result r = Db::run(
        c, "SELECT l.sha, l.hash64, l.number, l.source, "
           "(SELECT COUNT(DISTINCT token_hash) FROM runs WHERE level_sha = l.sha AND state = "
           "'verified' AND assisted = 0 AND clocked = 1), "
           "(SELECT COUNT(*) FROM runs WHERE level_sha = l.sha AND state = 'verified') "
           "FROM levels AS l ORDER BY l.source <> 'shipped', l.source, l.number, l.sha");
    if (!r.ok) return false;
    out.clear();
    for (size_t row = 0; row < r.rows.size(); row++) {
        LevelCount& l = out.emplace_back();
        l.level.sha = r.at(row, 0), l.level.hash64 = r.at(row, 1);
        l.level.number = static_cast<int>(r.number(row, 2)), l.level.source = r.at(row, 3);
        l.records = r.number(row, 4), l.verified = r.number(row, 5);
    }
    return true;
}

// A new queue entry has a lease of 0, so it can be taken at once. An entry stays in the queue
// while it is being verified: if its worker never finishes, the lease runs out and another take
// gets the same run. Finding the entry and leasing it are one statement, and takes goes up with
// each lease so that finish can tell one from the next.
std::optional<Taken> take(Db::Connection& c, const std::string& worker, long long now,
                          long long leaseEnd, bool& failed) {
    // PostgreSQL's workers skip the rows others are taking at the same moment;
    // SQLite's one writer at a time takes them in turn.
    static const char* const postgres =
        "WITH next AS (SELECT run_id FROM queue WHERE lease_until < $1 ORDER BY run_id "
        "LIMIT 1 FOR UPDATE SKIP LOCKED) UPDATE queue SET lease_until = $2, worker = $3, "
        "takes = takes + 1 FROM next WHERE queue.run_id = next.run_id RETURNING queue.run_id, "
        "queue.takes";
    static const char* const sqlite =
        "UPDATE queue SET lease_until = $2, worker = $3, takes = takes + 1 WHERE run_id = "
        "(SELECT run_id FROM queue WHERE lease_until < $1 ORDER BY run_id LIMIT 1) "
        "RETURNING run_id, takes";
    Db::Result r = Db::run(c, Db::kind(c) == Db::Kind::postgres ? postgres : sqlite,
                           {Db::number(now), Db::number(leaseEnd), Db::text(worker)});
    failed = !r.ok;
    if (!r.ok || r.empty()) return std::nullopt;
    return Taken{r.number(0, 0), static_cast<int>(r.number(0, 1)), worker};
}

// The worker and the takes count together name one lease. If a worker's lease ends and the same
// worker takes the run again, takes goes from 1 to 2, and a verdict for the first lease matches no
// row. The lease's end is not looked at: a late verdict still counts while nobody has taken the
// run again.
Finished finish(Db::Connection& c, const Taken& taken, const Verdict& v, long long now) {
    Db::Transaction t(c);
    if (!t.ok()) return Finished::failed;
    Db::Result left =
        Db::run(c, "DELETE FROM queue WHERE run_id = $1 AND worker = $2 AND takes = $3",
                {Db::number(taken.runId), Db::text(taken.worker), Db::number(taken.takes)});
    if (!left.ok) return Finished::failed;
    if (left.changed != 1) return Finished::lost;
    // The queue entry is deleted first and the run updated after it, in one transaction. Unless
    // exactly one run still in the queued state changes, nothing is committed, so the entry stays
    // for a later take.
    Db::Result r =
        Db::run(c,
                "UPDATE runs SET state = $2, reason = $3, outcome = $4, frames = $5, gems = $6, "
                "health = $7, score = $8, verified_at = $9 WHERE id = $1 AND state = 'queued'",
                {Db::number(taken.runId), Db::text(v.verified ? "verified" : "rejected"),
                 Db::text(v.reason), Db::text(v.outcome), Db::number(v.frames), Db::number(v.gems),
                 Db::number(v.health), Db::number(v.score), Db::number(now)});
    return r.ok && r.changed == 1 && t.commit() ? Finished::recorded : Finished::failed;
}

// The comparison is strict, so a caller that passes the last id it got is not given that run
// again.
bool verifiedAfter(Db::Connection& c, long long after, int count,
                   std::vector<std::pair<long long, std::string>>& out) {
    Db::Result r = Db::run(c,
                           "SELECT id, level_sha FROM runs WHERE state = 'verified' AND id > $1 "
                           "ORDER BY id LIMIT $2",
                           {Db::number(after), Db::number(count)});
    if (!r.ok) return false;
    out.clear();
    for (size_t row = 0; row < r.rows.size(); row++)
        out.emplace_back(r.number(row, 0), r.at(row, 1));
    return true;
}

} // namespace Store
