// zyndrax-board: the online records' server. Every run submitted is verified
// by playing its replay with the game's own simulation.
#include "api.h"
#include "common/usage.h"
#include "http_server.h"
#include "io/files.h"
#include "io/paths.h"
#include "level/level_lines.h"
#include "store.h"
#include "verification.h"
#include "verifier.h"
#include "version.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pthread.h>
#include <thread>

namespace {

// Runs one of three commands over one database. main parses the options, and openBoard then
// prepares the content folder, the tables and the shipped levels before any command starts. serve
// answers HTTP requests, with a verifier thread beside it unless that is turned off; verify runs
// the verifier alone; reverify replays the verified runs and prints those that now fail. serve and
// verify each hold a Stopper, whose flag and wakeup end the work on a signal, and which must exist
// before any other thread.
const char* const usage =
    "usage: zyndrax-board serve [--listen HOST:PORT] [--db URL] [--site DIR] [--data DIR]\n"
    "                           [--threads N] [--rate N] [--lease SECONDS] [--no-verify]\n"
    "                           [--per-address N] [--proxy]\n"
    "       zyndrax-board verify [--db URL] [--data DIR] [--lease SECONDS] [--drain]\n"
    "       zyndrax-board reverify [--db URL] [--data DIR]\n"
    "Keeps the online records of Zyndrax: every run submitted is verified by playing\n"
    "its replay with this game, and only a replay that plays back exactly and\n"
    "completes its level is recorded.\n"
    "  serve     answers the board's HTTP API (docs/board-api.md) and verifies runs\n"
    "  verify    verifies queued runs, beside any number of serve processes\n"
    "  reverify  plays every verified run again and lists those that no longer verify\n"
    "  --help             print this help and exit\n"
    "  --listen HOST:PORT where to listen (127.0.0.1:8080; port 0: any free port)\n"
    "  --db URL           an SQLite file (zyndrax-board.db in the working folder), or\n"
    "                     postgresql://USER@HOST:PORT/DATABASE\n"
    "  --site DIR         also serve the browser build's files from DIR at /\n"
    "  --data DIR         the game's content instead of data/ (pictures and levels)\n"
    "  --threads N        requests served at once (16)\n"
    "  --rate N           submissions per minute per player (10); per address four\n"
    "                     times as many; 0: no rate limits\n"
    "  --lease SECONDS    how long a run taken for verifying is a worker's alone (30)\n"
    "  --no-verify        leave verifying to verify processes\n"
    "  --per-address N    connections at once from one address (8; 0: any number)\n"
    "  --proxy            behind a reverse proxy: a client's address is the last of\n"
    "                     X-Forwarded-For, and connections are not counted by address\n"
    "  --drain            verify until the queue is empty, then exit\n";

// The values here are the defaults: parseOptions writes a field only when its option is given.
struct Options {
    std::string command;
    std::string listen = "127.0.0.1:8080", db = "zyndrax-board.db", site, data;
    int threads = 16, rate = 10, lease = 30, perAddress = 8;
    bool verify = true, proxy = false, drain = false;
};

// Returns the status so that a caller can report and leave in one statement. The default 2 keeps
// errors apart from the 1 with which reverify tells of runs that no longer verify.
int fail(const std::string& message, int status = 2) {
    std::fprintf(stderr, "zyndrax-board: %s\n", message.c_str());
    return status;
}

// The whole text must be the number: "8x", "+8" and " 8" all fail. The value is written before the
// range is tested, so it counts only when the result is true.
bool parseInt(const std::string& text, int& value, int low, int high) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc{} && r.ptr == end && value >= low && value <= high;
}

// An option: the commands it goes with, and what it sets (a flag when it
// takes no value).
struct Option {
    const char* name;
    // Names separated by single spaces, as goesWith splits them.
    const char* commands;
    // Returning false makes parseOptions report a bad argument. A flag's function gets an empty
    // value.
    bool (*set)(Options& o, const std::string& value);
    bool flag = false;
};

// Each lambda assigns first and returns what follows the comma, so --db with an empty value is
// stored but refused, while an empty --site or --data is accepted.
const Option optionTable[] = {
    {"--listen", "serve", [](Options& o, const std::string& v) { return o.listen = v, true; }},
    {"--db", "serve verify reverify",
     [](Options& o, const std::string& v) { return o.db = v, !v.empty(); }},
    {"--site", "serve", [](Options& o, const std::string& v) { return o.site = v, true; }},
    {"--data", "serve verify reverify",
     [](Options& o, const std::string& v) { return o.data = v, true; }},
    {"--threads", "serve",
     [](Options& o, const std::string& v) { return parseInt(v, o.threads, 1, 256); }},
    {"--rate", "serve",
     [](Options& o, const std::string& v) { return parseInt(v, o.rate, 0, 1000000); }},
    {"--per-address", "serve",
     [](Options& o, const std::string& v) { return parseInt(v, o.perAddress, 0, 100000); }},
    {"--lease", "serve verify",
     [](Options& o, const std::string& v) { return parseInt(v, o.lease, 1, 3600); }},
    {"--no-verify", "serve", [](Options& o, const std::string&) { return o.verify = false, true; },
     true},
    {"--proxy", "serve", [](Options& o, const std::string&) { return o.proxy = true, true; }, true},
    {"--drain", "verify", [](Options& o, const std::string&) { return o.drain = true, true; },
     true},
};

const Option* findOption(const std::string& name) {
    for (const Option& o : optionTable)
        if (name == o.name) return &o;
    return nullptr;
}

// Compares whole words, because a plain search would find "verify" inside "reverify". In "serve
// verify", the words start at 0 and 6; after the last one at becomes 13, past the length of 12,
// and the loop ends.
bool goesWith(const Option& option, const std::string& command) {
    std::string_view list = option.commands;
    for (size_t at = 0; at <= list.size();) {
        size_t end = std::min(list.find(' ', at), list.size());
        if (list.substr(at, end - at) == command) return true;
        at = end + 1;
    }
    return false;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    if (argc < 2) return error = "a command is required: serve, verify or reverify", false;
    o.command = argv[1];
    if (o.command != "serve" && o.command != "verify" && o.command != "reverify")
        return error = "no command " + o.command + " (serve, verify or reverify)", false;
    std::vector<std::string> given;
    for (int i = 2; i < argc; i++) {
        std::string name = argv[i];
        const Option* option = findOption(name);
        if (!option || !goesWith(*option, o.command))
            return error = name + " does not go with " + o.command, false;
        // Without this the later value would silently replace the earlier one.
        if (std::find(given.begin(), given.end(), name) != given.end())
            return error = name + " is given twice", false;
        given.push_back(name);
        if (!option->flag && i + 1 >= argc) return error = "missing value after " + name, false;
        // Steps i onto the value, so the loop does not read it as an option. The check above makes
        // sure that it exists; a value that starts with dashes is taken as it stands.
        std::string value = option->flag ? "" : argv[++i];
        if (!option->set(o, value)) return error = "bad argument: " + name + " " + value, false;
    }
    return true;
}

bool parseListen(const std::string& text, HttpServer::Settings& s) {
    // The last colon separates the port, so a host may hold colons itself: "::1:8080" gives the
    // host "::1" and port 8080. A text like ":8080" has no host and is refused.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    s.host = text.substr(0, colon);
    return parseInt(text.substr(colon + 1), s.port, 0, 65535);
}

// The game's own levels, data/levels/1.dat to the last, added to the levels known.
bool addShippedLevels(Db::Connection& c, std::string& why) {
    int found = 0;
    for (int level = 1; level <= lastLevel; level++) {
        std::string text;
        // A level that cannot be read is passed over, and only a database error ends the loop.
        // Callers must go by the result, since why may be filled even on success.
        if (!readFile(levelFileName(level), text, FileKind::level, why)) continue;
        // This runs at every start, so addLevel meets levels that an earlier start has stored.
        if (!Store::addLevel(c, Store::levelOf(text, level, "shipped"), why)) return false;
        found++;
    }
    if (found == 0)
        std::fprintf(stderr, "zyndrax-board: no level files in %s\n",
                     Paths::content("data/levels").c_str());
    return true;
}

// The content folder set, the database opened, its tables made and the
// shipped levels known.
bool openBoard(const Options& o, std::string& why) {
    std::error_code failure;
    // The form with an error code does not throw; a folder that cannot be examined counts as
    // missing.
    if (!o.data.empty() && !std::filesystem::is_directory(o.data, failure))
        return why = "--data " + o.data + ": no such folder", false;
    // Must come before the shipped levels are added, as they are read from the content folder.
    Paths::setContentFolder(o.data);
    // Used for the preparation only; each command opens its own connections afterwards.
    Db::ConnectionPtr c = Db::open(o.db, why);
    if (!c) return why = "cannot open the database " + o.db + ": " + why, false;
    if (!Store::create(*c, why) || !addShippedLevels(*c, why))
        return why = "the database " + o.db + ": " + why, false;
    return true;
}

// SIGINT and SIGTERM end the program cleanly: every thread has them blocked,
// one waits for them and stops the rest.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Construct it before starting any other thread: a new thread inherits the signal mask, and one
// started earlier would still take SIGINT or SIGTERM with the default action, ending the process
// at once.
struct Stopper {
    std::atomic<bool> stop{false}, caught{false};
    Verifier::Wakeup wakeup;
    std::thread waiter;

    Stopper() {
        sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        // Writing to a connection the client has closed then fails with an error instead of ending
        // the process.
        std::signal(SIGPIPE, SIG_IGN);
        // The set is captured by value because the constructor's own copy is gone while the thread
        // still waits.
        waiter = std::thread([this, set] {
            int signal = 0;
            sigwait(&set, &signal);
            caught = true;
            stopAll();
        });
    }
    ~Stopper() {
        // With no signal caught, the waiter still sits in sigwait and join would hang. The signal
        // is blocked in that thread, so it is handed to sigwait and does not end the process.
        if (!caught) pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
    }
    void stopAll() {
        // The flag is set before the wakeup is raised, so a worker that wakes finds it already
        // true. This can run twice, from the waiter and from the command itself.
        stop = true;
        wakeup.raise();
        HttpServer::stop();
    }
};

Verifier::Settings verifierSettings(const Options& o) {
    return {Verifier::workerId(), o.lease, 25};
}

int serve(const Options& o) {
    HttpServer::Settings http;
    if (!parseListen(o.listen, http)) return fail("bad argument: --listen " + o.listen);
    http.site = o.site, http.threads = o.threads, http.proxy = o.proxy;
    http.perAddress = o.perAddress;
    // Declared before the pool, the board and the verifier thread, so it is destroyed after them;
    // the thread and the queued callback both refer to it.
    Stopper stopper;
    // One connection more than the request threads, because the verifier thread borrows from the
    // same pool.
    Db::Pool pool(o.db, o.threads + 1);
    RateLimits limits;
    Api::Board board{pool, limits, o.rate, [&] { stopper.wakeup.raise(); }};
    std::thread verifier;
    if (o.verify)
        verifier = std::thread([&] {
            // Started and stopped on the verifier's own thread, around its work, so a serve with
            // --no-verify does neither.
            Verification::start(o.data);
            Verifier::work(pool, verifierSettings(o), stopper.stop, stopper.wakeup);
            Verification::stop();
        });
    std::string why;
    bool served = HttpServer::serve(board, http, why);
    // The server can also return without a signal, for instance on an error. The verifier must be
    // told to stop in that case too, or the join below would wait forever.
    stopper.stopAll();
    if (verifier.joinable()) verifier.join();
    return served ? 0 : fail(why);
}

int verify(const Options& o) {
    Stopper stopper;
    Db::Pool pool(o.db, 1);
    Verifier::Settings settings = verifierSettings(o);
    Verification::start(o.data);
    if (!o.drain) {
        Verifier::work(pool, settings, stopper.stop, stopper.wakeup);
    } else {
        Verifier::LevelTexts texts;
        std::string why;
        Db::Pool::Lease c = pool.borrow(why);
        // Drains one run at a time and ends at the first step that gives anything but verified, or
        // when a signal sets the flag.
        while (c && !stopper.stop &&
               Verifier::once(*c, settings, texts) == Verifier::Step::verified) {}
    }
    Verification::stop();
    stopper.stopAll();
    return 0;
}

// Every verified run played again with this game: those that no longer
// verify are listed, with why.
int reverify(const Options& o) {
    std::string why;
    Db::ConnectionPtr c = Db::open(o.db, why);
    if (!c) return fail("cannot open the database " + o.db + ": " + why);
    Verification::start(o.data);
    // The highest id played so far. Runs are fetched in pages of 100 after it: 250 runs take pages
    // of 100, 100 and 50, and an empty fourth ends the loop. This relies on ids coming in
    // ascending order.
    long long after = 0, played = 0, failed = 0;
    std::vector<std::pair<long long, std::string>> runs;
    Verifier::LevelTexts texts;
    bool ok = true;
    // ok keeps the two endings apart: an empty page is the normal end, a false ok is a database
    // failure.
    while (ok && (ok = Store::verifiedAfter(*c, after, 100, runs)) && !runs.empty()) {
        for (const auto& [id, level] : runs) {
            std::string bytes, text;
            bool unreadable = false;
            ok = Store::replay(*c, id, bytes, unreadable) && Store::levelText(*c, level, text);
            // Leaves the page only; the outer condition then sees ok false, and the failure is
            // reported after Verification::stop().
            if (!ok) break;
            Store::Verdict v = Verification::playBytes(bytes, text);
            played++;
            if (!v.verified) failed++, std::printf("run %lld: %s\n", id, v.reason.c_str());
            after = id;
        }
    }
    Verification::stop();
    if (!ok) return fail("the database " + o.db + " failed while reading its runs");
    std::printf("zyndrax-board: %lld verified runs played again, %lld no longer verify\n", played,
                failed);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    // Asked before the options are parsed, because parseOptions would refuse --help as an unknown
    // command.
    if (Usage::answer(argc, argv, "zyndrax-board", usage, status)) return status;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    if (!openBoard(options, error)) return fail(error);
    if (options.command == "serve") return serve(options);
    if (options.command == "verify") return verify(options);
    return reverify(options);
}
