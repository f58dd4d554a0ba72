// The game's side of the online records against the board itself: the game's
// requests (the headless backend's, platform/http.h) answered by the board's
// API. A best run goes with its attempt's session, one that cannot be sent
// waits and goes later, one the board refuses is dropped with its reason, and
// with the option off nothing is sent.
#include "board_fixture.h"
#include "flow/ghost_choice.h"
#include "flow/online.h"
#include "flow/records_screen.h"
#include "flow/replay_files.h"
#include "flow/settings.h"
#include "gfx/text.h"
#include "io/files.h"
#include "io/paths.h"
#include "io/sha256.h"
#include "level/level_lines.h"
#include "platform/headless/headless.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Binary mode keeps each byte as it was written, so the text can be compared with a replay's
// bytes.
std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Joins the game's static modules to the fixture's board within one process. They outlive a test,
// so the constructor starts them afresh before it turns the option on, and the destructor resets
// them again, or one test's waiting runs, requests or options would show in the next. The save
// folder is set first, so that what the game keeps falls in the fixture's own folder.
class OnlineTest : public BoardTest {
  protected:
    OnlineTest() {
        Paths::setSaveFolder(folder);
        Headless::resetHttp();
        Online::reset();
        Settings::reset();
        Settings::Values v = Settings::values();
        v.online = true;
        v.boardName = "ACE PILOT";
        Settings::change(v);
        serverUp();
    }
    ~OnlineTest() override {
        Settings::reset();
        Online::reset();
        Headless::resetHttp();
        Paths::reset();
    }

    // The board answers the game's requests, at the game's virtual time.
    void serverUp() {
        // The start is copied into the handler, so a test that moves clock later does not move the
        // time of the game's requests. They follow the virtual time alone: at 2.5 virtual seconds
        // a request is received at start + 2500 ms.
        long long start = clock;
        Headless::setHttpServer([this, start](const Http::Request& q) {
            Api::Request a;
            a.method = q.method;
            // Cuts the scheme, host and port, 21 characters, so that the target begins at the
            // path's slash, as the board's API takes it.
            a.target = q.url.substr(std::string("http://127.0.0.1:8080").size());
            a.authorization.push_back(q.authorization);
            a.body = q.body;
            a.address = "192.0.2.9";
            a.receivedAt = start + static_cast<long long>(Headless::now() * 1000);
            Api::Response r = Api::handle(board, a);
            return Http::Reply{true, r.status, r.body, ""};
        });
    }

    // Counts the runs kept to be sent later, one directory entry each. With the error code given,
    // a folder not made yet is no exception: the iterator is then the end one and the count is 0.
    size_t waiting() {
        std::error_code error;
        size_t n = 0;
        for (fs::directory_iterator it(ReplayFiles::folder() + "/online", error), end;
             !error && it != end; it.increment(error))
            n++;
        return n;
    }

    Json run(long long id) { return Json::parse(get("/api/v1/runs/" + std::to_string(id))); }
};

TEST_F(OnlineTest, ABestRunGoesWithItsAttemptsSessionAndIsVerified) {
    const Replay::Record& record = recordedRun(1);
    Online::attemptStarts();
    // The attempt must last at least 25 ms a frame in the board's time, or the run would not be
    // clocked. The second on top keeps rounding to whole milliseconds from falling short.
    Headless::advance(0.025 * record.frames + 1);
    Online::bestMade(record);
    EXPECT_EQ(Online::line(), "") << "the answer comes later, on a pass of the menus";
    Online::poll();
    EXPECT_EQ(Online::line(), "Online records: run 1 is on the board");
    EXPECT_EQ(waiting(), 0u);
    verifyAll();
    Json r = run(1);
    EXPECT_EQ(r["state"], "verified");
    EXPECT_EQ(r["name"], "ACE PILOT");
    EXPECT_TRUE(r["clocked"].get<bool>());
    // One request for the session and one for the run. The session's is the first, as it is asked
    // for when the attempt starts and not when its run is sent.
    ASSERT_EQ(Headless::httpRequests().size(), 2u);
    EXPECT_EQ(Headless::httpRequests()[0].url, "http://127.0.0.1:8080/api/v1/sessions");
}

TEST_F(OnlineTest, ARunThatCannotBeSentWaitsAndGoesLater) {
    // The server goes before the attempt starts, so the request for a session fails as well as the
    // run's. That is why the run is unclocked once it does arrive.
    Headless::setHttpServer(nullptr);
    Online::attemptStarts();
    Online::bestMade(recordedRun(2));
    Online::poll();
    // The failure has been taken in by the poll above, so the board coming back now cannot change
    // it. What follows tests the wait alone.
    serverUp();
    EXPECT_EQ(Online::line(), "Online records: not sent (no network), kept to send later");
    EXPECT_EQ(waiting(), 1u);
    Online::poll();
    EXPECT_EQ(call("GET", "/api/v1/runs/1").status, 404) << "tried again only after a while";
    // Only the virtual time passing makes the run due again. The two passes after it leave room
    // for the sending and then for its answer.
    Headless::advance(Online::retrySeconds);
    Online::poll();
    Online::poll();
    EXPECT_EQ(waiting(), 0u);
    // Nothing has called verifyAll here, so an accepted run is still in the queue.
    EXPECT_EQ(run(1)["state"], "queued");
    EXPECT_FALSE(run(1)["clocked"].get<bool>()) << "no session came for its attempt";
}

TEST_F(OnlineTest, ARunTheBoardRefusesIsDroppedWithItsReason) {
    Replay::Record record = recordedRun(1);
    // Only the copy's version changes, and the board refuses it on arrival, without playing it. A
    // refusal is final: unlike a run that met no network, it is not kept, as the count of 0 below
    // shows.
    record.start.gameVersion = "0.1.0";
    Online::bestMade(record);
    Online::poll();
    EXPECT_EQ(Online::line(), "Online records: refused: it was made by Zyndrax 0.1.0, this board "
                              "plays Zyndrax 1.0.0");
    EXPECT_EQ(waiting(), 0u);
}

// The Records screen asks for the level's best runs; Enter fetches the first's
// replay, keeps it and watches it to its end, Escape leaves.
TEST_F(OnlineTest, TheRecordsScreenWatchesARunOfTheBoard) {
    // The run is given to the board directly and not through the game's requests, so that the list
    // checked below holds only what the screen itself asks for.
    std::string session = Json::parse(call("POST", "/api/v1/sessions").body)["session"];
    // Exactly the run's playing time, the least that lets its session clock it. An unclocked run
    // would be left out of the records the screen asks for.
    clock += 25ll * recordedRun(1).frames;
    submit(recordedReplay(1), "ANN", "player-one-token-0001", "&session=" + session);
    verifyAll();
    // Both keys are queued beforehand because show returns only when the screen is left. Enter
    // comes after one second, and Escape at 200, late enough for the replay to be watched to its
    // end first.
    Headless::pushKeyAt(Headless::now() + 1, KeyText::character(KeyCode::enter));
    Headless::pushKeyAt(Headless::now() + 200, KeyText::character(KeyCode::escape));
    long shown = Headless::presentCount();
    RecordsScreen::show(1);
    const auto& sent = Headless::httpRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].url, "http://127.0.0.1:8080/api/v1/levels/" +
                               hexOf(recordedRun(1).start.levelSha) + "/records?limit=8");
    EXPECT_EQ(sent[1].url, "http://127.0.0.1:8080/api/v1/runs/1/replay");
    EXPECT_EQ(readTextFile(ReplayFiles::folder() + "/records/run1.zyr"), recordedReplay(1));
    // More pictures were shown than the run has frames, so the replay was not cut short by the
    // Escape.
    EXPECT_GT(Headless::presentCount() - shown, recordedRun(1).frames) << "watched to its end";
}

// Without an answer the screen says so, and Escape leaves it.
TEST_F(OnlineTest, TheRecordsScreenSaysWhenTheBoardCannotBeReached) {
    Headless::setHttpServer(nullptr);
    // Asked for before show, or the first picture, the one compared below, would have passed
    // already.
    Headless::catchNextShown();
    Headless::pushKeyAt(Headless::now() + 1, KeyText::character(KeyCode::escape));
    RecordsScreen::show(3);
    EXPECT_EQ(Headless::httpRequests().size(), 1u);
    // The first pass says why, where the records would be.
    const std::string said = "The board says: no network";
    Image mask = makeImage(800, 480);
    // Draws the same words on an empty picture to learn which pixels they cover. Half of 8 pixels
    // a character centres them on 400: these 26 characters begin at 400 - 104 = 296.
    drawText(mask, 400 - 4.0f * static_cast<float>(said.size()), 148, said, opaqueBlack);
    int missing = 0, black = 0;
    for (size_t i = 0; i < mask.pixels.size(); i++) {
        // Only the pixels of the words count, so whatever else the screen draws around them does
        // not matter.
        if (mask.pixels[i] != opaqueBlack) continue;
        black++;
        missing += Headless::caughtShown().pixels[i] != opaqueBlack;
    }
    // Without this an empty mask would pass, as none of its pixels could be missing.
    EXPECT_GT(black, 100);
    EXPECT_EQ(missing, 0);
}

// The ghost to race can be the board's record, fetched when chosen, while the
// online records are on.
TEST_F(OnlineTest, TheBoardsRecordIsAGhostToRaceWhileTheyAreOn) {
    std::string session = Json::parse(call("POST", "/api/v1/sessions").body)["session"];
    clock += 25ll * recordedRun(1).frames;
    submit(recordedReplay(1), "ANN", "player-one-token-0001", "&session=" + session);
    verifyAll();
    auto text = [](int level) {
        std::string t;
        readFile(levelFileName(level), t, FileKind::level);
        return t;
    };
    // Turning the option on in the constructor is what put this function in place. The choice of
    // ghosts knows the board only through that pointer.
    ASSERT_EQ(GhostChoice::boardRecord, Online::recordToRace);
    Replay::Record raced;
    std::string why;
    ASSERT_TRUE(GhostChoice::boardRecord(1, text(1), raced, why)) << why;
    // Encoding the record again compares all that the file holds at once, and not a few chosen
    // fields.
    EXPECT_EQ(Replay::encode(raced), recordedReplay(1));
    EXPECT_FALSE(Online::recordToRace(2, text(2), raced, why));
    EXPECT_EQ(why, "no one has a record on it yet");
    // Level 1's record was fetched a moment ago, yet the call fails without a server: the answer
    // comes from the board each time, not from the earlier fetch.
    Headless::setHttpServer(nullptr);
    EXPECT_FALSE(Online::recordToRace(1, text(1), raced, why));
    EXPECT_EQ(why, "no network");
    Settings::Values v = Settings::values();
    v.online = false;
    Settings::change(v);
    EXPECT_EQ(GhostChoice::boardRecord, nullptr) << "no board offered with them off";
}

TEST_F(OnlineTest, WithTheOptionOffNothingIsSent) {
    // The fixture has turned the option on, so it goes off before the attempt starts. Otherwise
    // the request for a session would already have been sent.
    Settings::Values v = Settings::values();
    v.online = false;
    Settings::change(v);
    Online::attemptStarts();
    Online::bestMade(recordedRun(1));
    Online::poll();
    EXPECT_TRUE(Headless::httpRequests().empty());
    EXPECT_EQ(waiting(), 0u);
    EXPECT_EQ(Online::line(), "");
}

} // namespace
