// The records of a level: each player's best verified run, ranked by the
// game's score, then the fewest frames, then the earliest; runs with assists
// or at a slower speed apart, unclocked ones shown only when asked for.
#include "board_fixture.h"
#include "io/sha256.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

class RecordsTest : public BoardTest {
  protected:
    int made = 0;
    std::string level = hexOf(recordedRun(1).start.levelSha);

    // A run verified with these figures, without playing it.
    void verified(const std::string& token, int gems, int health, int frames, bool assisted = false,
                  bool clocked = true) {
        Store::Submission s;
        s.replaySha = std::to_string(++made);
        s.tokenHash = token, s.name = token.substr(0, 16), s.levelSha = level;
        s.gameVersion = "1.0.0", s.frames = frames, s.submittedAt = clock + made;
        s.speedPercent = assisted ? 50 : 100, s.replay = "bytes";
        Store::AddedRun added = Store::addRun(db(), s);
        ASSERT_EQ(added.what, Store::Added::added);
        bool failed = false;
        std::optional<Store::Taken> taken = Store::take(db(), "w", clock, clock + 1000, failed);
        ASSERT_TRUE(taken);
        Store::Verdict v{true, "", "complete", frames, gems, health, gems + health};
        ASSERT_EQ(Store::finish(db(), *taken, v, clock), Store::Finished::recorded);
        Db::run(db(), "UPDATE runs SET clocked = $1 WHERE id = $2",
                {Db::number(clocked), Db::number(taken->runId)});
    }

    // The listing as "name:score:frames" in order.
    std::vector<std::string> listed(const std::string& query = "") {
        Json j = Json::parse(get("/api/v1/levels/" + level + "/records" + query));
        std::vector<std::string> rows;
        int rank = 0;
        for (const Json& r : j["records"]) {
            EXPECT_EQ(r["rank"], ++rank);
            rows.push_back(r["name"].get<std::string>() + ":" +
                           std::to_string(r["score"].get<int>()) + ":" +
                           std::to_string(r["frames"].get<int>()));
        }
        return rows;
    }
};

TEST_F(RecordsTest, EachPlayersBestRanksByScoreThenFramesThenTime) {
    verified("ann", 3, 5, 2000); // 8
    verified("bob", 4, 4, 1900); // 8, faster
    verified("ann", 5, 5, 2500); // 10: ann's best
    verified("cid", 2, 6, 1900); // 8, as fast as bob but later
    verified("bob", 1, 1, 1000); // worse than bob's best
    EXPECT_EQ(listed(), (std::vector<std::string>{"ann:10:2500", "bob:8:1900", "cid:8:1900"}));
    EXPECT_EQ(listed("?limit=2"), (std::vector<std::string>{"ann:10:2500", "bob:8:1900"}));
}

TEST_F(RecordsTest, AssistedAndUnclockedRunsAreApart) {
    verified("ann", 1, 1, 2000);
    verified("bob", 9, 9, 2000, true);
    verified("cid", 5, 5, 2000, false, false);
    EXPECT_EQ(listed(), (std::vector<std::string>{"ann:2:2000"}));
    EXPECT_EQ(listed("?assisted=1"), (std::vector<std::string>{"bob:18:2000"}));
    EXPECT_EQ(listed("?unclocked=1"), (std::vector<std::string>{"cid:10:2000", "ann:2:2000"}));
    Json levels = Json::parse(get("/api/v1/levels"));
    EXPECT_EQ(levels["levels"][0]["records"], 1);
    EXPECT_EQ(levels["levels"][0]["verified"], 3);
}

// A run is clocked when a session of its own player, asked for at the start
// of the attempt and never used, began at least its frames' time (25 ms each) ago.
TEST_F(BoardTest, ARunIsClockedOnlyByItsOwnSessionInRealTime) {
    const std::string replay = recordedReplay(1), two = recordedReplay(2), five = recordedReplay(5);
    long long playMs = 25ll * recordedRun(1).frames;
    auto sessionOf = [&](const std::string& token) {
        Api::Response r = call("POST", "/api/v1/sessions", "", token);
        EXPECT_EQ(r.status, 201) << r.body;
        return Json::parse(r.body)["session"].get<std::string>();
    };
    auto clocked = [&](long long id) {
        return Json::parse(get("/api/v1/runs/" + std::to_string(id)))["clocked"].get<bool>();
    };
    std::string early = sessionOf("player-one-token-0001");
    clock += playMs - 25;
    EXPECT_FALSE(clocked(submit(replay, "ACE", "player-one-token-0001", "&session=" + early)));

    std::string mine = sessionOf("player-one-token-0001");
    std::string theirs = sessionOf("player-two-token-0002");
    clock += 25ll * recordedRun(5).frames;
    EXPECT_FALSE(clocked(submit(two, "ACE", "player-one-token-0001", "&session=" + theirs)));
    EXPECT_TRUE(clocked(submit(five, "ACE", "player-one-token-0001", "&session=" + mine)));
    EXPECT_EQ(call("GET", "/api/v1/runs/9").status, 404);
}

TEST_F(BoardTest, ASessionClocksOneRunOnly) {
    Api::Response s = call("POST", "/api/v1/sessions");
    std::string session = Json::parse(s.body)["session"];
    clock += 3'600'000;
    long long first =
        submit(recordedReplay(1), "ACE", "player-one-token-0001", "&session=" + session);
    long long second =
        submit(recordedReplay(2), "ACE", "player-one-token-0001", "&session=" + session);
    EXPECT_TRUE(Json::parse(get("/api/v1/runs/" + std::to_string(first)))["clocked"].get<bool>());
    EXPECT_FALSE(Json::parse(get("/api/v1/runs/" + std::to_string(second)))["clocked"].get<bool>());
}

} // namespace
