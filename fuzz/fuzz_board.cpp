// The board's request handlers on any request: the input is the method, the
// target and the Authorization header on a line each, then the body. Whatever
// comes, the answer is a status with a JSON body, and a 4xx says why; a run
// queued is verified at once, by playing it.
#include "api.h"
#include "fuzz_support.h"
#include "io/files.h"
#include "level/level_lines.h"
#include "store.h"
#include "verification.h"
#include "verifier.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

struct Board {
    std::string database = scratchFile("board.db", nullptr, 0);
    Db::Pool pool{database, 1};
    RateLimits limits;
    Api::Board board{pool, limits, 0, {}};
    Db::ConnectionPtr connection;

    Board() {
        startFuzzedGame();
        std::string why;
        connection = Db::open(database, why);
        if (!connection || !Store::create(*connection, why)) std::abort();
        std::string text;
        for (int level = 1; level <= 3; level++)
            if (readFile(levelFileName(level), text, FileKind::level, why))
                Store::addLevel(*connection, Store::levelOf(text, level, "shipped"), why);
    }
};

std::string_view line(std::string_view& rest) {
    size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view first = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return first;
}

void checkAnswer(const Api::Response& r) {
    if (r.status < 200 || r.status > 599) std::abort();
    if (r.contentType != "application/json") return;
    nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (j.is_discarded()) std::abort();
    if (r.status >= 400 && (!j.contains("error") || j["error"].get<std::string>().empty()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Board b;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    Api::Request r;
    r.method = line(rest);
    r.target = line(rest);
    std::string_view authorization = line(rest);
    if (!authorization.empty()) r.authorization.emplace_back(authorization);
    r.body = rest;
    r.address = "192.0.2.1";
    r.receivedAt = 1'800'000'000'000;
    // A few requests run under rate limits, from their own address.
    if (!r.body.empty() && r.body[0] == 'L') b.board.rate = 1, r.address = "192.0.2.2";
    Api::Response answer = Api::handle(b.board, r);
    b.board.rate = 0;
    checkAnswer(answer);
    if (answer.status == 202) {
        Verifier::Settings settings{"fuzz", 30, 0};
        Verifier::LevelTexts texts;
        if (Verifier::once(*b.connection, settings, texts) != Verifier::Step::verified)
            std::abort();
    }
    return 0;
}
