// The board's tests: a board on an SQLite file of its own for each test (or a
// PostgreSQL database of its own, when ZYNDRAX_BOARD_TEST_DB names a server), the
// game's modules started once on the test thread for verifying, and replays
// recorded from the shipped levels' key scripts.
#pragma once

#include "api.h"
#include "database.h"
#include "level/replay_format.h"
#include "rate_limits.h"
#include "store.h"
#include "verifier.h"

#include <gtest/gtest.h>
#include <string>

// A replay of a shipped level beaten by its key script, as the game records it.
const Replay::Record& recordedRun(int level);
std::string recordedReplay(int level);
// The same played with assists (Assist bits).
Replay::Record assistedRun(int level, unsigned assists);
// The same record written again, its file's hash made right: a replay as a
// forger would make it.
std::string forged(Replay::Record record);

class BoardTest : public ::testing::Test {
  protected:
    BoardTest();
    ~BoardTest() override;

    std::string folder, database;
    Db::Pool pool;
    RateLimits limits;
    Api::Board board{pool, limits, 0, {}};
    long long clock = 1'800'000'000'000; // the requests' time, in milliseconds
    Db::ConnectionPtr connection;

    Db::Connection& db() { return *connection; }
    // A request as a client of this address sends it, with this token.
    Api::Response call(const std::string& method, const std::string& target,
                       const std::string& body = "",
                       const std::string& token = "player-one-token-0001",
                       const std::string& address = "192.0.2.1");
    // A run submitted: its id, or 0 (with a failure) when it was not queued.
    long long submit(const std::string& replay, const std::string& name = "ACE",
                     const std::string& token = "player-one-token-0001",
                     const std::string& query = "");
    // Verifies every queued run, as one worker.
    void verifyAll();
    // The JSON of a GET.
    std::string get(const std::string& target);
};
