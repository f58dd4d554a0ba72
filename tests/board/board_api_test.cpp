// The board's API: every bad request gets its 4xx and reason, and good ones
// what docs/board-api.md promises.
#include "board_fixture.h"
#include "io/sha256.h"
#include "verification.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The false turns off exceptions while parsing: a body that is not JSON becomes a discarded value.
Json parsed(const Api::Response& r) {
    return Json::parse(r.body, nullptr, false);
}

// A replay whose header is changed in one way, its file's hash made right.
std::string changed(void (*change)(Replay::Record&)) {
    // A copy, because recordedRun() hands out the record that other tests share. The change is a
    // plain function pointer, so the lambdas passed in can capture nothing.
    Replay::Record r = recordedRun(1);
    change(r);
    return forged(r);
}

// The long part is the SHA-256 by which the board knows level 1, so it has to follow any change to
// that level's file. The limit and flag cases need a known level, or they could be refused for the
// level instead.
const std::string level1Records =
    "/api/v1/levels/9e2ad2011028ea1b3d35a3edcc4c0f99e108b7ffb4630d4f89674606ff94ee8b/records";

// One request and the answer it must get. An empty token makes call() send no authorization at
// all, which differs from sending a bad one. The reason is matched as a part of the error, so the
// rest of the wording may change freely.
struct BadRequest {
    const char* what;
    const char* method;
    std::string target, body, token;
    int status;
    const char* reason; // a part of the error's text
};

// Each case spoils one thing and keeps the rest good, so that the status and reason can come from
// that one check. A case with two faults would depend on the order in which the board checks them.
TEST_F(BoardTest, EveryBadRequestGetsItsStatusAndReason) {
    const std::string replay = recordedReplay(1), token = "player-one-token-0001";
    const std::string runs = "/api/v1/runs?name=ACE";
    const BadRequest cases[] = {
        {"no token", "POST", runs, replay, "", 401, "needs the player's token"},
        {"a short token", "POST", runs, replay, "short", 401, "16 to 128"},
        {"a token with a space", "POST", runs, replay, "player one token 0001", 401, "16 to 128"},
        {"no name", "POST", "/api/v1/runs", replay, token, 400, "player's name"},
        {"an empty name", "POST", "/api/v1/runs?name=", replay, token, 400, "player's name"},
        {"a long name", "POST", "/api/v1/runs?name=ABCDEFGHIJKLMNOPQ", replay, token, 400,
         "at most 16"},
        {"a control character", "POST", "/api/v1/runs?name=A%0AB", replay, token, 400,
         "no control"},
        {"a NUL", "POST", "/api/v1/runs?name=A%00B", replay, token, 400, "malformed"},
        {"not ASCII", "POST", "/api/v1/runs?name=%C3%A9", replay, token, 400, "ASCII"},
        {"a bad escape", "POST", "/api/v1/runs?name=A%4", replay, token, 400, "malformed"},
        {"a stranger's parameter", "POST", runs + "&level=1", replay, token, 400, "'level'"},
        {"a name twice", "POST", runs + "&name=BOB", replay, token, 400, "given twice"},
        {"a bad session", "POST", runs + "&session=1'--", replay, token, 400, "session"},
        {"no body", "POST", runs, "", token, 400, "replay's bytes"},
        {"a body of junk", "POST", runs, "junk", token, 400, "not a replay"},
        {"a truncated replay", "POST", runs, replay.substr(0, replay.size() / 2), token, 400,
         "truncated"},
        {"a replay of another version", "POST", runs,
         changed([](Replay::Record& r) { r.start.gameVersion = "0.9.0"; }), token, 422,
         "made by Zyndrax 0.9.0"},
        {"a replay of an unknown level", "POST", runs,
         changed([](Replay::Record& r) { r.start.levelSha[0] ^= 1; }), token, 422,
         "not one this board knows"},
        {"a format 1 replay of an unknown level", "POST", runs,
         changed([](Replay::Record& r) { r.start.levelSha = {}, r.start.levelHash = 7; }), token,
         422, "older replay format"},
        {"a replay that never ends the level", "POST", runs,
         changed([](Replay::Record& r) { r.outcome = Replay::Outcome::destroyed; }), token, 422,
         "ends destroyed"},
        {"a huge frame count", "POST", runs, changed([](Replay::Record& r) {
             // The added stretch alone is as long as the whole budget, so with the recorded frames
             // the total goes beyond it. The frame total and the number of checksums are brought
             // into line, one checksum for each checksumEvery frames, so that the length is what
             // gets the replay refused and not a mismatch inside it.
             r.runs.push_back({Verification::frameBudget, {}});
             r.frames += Verification::frameBudget;
             r.checksums.resize(static_cast<size_t>(r.frames / Replay::checksumEvery));
         }),
         token, 422, "longer than the board plays"},
        {"a run of no number", "GET", "/api/v1/runs/abc", "", token, 404, "no such run"},
        {"a run of SQL", "GET", "/api/v1/runs/1%27%20OR%20%271%27=%271", "", token, 404,
         "no such run"},
        {"a run number too large", "GET", "/api/v1/runs/99999999999999999999", "", token, 404,
         "no such run"},
        {"a run not there", "GET", "/api/v1/runs/5", "", token, 404, "no such run"},
        {"a replay not there", "GET", "/api/v1/runs/5/replay", "", token, 404, "no such run"},
        {"a level that is no SHA-256", "GET", "/api/v1/levels/1/records", "", token, 400,
         "64 hexadecimal"},
        {"a level not known", "GET", "/api/v1/levels/" + std::string(64, 'a') + "/records", "",
         token, 404, "no level"},
        {"a limit of 0", "GET", level1Records + "?limit=0", "", token, 400, "1 to 100"},
        {"a limit of 101", "GET", level1Records + "?limit=101", "", token, 400, "1 to 100"},
        {"a limit of text", "GET", level1Records + "?limit=ten", "", token, 400, "1 to 100"},
        {"a flag of 2", "GET", level1Records + "?assisted=2", "", token, 400, "0 or 1"},
        {"a path of nothing", "GET", "/api/v2/runs", "", token, 404, "nothing at"},
        {"a path with no slash", "GET", "api", "", token, 400, "path is malformed"},
        {"the wrong method", "DELETE", "/api/v1/runs/1", "", token, 405, "takes GET"},
        {"a GET of the submissions", "GET", "/api/v1/runs", "", token, 405, "takes POST"},
        {"a long address", "GET", "/api/v1/levels?" + std::string(3000, 'x'), "", token, 414,
         "too long"},
        {"too many parameters", "GET", "/api/v1/levels?a&b&c&d&e&f&g&h&i&j&k&l&m&n&o&p&q", "",
         token, 400, "16 parameters"},
    };
    // The checks do not stop the loop at a wrong answer, so one run of the test lists the failing
    // cases by name.
    for (const BadRequest& c : cases) {
        Api::Response r = call(c.method, c.target, c.body, c.token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        // An answer without an error text gives an empty string, in which no reason is found, so
        // it fails the next check.
        std::string error = parsed(r).value("error", "");
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << r.body;
    }
    // None of the refused requests may have counted as a verified run of the first level listed.
    EXPECT_EQ(Json::parse(get("/api/v1/levels"))["levels"][0]["verified"], 0);
}

// Follows one run from the queue to its result and compares it with the record it was made from,
// so the expected numbers follow the key script when that changes.
TEST_F(BoardTest, AVerifiedRunShowsWhatItsReplayDid) {
    const Replay::Record& record = recordedRun(1);
    long long id = submit(recordedReplay(1));
    // Nothing verifies in the background here: the run stays queued until verifyAll() is called,
    // which makes this state certain.
    EXPECT_EQ(parsed(call("GET", "/api/v1/runs/" + std::to_string(id)))["state"], "queued");
    verifyAll();
    Json run = Json::parse(get("/api/v1/runs/" + std::to_string(id)));
    EXPECT_EQ(run["state"], "verified");
    EXPECT_EQ(run["outcome"], "complete");
    EXPECT_EQ(run["frames"], record.frames);
    EXPECT_EQ(run["gems"], record.gems);
    EXPECT_EQ(run["health"], record.health);
    // The expected score is worked out from the record by the game's own function, not written
    // down here.
    EXPECT_EQ(run["score"], Replay::score(record));
    EXPECT_EQ(run["name"], "ACE");
    EXPECT_EQ(run["level"], hexOf(record.start.levelSha));
    Api::Response bytes = call("GET", "/api/v1/runs/" + std::to_string(id) + "/replay");
    EXPECT_EQ(bytes.contentType, "application/octet-stream");
    // The replay must come back byte for byte, since its file carries a hash of its contents.
    EXPECT_EQ(bytes.body, recordedReplay(1));
}

// Sending is judged by the replay and the token together: the same player gets 200 and the old id
// instead of the 202 of a new run, and another player gets 409.
TEST_F(BoardTest, TheSameReplayIsOneRunWhoeverSendsItAgain) {
    long long id = submit(recordedReplay(1));
    Api::Response again = call("POST", "/api/v1/runs?name=ACE", recordedReplay(1));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(parsed(again)["id"], id);
    Api::Response stolen =
        call("POST", "/api/v1/runs?name=THIEF", recordedReplay(1), "player-two-token-0002");
    EXPECT_EQ(stolen.status, 409);
    verifyAll();
    // Counted after verifying, when a second run made by either repeat would show up as a second
    // record.
    EXPECT_EQ(Json::parse(get(level1Records + "?unclocked=1"))["records"].size(), 1u);
}

// The escapes decode to a quote, a bracket, a semicolon and spaces. The name is 15 characters
// long, which keeps it within the 16 allowed, so it gets as far as the database.
TEST_F(BoardTest, NamesOfQuotesAndSemicolonsAreKeptAsTheyAre) {
    const std::string name = "x'); DROP TABLE";
    long long id = submit(recordedReplay(1), "x%27%29%3B%20DROP%20TABLE");
    verifyAll();
    EXPECT_EQ(Json::parse(get("/api/v1/runs/" + std::to_string(id)))["name"], name);
    // The three levels the fixture adds are still there, so the name was stored as text and not
    // run as a statement.
    EXPECT_EQ(Json::parse(get("/api/v1/levels"))["levels"].size(), 3u);
}

TEST_F(BoardTest, TooManySubmissionsFromOnePlayerOrAddressWait) {
    // With a rate of 2 the third request of a player is refused, while an address has room for 4 *
    // 2 = 8. The request as BOB is only the fourth from this address, so it gets through to the
    // replay check and its 400.
    board.rate = 2;
    // Junk is refused as a replay but still uses up the player's share, so no recorded run is
    // needed to reach the limit.
    for (int i = 0; i < 2; i++)
        EXPECT_NE(call("POST", "/api/v1/runs?name=ACE", "junk").status, 429);
    Api::Response limited = call("POST", "/api/v1/runs?name=ACE", "junk");
    EXPECT_EQ(limited.status, 429);
    EXPECT_GT(limited.retryAfter, 0);
    // Another player at the same address still has room, up to four times the rate.
    EXPECT_EQ(call("POST", "/api/v1/runs?name=BOB", "junk", "player-two-token-0002").status, 400);
    // One minute in milliseconds. call() stamps each request with this clock, so the limit runs
    // out without any waiting.
    clock += 60'000;
    EXPECT_EQ(call("POST", "/api/v1/runs?name=ACE", "junk").status, 400);
}

} // namespace
