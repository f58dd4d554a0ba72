// The verification queue: a run taken is a worker's until its lease ends; a
// worker that dies loses nothing, one that finishes late records nothing, and
// a run that stops every worker is rejected after a few tries. Verifying
// plays the replay: forged ones are rejected with their reason.
#include "board_fixture.h"
#include "io/files.h"
#include "io/sha256.h"
#include "level/level_lines.h"
#include "times.h"
#include "verification.h"
#include "world/checksum.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The times are given by hand, so no real waiting is needed. The first lease runs from 1000 to
// 31000: a second worker gets nothing at 30999 and the run at 31001.
TEST_F(BoardTest, ALeaseThatRanOutGoesToAnotherWorkerAndTheFirstRecordsNothing) {
    long long id = submit(recordedReplay(1));
    bool failed = false;
    long long now = 1000;
    std::optional<Store::Taken> first = Store::take(db(), "first", now, now + 30'000, failed);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->runId, id);
    EXPECT_FALSE(Store::take(db(), "second", now + 29'999, now + 60'000, failed));
    std::optional<Store::Taken> second =
        Store::take(db(), "second", now + 30'001, now + 60'000, failed);
    ASSERT_TRUE(second);
    // Each taking is counted, and the count tells a run that keeps stopping its workers from one
    // that was only unlucky once.
    EXPECT_EQ(second->takes, 2);
    Store::Verdict rejected{false, "from the first", "", 0, 0, 0, 0};
    // The time given is still within the first lease, so it is the second taking that makes this
    // verdict void, not the clock. Were it recorded, a good run would stand as rejected.
    EXPECT_EQ(Store::finish(db(), *first, rejected, now), Store::Finished::lost);
    Store::Verdict verified{true, "", "complete", 1, 2, 3, 5};
    EXPECT_EQ(Store::finish(db(), *second, verified, now), Store::Finished::recorded);
    // A taking can be finished once only, even by the worker that holds it. The run is then out of
    // the queue, and the third worker finds nothing long after every lease has ended.
    EXPECT_EQ(Store::finish(db(), *second, verified, now), Store::Finished::lost);
    EXPECT_FALSE(Store::take(db(), "third", now + 100'000, now + 130'000, failed));
    EXPECT_EQ(Json::parse(get("/api/v1/runs/" + std::to_string(id)))["state"], "verified");
}

TEST_F(BoardTest, ARunThatStopsEveryWorkerIsRejectedAfterItsTries) {
    long long id = submit(recordedReplay(1));
    bool failed = false;
    // Far enough back for all the leases to be over by now. With 3 tries the last is taken 9920
    // seconds ago and ends 30 seconds later, so verifyAll finds the run free.
    long long now = Times::nowMs() - 10'000'000;
    // The step of 40 seconds is longer than the lease of 30, so each taking finds the one before
    // it run out. None is finished, as if the worker had died.
    for (int i = 0; i < Verifier::takesAllowed; i++, now += 40'000)
        ASSERT_TRUE(Store::take(db(), "dies", now, now + 30'000, failed));
    verifyAll();
    Json run = Json::parse(get("/api/v1/runs/" + std::to_string(id)));
    EXPECT_EQ(run["state"], "rejected");
    EXPECT_EQ(run["reason"], "it could not be verified in 3 tries");
}

struct Forgery {
    const char* what;
    void (*change)(Replay::Record&);
    const char* reason;
};

TEST_F(BoardTest, ForgedReplaysAreRejectedWithTheirReason) {
    // Each change is made to a good record, so the reason names that change alone. A checksum
    // stands for 40 frames: the one at index 3 closes frame (3 + 1) * 40 = 160, where the
    // difference is reported.
    const Forgery forgeries[] = {
        {"more gems than it played", [](Replay::Record& r) { r.gems += 5; },
         "its gems and health are not what it played"},
        {"other keys held",
         [](Replay::Record& r) { r.runs[r.runs.size() / 2].input.held ^= HeldKey::up; },
         "it differs from this game at frame"},
        {"a checksum changed", [](Replay::Record& r) { r.checksums[3] ^= 1; },
         "it differs from this game at frame 160"},
        {"frames after the end",
         [](Replay::Record& r) {
             // The frames, the keys and the checksums grow together, 40 frames to one checksum, so
             // the replay still agrees with itself and is rejected for what it plays.
             r.runs.push_back({40, {}});
             r.frames += 40;
             r.checksums.push_back(0);
         },
         "it plays on after its level ended"},
        {"another picture", [](Replay::Record& r) { r.start.pictures[0].hash ^= 1; }, "differs"},
        {"another random start", [](Replay::Record& r) { r.start.randomState ^= 1; },
         "it differs from this game at frame"},
    };
    std::vector<long long> ids;
    for (const Forgery& f : forgeries) {
        Replay::Record r = recordedRun(1);
        f.change(r);
        // All are queued before any is played, and the ids are kept in the order of the table, so
        // that each verdict can be matched with its forgery.
        ids.push_back(submit(forged(r), "FORGER"));
    }
    verifyAll();
    for (size_t i = 0; i < ids.size(); i++) {
        Json run = Json::parse(get("/api/v1/runs/" + std::to_string(ids[i])));
        EXPECT_EQ(run["state"], "rejected") << forgeries[i].what;
        // A run without a reason gives an empty text here, so the check fails with its message and
        // does not throw.
        EXPECT_NE(run.value("reason", "").find(forgeries[i].reason), std::string::npos)
            << forgeries[i].what << ": " << run.value("reason", "");
    }
}

// A run played with an assist is verified by its own rules, and kept apart.
TEST_F(BoardTest, AnAssistedRunIsVerifiedByItsAssists) {
    long long id = submit(Replay::encode(assistedRun(1, Assist::fuel)));
    verifyAll();
    Json run = Json::parse(get("/api/v1/runs/" + std::to_string(id)));
    EXPECT_EQ(run["state"], "verified") << run.value("reason", "");
    // Being assisted does not make a run a forgery: it is verified like the others, and this mark
    // is what keeps it apart.
    EXPECT_EQ(run["assisted"], true);
}

// The game's first format: its level named by a 64-bit hash where format 2
// has the SHA-256, the speed and the assists.
std::string formatOne(const Replay::Record& record, uint64_t levelHash) {
    std::string bytes = Replay::encode(record);
    // The low byte of the format's number, right after the 8 bytes that open the file.
    bytes[8] = 1;
    // Adds up the fields before the level's hash. The version's text has no fixed length: with the
    // 5 characters of 1.0.0 the hash begins at 8 + 2 + 1 + 5 + 12 + 8 = 36.
    size_t sha = 8 + 2 + 1 + record.start.gameVersion.size() + 3 * 4 + 8;
    std::string hash;
    for (int i = 0; i < 8; i++) hash += static_cast<char>(levelHash >> (8 * i));
    // The 32 bytes of the SHA-256 go together with the speed and the assists, one byte each, and 8
    // bytes come in, lowest first: the file gets 26 bytes shorter.
    bytes.replace(sha, 32 + 2, hash);
    // The last 8 bytes are a checksum of all before them. It is taken off and made again only
    // after the other changes, or the replay would be refused as damaged before its level is
    // looked up.
    bytes.resize(bytes.size() - 8);
    uint64_t whole = checksumOf(bytes);
    for (int i = 0; i < 8; i++) bytes += static_cast<char>(whole >> (8 * i));
    return bytes;
}

TEST_F(BoardTest, AFormat1ReplayOfAKnownLevelIsPlayed) {
    std::string text, why;
    readFile(levelFileName(1), text, FileKind::level, why);
    long long id = submit(formatOne(recordedRun(1), checksumOf(text)));
    verifyAll();
    Json run = Json::parse(get("/api/v1/runs/" + std::to_string(id)));
    EXPECT_EQ(run["state"], "verified") << run.dump();
    // The board finds the level by its short hash and lists the run under the SHA-256, so runs of
    // both formats meet on one level.
    EXPECT_EQ(run["level"], hexOf(recordedRun(1).start.levelSha));
}

} // namespace
