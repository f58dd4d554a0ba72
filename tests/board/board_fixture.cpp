// The board's test fixture.
#include "board_fixture.h"

#include "common/headless_game.h"
#include "common/key_script.h"
#include "io/files.h"
#include "level/level_lines.h"
#include "verification.h"
#include "world/checksum.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

namespace {

// The game's modules for every test of the binary, on its one thread.
class GameModules : public ::testing::Environment {
  public:
    void SetUp() override { Verification::start(""); }
    void TearDown() override { Verification::stop(); }
};
// The variable is there for its initialiser, which registers the environment before the tests run.
// GoogleTest takes ownership of the object and deletes it, so nothing here may.
const auto* const modules = ::testing::AddGlobalTestEnvironment(new GameModules);

// Plays the level headless from its key script. The path is relative, so the tests must be started
// from the folder that holds tests/. A failed step is reported but does not stop the function.
Replay::Record record(int level, unsigned assists = 0) {
    char name[64];
    std::snprintf(name, sizeof name, "tests/replays/level%02d.keys", level);
    std::string text, error;
    KeyScript script;
    EXPECT_TRUE(readFile(name, text, FileKind::keyScript, error)) << name;
    EXPECT_TRUE(parseKeyScript(text, script, error)) << error;
    Replay::Record r;
    EXPECT_TRUE(recordHeadlessRun(level, level == 1 ? 0 : 100, script, 100000, r, assists));
    EXPECT_EQ(r.outcome, Replay::Outcome::complete);
    return r;
}

// A PostgreSQL server for the tests, when ./check started one.
std::string postgresServer() {
    const char* url = std::getenv("ZYNDRAX_BOARD_TEST_DB");
    return url && Db::isPostgres(url) ? url : "";
}

// The server's URL naming another database on it.
std::string onDatabase(const std::string& server, const std::string& name) {
    return server.substr(0, server.rfind('/') + 1) + name;
}

// The folder's random part names the test's own database on the server.
std::string databaseName(const std::string& folder) {
    // A folder ending in "-test-Ab12Cd" gives "board_test_Ab12Cd".
    return "board_test_" + folder.substr(folder.rfind('-') + 1);
}

// Connects to the database the server's URL names, not to the test's own, because PostgreSQL
// cannot drop the database a session is using.
bool onServer(const std::string& statement) {
    std::string why;
    Db::ConnectionPtr c = Db::open(postgresServer(), why);
    EXPECT_TRUE(c && Db::script(*c, statement, why)) << statement << ": " << why;
    return c != nullptr;
}

// An SQLite file in the test's folder, or a database of its own on the server.
std::string testDatabase(const std::string& folder) {
    std::string server = postgresServer();
    if (server.empty()) return folder + "/board.db";
    // The quotes keep the capitals of the random part, which PostgreSQL would otherwise fold to
    // lower case, so the name would not match the one in the URL.
    onServer("CREATE DATABASE \"" + databaseName(folder) + "\"");
    return onDatabase(server, databaseName(folder));
}

} // namespace

// Recorded on first use and kept for the whole binary. A std::map does not move its elements, so
// references handed out earlier stay valid when another level is added.
const Replay::Record& recordedRun(int level) {
    static std::map<int, Replay::Record> made;
    auto found = made.find(level);
    if (found == made.end()) found = made.emplace(level, record(level)).first;
    return found->second;
}

// Recorded anew each time: the store above is keyed by level alone and would mix up runs with
// different assists.
Replay::Record assistedRun(int level, unsigned assists) {
    return record(level, assists);
}

std::string recordedReplay(int level) {
    return Replay::encode(recordedRun(level));
}

std::string forged(Replay::Record record) {
    return Replay::encode(record);
}

// The members are built in the order they are declared, and each needs the one before: the folder
// names the database, and the pool opens on it.
BoardTest::BoardTest()
    : folder([] {
          // An array and not a literal pointer, since mkdtemp writes the random letters into it.
          char pattern[] = "/tmp/zyndrax-board-test-XXXXXX";
          return std::string(mkdtemp(pattern));
      }()),
      database(testDatabase(folder)), pool(database, 2) {
    std::string why;
    connection = Db::open(database, why);
    EXPECT_TRUE(connection) << why;
    EXPECT_TRUE(Store::create(db(), why)) << why;
    for (int level : {1, 2, 5}) {
        std::string text;
        readFile(levelFileName(level), text, FileKind::level, why);
        EXPECT_TRUE(Store::addLevel(db(), Store::levelOf(text, level, "shipped"), why)) << why;
    }
}

BoardTest::~BoardTest() {
    // Closed before the database is dropped. The pool outlives this body, so the drop needs FORCE
    // to end any session it still holds.
    connection.reset();
    if (!postgresServer().empty())
        onServer("DROP DATABASE \"" + databaseName(folder) + "\" WITH (FORCE)");
    std::error_code error;
    // With an error code the removal does not throw, which a destructor must not do.
    std::filesystem::remove_all(folder, error);
}

// Hands the request straight to the API with no socket between, timed by the test's own clock.
Api::Response BoardTest::call(const std::string& method, const std::string& target,
                              const std::string& body, const std::string& token,
                              const std::string& address) {
    Api::Request r;
    r.method = method, r.target = target, r.body = body, r.address = address;
    if (!token.empty()) r.authorization.push_back("Bearer " + token);
    r.receivedAt = clock;
    return Api::handle(board, r);
}

long long BoardTest::submit(const std::string& replay, const std::string& name,
                            const std::string& token, const std::string& query) {
    Api::Response r = call("POST", "/api/v1/runs?name=" + name + query, replay, token);
    EXPECT_EQ(r.status, 202) << r.body;
    nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    return r.status == 202 ? j.value("id", 0ll) : 0;
}

void BoardTest::verifyAll() {
    Verifier::Settings settings{"test-worker", 30, 0};
    Verifier::LevelTexts texts;
    // Stops at the first step that is not a verified run, be it an empty queue or a run that did
    // not pass.
    while (Verifier::once(db(), settings, texts) == Verifier::Step::verified) {}
}

std::string BoardTest::get(const std::string& target) {
    Api::Response r = call("GET", target);
    EXPECT_EQ(r.status, 200) << target << ": " << r.body;
    return r.body;
}
