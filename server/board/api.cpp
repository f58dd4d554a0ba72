// The board's HTTP API.
#include "api.h"

#include "io/sha256.h"
#include "level/replay_format.h"
#include "scores/high_scores.h"
#include "store.h"
#include "times.h"
#include "verification.h"
#include "version.h"
#include "world/checksum.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace Api {

namespace {

using Json = nlohmann::ordered_json;

// Turns one parsed HTTP request into one response, with no state of its own beyond the Board it is
// handed. handle() splits the target into path parts and query, finds the route and calls its
// handler with a Call. A handler passes its gates in a fixed order, token, rate limit, query,
// body, and only then borrows a database connection, so a refused request costs no connection.
// Helpers that can refuse return false and leave the reason in why or a ready response in out; a
// database failure becomes a 503.
std::string dump(const Json& j) {
    // With the default error handler dump() throws on bytes that are not UTF-8; replace writes
    // U+FFFD for them, so text from a request cannot make an answer fail. The indent of -1 keeps
    // the JSON on one line.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Response reply(int status, const Json& body) {
    Response r;
    r.status = status;
    r.body = dump(body) + "\n";
    return r;
}

Response failure(int status, const std::string& reason) {
    Response r;
    r.status = status;
    r.body = errorBody(reason);
    return r;
}

// The reason the pool gives in why is dropped by the handlers; the client gets this fixed text
// instead.
Response unavailable() {
    return failure(503, "the board's database cannot be reached; try again later");
}

// A request on its way through a handler: the parts of its path that the
// route leaves open, in order.
struct Call {
    Board& board;
    const Request& request;
    std::vector<std::pair<std::string, std::string>> query; // decoded, in order
    // Filled by matches(): for /api/v1/runs/7/replay it holds just "7". A handler may read
    // parts[0] only because its route's path has a {}.
    std::vector<std::string> parts;
};

// --- the query -----------------------------------------------------------------------

// Every parameter must be one the route knows, and given once.
bool queryKnown(const Call& call, std::initializer_list<std::string_view> known, std::string& why) {
    const auto& query = call.query;
    for (size_t i = 0; i < query.size(); i++) {
        // Cut for the message only, so a long name is not echoed in full; the comparison below
        // uses the whole name.
        std::string name = query[i].first.substr(0, 32);
        // The comma form used throughout: why is assigned first, then false is the value returned.
        if (std::find(known.begin(), known.end(), query[i].first) == known.end())
            return why = "there is no parameter '" + name + "' here", false;
        // Compares with the earlier parameters only. The quadratic cost stays small, since queryOf
        // lets at most 16 through. Without this check parameter() would silently take the first of
        // two values.
        for (size_t j = 0; j < i; j++)
            if (query[j].first == query[i].first) return why = name + " is given twice", false;
    }
    return true;
}

// Null when the parameter is absent, but a pointer to an empty string for "name=" or a bare
// "name". It points into call.query, so it must not outlive the call.
const std::string* parameter(const Call& call, std::string_view name) {
    for (const auto& [key, value] : call.query)
        if (key == name) return &value;
    return nullptr;
}

bool wholeNumber(const std::string& text, long long& value) {
    // Eighteen digits are at most 999999999999999999, which fits a long long; nineteen might not.
    // Signs, spaces and the empty text are refused here too, so the result of from_chars below
    // needs no check.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return true;
}

// A flag of the query: absent, 0 or 1.
bool flag(const Call& call, std::string_view name, bool& value, std::string& why) {
    const std::string* text = parameter(call, name);
    // An absent flag leaves value as the caller set it, so the default lives in the caller's
    // object.
    if (!text) return true;
    if (*text != "0" && *text != "1") return why = std::string(name) + " is 0 or 1", false;
    value = *text == "1";
    return true;
}

// Names as the high-score table takes them, and plain text for every page.
bool nameOf(const Call& call, std::string& name, std::string& why) {
    const std::string* given = parameter(call, "name");
    if (!given || given->empty()) return why = "a run needs the player's name (name=...)", false;
    if (given->size() > HighScores::nameCapacity)
        return why =
                   "a name has at most " + std::to_string(HighScores::nameCapacity) + " characters",
               false;
    // The loop variable is unsigned because a plain char may be signed, and a byte such as 0xE9
    // would then be negative and pass the test for 128 and up.
    for (unsigned char c : *given) {
        if (c >= 128) return why = "a name holds ASCII characters only", false;
        if (!HighScores::nameCharacter(c)) return why = "a name holds no control characters", false;
    }
    name = *given;
    return true;
}

// --- who asks ------------------------------------------------------------------------

constexpr size_t tokenShortest = 16, tokenLongest = 128;

// Takes an unsigned char because isalnum is undefined for negative values, which a plain char can
// have.
bool tokenCharacter(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("-._~+/=").find(static_cast<char>(c)) != std::string_view::npos;
}

// The player, by the hash of the token the game made: the board keeps no token.
bool playerOf(const Request& r, std::string& tokenHash, std::string& why) {
    // Exactly one header is accepted: with two it would be unclear which player is meant.
    if (r.authorization.size() != 1)
        return why = r.authorization.empty() ? "it needs the player's token (Authorization: "
                                               "Bearer TOKEN)"
                                             : "Authorization is given twice",
               false;
    std::string_view value = r.authorization[0];
    if (!value.starts_with("Bearer ")) return why = "Authorization is Bearer TOKEN", false;
    // "Bearer " is seven characters long; the test above is case-sensitive and needs the space.
    std::string_view token = value.substr(7);
    if (token.size() < tokenShortest || token.size() > tokenLongest ||
        !std::all_of(token.begin(), token.end(),
                     [](char c) { return tokenCharacter(static_cast<unsigned char>(c)); }))
        return why = "a token has 16 to 128 letters, digits or -._~+/=", false;
    // This hash is the player's identity from here on: it keys the rate limits and is stored with
    // sessions and runs.
    tokenHash = hexOf(sha256(token));
    return true;
}

// --- rate limits -----------------------------------------------------------------------

enum class Action { submit, session, read };

// The second number has a floor of 1: rate 10 with times 4 gives {40, 40}, while rate 0 gives {0,
// 1}.
RateLimits::Rule ruleFor(int rate, int times) {
    double perMinute = static_cast<double>(rate) * times;
    return {perMinute, std::max(perMinute, 1.0)};
}

// Submissions per player at the board's rate, per address four times that;
// sessions six times as many; reads sixty times, by address alone.
bool limited(Call& call, Action action, const std::string& tokenHash, Response& out) {
    int rate = call.board.rate;
    std::vector<RateLimits::Charge> charges;
    const std::string& address = call.request.address;
    // Reads carry no token, so callers pass an empty tokenHash and it is not used. At rate 10 an
    // address gets a rule of 600 reads a minute.
    if (action == Action::read) {
        charges.push_back({"read " + address, ruleFor(rate, 60)});
    } else {
        int times = action == Action::submit ? 1 : 6;
        // The kind is part of the key, so submissions and sessions of one player are counted
        // apart. At rate 10 a player has 10 submissions and 60 sessions a minute, an address 40
        // and 240.
        const char* kind = action == Action::submit ? "submit " : "session ";
        charges.push_back({kind + tokenHash, ruleFor(rate, times)});
        charges.push_back({kind + address, ruleFor(rate, 4 * times)});
    }
    int retryAfter = 0;
    // receivedAt is in milliseconds and the limits are asked in seconds. Both charges go in one
    // call, so there is a single answer for player and address together.
    if (call.board.limits.allow(charges, static_cast<double>(call.request.receivedAt) / 1000,
                                retryAfter))
        return false;
    out = failure(429, "too many requests; try again in " + std::to_string(retryAfter) + " s");
    out.retryAfter = retryAfter;
    return true;
}

// --- the answers ------------------------------------------------------------------------

Json runJson(const Store::Run& r) {
    // The ordered JSON type keeps the keys in the order they are added here. The state decides
    // which keys exist: reason only for a rejected run, the results below only for a verified one.
    Json j = {{"id", r.id}, {"state", r.state}};
    if (r.state == "rejected") j["reason"] = r.reason;
    j["level"] = r.levelSha;
    j["levelNumber"] = r.levelNumber;
    j["name"] = r.name;
    j["gameVersion"] = r.gameVersion;
    j["submitted"] = Times::iso(r.submittedAt);
    j["clocked"] = r.clocked;
    j["assisted"] = r.assisted;
    j["speedPercent"] = r.speedPercent;
    j["assists"] = r.assists;
    // A run that is not verified ends here, so a client must not expect outcome, frames or score
    // in its answer.
    if (r.state != "verified") return j;
    j["outcome"] = r.outcome;
    j["frames"] = r.frames;
    j["gems"] = r.gems;
    j["health"] = r.health;
    j["score"] = r.score;
    j["verified"] = Times::iso(r.verifiedAt);
    return j;
}

// Zero, signs and letters are all refused. The callers answer 404 rather than 400, so /runs/abc
// looks the same as a run that does not exist.
bool runId(const std::string& part, long long& id) {
    return wholeNumber(part, id) && id > 0;
}

// --- the handlers -----------------------------------------------------------------------

// Whether a replay can be queued at all, with the level it names (its SHA-256).
bool playable(Db::Connection& c, const Replay::Record& record, std::string& levelSha,
              Response& out) {
    std::string refused = Verification::refusal(record);
    if (!refused.empty()) return out = failure(422, refused), false;
    bool failed = false;
    // An older replay names its level by a 64-bit hash, a newer one by SHA-256. Both lookups give
    // the level's SHA-256, so the rest of the submission need not know which format it was.
    std::optional<std::string> level =
        Verification::oldFormat(record)
            ? Store::knownLevelByHash64(c, Store::hash64Of(record.start.levelHash), failed)
            : Store::knownLevel(c, hexOf(record.start.levelSha), failed);
    // An empty level can also mean that the lookup failed; testing failed first keeps a database
    // error from being reported as an unknown level.
    if (failed) return out = unavailable(), false;
    if (!level) {
        out = failure(422, Verification::oldFormat(record)
                               ? "it was made by an older replay format, and its level is "
                                 "not one this board knows"
                               : "its level is not one this board knows");
        return false;
    }
    levelSha = *level;
    return true;
}

// Maps the store's verdict to a status: 202 for a new run, 200 when the same replay comes again,
// 409 when another player has it, and 503 when the store failed.
Response submitted(Call& call, const Store::AddedRun& added) {
    switch (added.what) {
    case Store::Added::added:
        // Called only for a run that was newly added, and may be unset, in which case no verifier
        // is woken from here.
        if (call.board.queued) call.board.queued();
        return reply(202, {{"id", added.id}, {"state", "queued"}});
    case Store::Added::again:
        return reply(200, {{"id", added.id}, {"again", true}});
    case Store::Added::taken:
        return failure(409, "this replay was submitted already, by another player, as run " +
                                std::to_string(added.id));
    case Store::Added::failed:
        break;
    }
    return unavailable();
}

// An absent session is fine and leaves the string empty; one given as "session=" is refused, as
// its length is 0 and not 32.
bool sessionOf(const Call& call, std::string& session, std::string& why) {
    const std::string* given = parameter(call, "session");
    if (!given) return true;
    if (given->size() != 32 || !std::all_of(given->begin(), given->end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return why = "a session is the 32 hexadecimal digits the board gave", false;
    session = *given;
    return true;
}

// The body's replay, or the status and reason it is refused with.
bool replayOf(const Request& r, Replay::Record& record, Response& out) {
    std::string why;
    // The size and cut flags are tested before the body is decoded, since a body with either flag
    // set is incomplete. The length is tested again here in case the flag was not set.
    if (r.bodyTooLarge || r.body.size() > bodyLimit)
        out = failure(413, "a replay has at most 1 MiB");
    else if (r.bodyCut)
        out = failure(400, "the body was cut short");
    else if (r.body.empty())
        out = failure(400, "the body must be the replay's bytes");
    else if (!Replay::decode(r.body, record, why))
        out = failure(400, "the body is no replay: " + why);
    // The status doubles as the success flag, so out must still have its default 200 on entry.
    return out.status == 200;
}

// Fills only what the request and the replay tell. submitRun must add the token hash, name,
// session and level before the run is stored.
Store::Submission submissionOf(const Request& r, const Replay::Record& record) {
    Store::Submission s;
    // Hashes the body's bytes as sent, not the decoded record, so two files count as the same
    // replay only if they are equal byte for byte.
    s.replaySha = hexOf(sha256(r.body));
    s.gameVersion = record.start.gameVersion;
    s.levelNumber = record.start.level, s.speedPercent = record.start.speedPercent;
    s.frames = record.frames, s.assists = record.start.assists;
    s.submittedAt = r.receivedAt;
    s.replay = r.body;
    return s;
}

// The token comes first because the player's limit is keyed by its hash; the limit comes next,
// before the costlier work of decoding the body and asking the database.
Response submitRun(Call& call) {
    const Request& r = call.request;
    std::string why, tokenHash, name, session;
    if (!playerOf(r, tokenHash, why)) return failure(401, why);
    Response out;
    if (limited(call, Action::submit, tokenHash, out)) return out;
    if (!queryKnown(call, {"name", "session"}, why) || !nameOf(call, name, why) ||
        !sessionOf(call, session, why))
        return failure(400, why);
    Replay::Record record;
    if (!replayOf(r, record, out)) return out;
    Db::Pool::Lease c = call.board.pool.borrow(why);
    if (!c) return unavailable();
    Store::Submission s = submissionOf(r, record);
    s.tokenHash = tokenHash, s.name = name, s.session = session;
    // Fills s.levelSha through the reference, so it has to run before addRun.
    if (!playable(*c, record, s.levelSha, out)) return out;
    return submitted(call, Store::addRun(*c, s));
}

Response newSession(Call& call) {
    std::string why, tokenHash;
    if (!playerOf(call.request, tokenHash, why)) return failure(401, why);
    Response out;
    if (limited(call, Action::session, tokenHash, out)) return out;
    if (!queryKnown(call, {}, why)) return failure(400, why);
    Db::Pool::Lease c = call.board.pool.borrow(why);
    // An empty id stands for both a missing connection and a failed insert, and either gives 503.
    std::string id = c ? Store::newSession(*c, tokenHash, call.request.receivedAt) : "";
    if (id.empty()) return unavailable();
    return reply(201, {{"session", id}});
}

// The read handlers: limited by address, no parameters unless said.
bool readRefused(Call& call, std::initializer_list<std::string_view> known, Response& out) {
    std::string why;
    // The limit is asked before the query is looked at, so requests with a bad query are limited
    // as well.
    if (limited(call, Action::read, "", out)) return true;
    if (queryKnown(call, known, why)) return false;
    out = failure(400, why);
    return true;
}

Response getRun(Call& call) {
    Response out;
    if (readRefused(call, {}, out)) return out;
    long long id = 0;
    if (!runId(call.parts[0], id)) return failure(404, "there is no such run");
    std::string why;
    Db::Pool::Lease c = call.board.pool.borrow(why);
    // A missing connection starts out as a failure, so the two outcomes stay apart below: failed
    // gives 503, and an empty result without it gives 404.
    bool failed = !c;
    std::optional<Store::Run> run = c ? Store::run(*c, id, failed) : std::nullopt;
    if (failed) return unavailable();
    if (!run) return failure(404, "there is no such run");
    return reply(200, runJson(*run));
}

Response getReplay(Call& call) {
    Response out;
    if (readRefused(call, {}, out)) return out;
    long long id = 0;
    if (!runId(call.parts[0], id)) return failure(404, "there is no such run");
    std::string why, bytes;
    Db::Pool::Lease c = call.board.pool.borrow(why);
    bool failed = !c;
    bool found = c && Store::replay(*c, id, bytes, failed);
    if (failed) return unavailable();
    if (!found) return failure(404, "there is no such run");
    // Built by hand because the body is the replay's raw bytes; reply() would wrap it as JSON. The
    // status keeps its default 200.
    Response r;
    r.contentType = "application/octet-stream";
    r.body = std::move(bytes);
    return r;
}

bool listingOf(const Call& call, Store::Listing& listing, std::string& why) {
    if (!flag(call, "assisted", listing.assisted, why) ||
        !flag(call, "unclocked", listing.unclocked, why))
        return false;
    const std::string* limit = parameter(call, "limit");
    // Starts from the listing's own default, which is written back unchanged when no limit is
    // given. A limit of 0 or 101 is refused, not clamped.
    long long n = listing.limit;
    if (limit && (!wholeNumber(*limit, n) || n < 1 || n > 100))
        return why = "limit is a number from 1 to 100", false;
    listing.limit = static_cast<int>(n);
    return true;
}

Response getRecords(Call& call) {
    Response out;
    if (readRefused(call, {"limit", "assisted", "unclocked"}, out)) return out;
    Sha256 sha;
    std::string why;
    if (!sha256FromHex(call.parts[0], sha))
        return failure(400, "a level is named by the 64 hexadecimal digits of its SHA-256");
    Store::Listing listing;
    if (!listingOf(call, listing, why)) return failure(400, why);
    Db::Pool::Lease c = call.board.pool.borrow(why);
    bool failed = !c;
    std::optional<std::string> level = c ? Store::knownLevel(*c, hexOf(sha), failed) : std::nullopt;
    std::vector<Store::Record> records;
    // The records are asked for only when the level is known; an unknown level falls through to
    // the 404 below.
    if (failed || (level && !Store::records(*c, *level, listing, records))) return unavailable();
    if (!level) return failure(404, "no level of this board has that SHA-256");
    Json list = Json::array();
    for (const Store::Record& record : records) {
        // The rank is put in first, and update() then adds the run's keys after it.
        Json j = {{"rank", record.rank}};
        j.update(runJson(record.run));
        list.push_back(std::move(j));
    }
    return reply(200, {{"level", *level},
                       {"assisted", listing.assisted},
                       {"unclocked", listing.unclocked},
                       {"records", std::move(list)}});
}

Response getLevels(Call& call) {
    Response out;
    if (readRefused(call, {}, out)) return out;
    std::string why;
    Db::Pool::Lease c = call.board.pool.borrow(why);
    std::vector<Store::LevelCount> levels;
    if (!c || !Store::levels(*c, levels)) return unavailable();
    Json list = Json::array();
    for (const Store::LevelCount& l : levels)
        list.push_back({{"sha256", l.level.sha},
                        {"number", l.level.number},
                        {"source", l.level.source},
                        {"records", l.records},
                        {"verified", l.verified}});
    return reply(200, {{"gameVersion", gameVersion}, {"levels", std::move(list)}});
}

// --- routing ---------------------------------------------------------------------------

struct Route {
    const char* method;
    const char* path; // "{}" stands for any one part
    Response (*handler)(Call&);
};

// handle() tries these in order. A second method for the same path would be a second row, and both
// would then be named in a 405.
constexpr Route routes[] = {
    {"POST", "/api/v1/runs", submitRun},
    {"GET", "/api/v1/runs/{}", getRun},
    {"GET", "/api/v1/runs/{}/replay", getReplay},
    {"GET", "/api/v1/levels", getLevels},
    {"GET", "/api/v1/levels/{}/records", getRecords},
    {"POST", "/api/v1/sessions", newSession},
};

// %XX decoded, and in the query '+' as a space; false for a % without two
// hexadecimal digits, or a NUL.
bool decoded(std::string_view text, bool query, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '%') {
            unsigned value = 0;
            // Both digits must lie inside the text: in "%41" the last index is 2 and the size 3,
            // so it passes, while "%4" is refused.
            if (i + 2 >= text.size()) return false;
            auto r = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            // from_chars stops at the first character that is no digit, so "%4g" ends one short
            // and is refused here.
            if (r.ptr != text.data() + i + 3) return false;
            c = static_cast<char>(value);
            i += 2;
        } else if (c == '+' && query) {
            c = ' ';
        }
        // Catches a NUL sent as such as well as one written %00.
        if (c == '\0') return false;
        out += c;
    }
    return true;
}

constexpr size_t parameterLimit = 16;

bool queryOf(std::string_view text, std::vector<std::pair<std::string, std::string>>& query) {
    while (!text.empty()) {
        // With no '&' left, find gives npos and min turns it into the text's length, so the last
        // item needs no special case.
        size_t end = std::min(text.find('&'), text.size());
        std::string_view item = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Skips the gaps in "a=1&&b=2" and a trailing '&'; they do not count towards the limit.
        if (item.empty()) continue;
        size_t equals = std::min(item.find('='), item.size());
        auto& [key, value] = query.emplace_back();
        // The item is already added when the size is tested, so 16 pass and the 17th fails. An
        // item without '=' becomes a key with an empty value.
        if (query.size() > parameterLimit || !decoded(item.substr(0, equals), true, key) ||
            !decoded(item.substr(std::min(equals + 1, item.size())), true, value))
            return false;
    }
    return true;
}

// The parts of a decoded path between its slashes.
bool partsOf(std::string_view path, std::vector<std::string>& parts) {
    parts.clear();
    while (!path.empty()) {
        if (path.front() != '/') return false;
        path.remove_prefix(1);
        size_t end = std::min(path.find('/'), path.size());
        std::string& part = parts.emplace_back();
        // Decoding comes after the split, so a %2F stays inside its part and does not start a new
        // one. A trailing slash gives one more, empty part.
        if (!decoded(path.substr(0, end), false, part)) return false;
        path.remove_prefix(end);
    }
    return true;
}

// Whether the path is the route's, with the parts it leaves open.
bool matches(const Route& route, const std::vector<std::string>& parts,
             std::vector<std::string>& open) {
    std::string_view pattern = route.path;
    // Cleared for every route tried, so parts left by an earlier route that matched only halfway
    // do not reach the handler.
    open.clear();
    for (const std::string& part : parts) {
        if (pattern.empty()) return false;
        // Drops the pattern's slash. For /api/v1/runs/7 the parts api, v1 and runs must be equal
        // to the pattern's, and 7 meets {} and is kept.
        pattern.remove_prefix(1);
        size_t end = std::min(pattern.find('/'), pattern.size());
        std::string_view expected = pattern.substr(0, end);
        pattern.remove_prefix(end);
        if (expected == "{}")
            open.push_back(part);
        else if (expected != part)
            return false;
    }
    // What is left of the pattern means the path was too short: /api/v1/runs does not match
    // /api/v1/runs/{}.
    return pattern.empty();
}

} // namespace

std::string errorBody(const std::string& reason) {
    return dump({{"error", reason}}) + "\n";
}

Response handle(Board& board, const Request& request) {
    if (request.target.size() > 2048) return failure(414, "the address is too long");
    std::string_view target = request.target;
    size_t question = std::min(target.find('?'), target.size());
    std::vector<std::string> parts;
    Call call{board, request, {}, {}};
    if (!partsOf(target.substr(0, question), parts)) return failure(400, "the path is malformed");
    // When there is no '?', question is the target's length; min keeps the start within the text
    // and the query is empty.
    if (!queryOf(target.substr(std::min(question + 1, target.size())), call.query))
        return failure(400, "the query is malformed, or has more than 16 parameters");
    std::string allow;
    for (const Route& route : routes) {
        if (!matches(route, parts, call.parts)) continue;
        if (request.method == route.method) return route.handler(call);
        // The path fits but the method does not: the method is remembered and the search goes on,
        // so that a later row may still take the request. Whether allow is empty then tells a 404
        // from a 405.
        allow += (allow.empty() ? "" : ", ") + std::string(route.method);
    }
    // The path as sent, not decoded, and at most 64 characters of it, for the error text.
    std::string path(target.substr(0, std::min<size_t>(question, 64)));
    if (allow.empty()) return failure(404, "there is nothing at " + path);
    Response out = failure(405, path + " takes " + allow);
    out.allow = allow;
    return out;
}

} // namespace Api
