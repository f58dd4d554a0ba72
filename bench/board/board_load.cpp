// zyndrax-board-load: the board under load, on loopback. Clients submit a
// mix of replays to the serve processes given: valid runs (each a different
// level completed, recorded from the shipped key scripts), forged ones,
// duplicates (from their own player and from another) and oversized bodies;
// then it waits for every run's verdict and checks each against what it must
// be. A serve that goes away mid-load is retried on the next. It prints the
// figures and exits 0 when every run got what it must.
#include "common/headless_game.h"
#include "common/usage.h"
#include "io/files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

namespace {

// Builds a fixed plan of submissions, plays it from many threads and then judges the outcome on
// one. The path is validReplays, makeJobs, the client threads, awaitVerdicts and report, and the
// order matters: the vector of jobs is complete before the threads start and keeps its size
// afterwards. The threads share one Load, whose atomic counter hands each job to a single client,
// and a job's atomic status lets duplicates wait for their original. Polling and judging begin
// after the join, so they use the jobs' plain fields without a lock.
const char* const usage =
    "usage: zyndrax-board-load --servers HOST:PORT[,HOST:PORT...] --corpus DIR\n"
    "                          [--runs N] [--clients N] [--pace MS] [--progress FILE]\n"
    "Submits N replays (2000) from so many clients (16) to the board's serve\n"
    "processes, half of them valid runs, the rest forged, duplicate and oversized,\n"
    "waits for every verdict and checks it; --pace makes each client wait so long\n"
    "after each submission. The valid replays are recorded once\n"
    "into DIR and kept there for the next run. The working directory must hold\n"
    "data/ and tests/replays/. Only a board on this machine is loaded: HOST is\n"
    "127.0.0.1 or localhost.\n";

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// An oversized body is made exactly one byte longer than this, 1,048,577 bytes, and judge expects
// 413 for it, so the value has to agree with what the board accepts.
constexpr size_t bodyLimit = 1u << 20;

long long wallMs() {
    using namespace std::chrono;
    // Wall time and not Clock, because it is subtracted from the calendar time the board reports
    // for a verdict. With loopback hosts both times come from one machine.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// 2026-01-31T12:34:56.789Z in milliseconds since 1970.
long long isoMs(const std::string& text) {
    std::tm t{};
    int ms = 0;
    // All seven numbers must convert, so an empty text or one without a fraction gives 0, which
    // report takes as no time known. The fraction is read as a whole number, so it needs its three
    // digits: .789 gives 789.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec, &ms) != 7)
        return 0;
    // tm counts years from 1900 and months from 0, so 2026-01 becomes 126 and 0. timegm takes the
    // fields as UTC; mktime would shift each latency by the local zone's offset.
    t.tm_year -= 1900, t.tm_mon -= 1;
    return static_cast<long long>(timegm(&t)) * 1000 + ms;
}

// --- the replays -----------------------------------------------------------------

// Completed runs of the shipped levels, each level with every grace from 100
// down: each start is another run, with other checksums.
std::vector<std::string> validReplays(const std::string& folder, size_t count) {
    std::vector<std::string> replays;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (size_t i = 0;; i++) {
        std::string bytes, why;
        if (!readFile(folder + "/valid-" + std::to_string(i) + ".zyr", bytes, FileKind::replay,
                      why))
            break;
        replays.push_back(bytes);
    }
    // A corpus that is larger is cut to the count; a smaller one is not topped up but recorded
    // again from the start, over the same file names.
    if (replays.size() >= count) return replays.resize(count), replays;
    std::fprintf(stderr, "zyndrax-board-load: recording %zu valid runs into %s\n", count,
                 folder.c_str());
    replays.clear();
    startHeadlessGame();
    // At most 101 graces times 17 levels, 1717 runs, can come of this, so main checks the number
    // returned. The default 2000 submissions need 1000 runs: 59 graces, 100 down to 42, if each
    // run completes.
    for (int grace = 100; grace >= 0 && replays.size() < count; grace--) {
        for (int level = 1; level <= 17 && replays.size() < count; level++) {
            char name[64];
            std::snprintf(name, sizeof name, "tests/replays/level%02d.keys", level);
            std::string text, why;
            KeyScript script;
            Replay::Record record;
            if (!readFile(name, text, FileKind::keyScript, why) ||
                !parseKeyScript(text, script, why) ||
                !recordHeadlessRun(level, grace, script, 100000, record) ||
                record.outcome != Replay::Outcome::complete)
                continue;
            std::string bytes = Replay::encode(record);
            // Numbered by the runs kept, not by the attempts, so a skipped level leaves no gap.
            // The loop above stops at the first missing number and would not see the files after a
            // gap.
            replaceFile(folder + "/valid-" + std::to_string(replays.size()) + ".zyr", bytes, why);
            replays.push_back(bytes);
        }
    }
    stopHeadlessGame();
    return replays;
}

// A valid run changed as a forger would: more gems than it played, or other
// keys held; its file's hash made right.
std::string forgedFrom(const std::string& valid, int kind) {
    Replay::Record record;
    std::string error;
    Replay::decode(valid, record, error);
    // Either change leaves a well-formed file whose claimed result no longer fits its keys. The
    // refusal therefore has to come as a verdict after the run was queued, which is what judge
    // looks for.
    if (kind == 0)
        record.gems += 1;
    else
        record.runs[record.runs.size() / 2].input.held ^= HeldKey::up;
    return Replay::encode(record);
}

// --- the submissions ---------------------------------------------------------------

enum class Kind { valid, forged, again, taken, oversized };

// makeJobs fills the upper fields; the client that took the job writes the lower ones, and decided
// completes them for queued runs. The atomic member makes a Job neither copyable nor movable, so
// the vector must be created at its full size and cannot grow.
struct Job {
    Kind kind;
    std::string body;
    size_t original = 0; // for a duplicate: the job it repeats
    int player = 0;
    // What came of it.
    std::atomic<int> status{0};
    // An id of 0 means the board gave none, and such a run is not polled. sentAt is taken before
    // the first attempt, so a latency includes the retries.
    long long id = 0, sentAt = 0;
    std::string state, reason;
    long long verifiedAt = 0;
};

struct Load {
    std::vector<std::pair<std::string, int>> servers;
    std::vector<Job> jobs;
    std::atomic<size_t> next{0}, done{0};
    std::atomic<int> retries{0}, transportErrors{0};
    std::string progressFile;
    std::mutex progressMutex;
    int paceMs = 0;
};

std::string tokenOf(int player) {
    char token[40];
    std::snprintf(token, sizeof token, "load-test-player-%04d", player);
    return token;
}

// Of every 20 submissions, 10 valid, 4 forged, 3 duplicates and 3 oversized.
size_t validCount(size_t runs) {
    // What the other kinds leave, so the total is right whatever the rounding: 2000 gives 2000 -
    // 400 - 600 = 1000, and 39 gives 39 - 7 - 10 = 22. The divisions must stay the same as those
    // in makeJobs.
    return runs - runs / 5 - 2 * (runs * 3 / 20);
}

void makeJobs(Load& load, const std::vector<std::string>& valid, size_t runs, int clients) {
    size_t forged = runs / 5, duplicates = runs * 3 / 20, oversized = runs * 3 / 20;
    size_t valids = validCount(runs);
    std::vector<std::pair<Kind, size_t>> plan; // a kind and the valid replay it comes from
    for (size_t i = 0; i < valids; i++) plan.push_back({Kind::valid, i});
    for (size_t i = 0; i < forged; i++) plan.push_back({Kind::forged, i % valids});
    for (size_t i = 0; i < oversized; i++) plan.push_back({Kind::oversized, i % valids});
    // The fixed seed repeats the same plan for the same arguments and build.
    std::mt19937 random(29);
    std::shuffle(plan.begin(), plan.end(), random);
    // Duplicates come in the last part, each of a valid run of the first half.
    std::vector<size_t> early;
    // early holds positions in plan and cannot come out empty: at 20 runs the plan has 17 entries,
    // 7 of them not valid, and its first half has 8.
    for (size_t i = 0; i < plan.size() / 2; i++)
        if (plan[i].first == Kind::valid) early.push_back(i);
    for (size_t i = 0; i < duplicates; i++) {
        // Inserting from three fifths on keeps the positions in early true, as they lie in the
        // first half. With 2000 runs the plan starts at 1700 entries: originals stand below 850
        // and the first duplicate lands between 1020 and 1700.
        size_t at = plan.size() * 3 / 5 + random() % (plan.size() * 2 / 5 + 1);
        plan.insert(plan.begin() + static_cast<long>(std::min(at, plan.size())),
                    {i % 2 ? Kind::taken : Kind::again, early[i % early.size()]});
    }
    load.jobs = std::vector<Job>(plan.size());
    std::vector<size_t> jobOfValid(valids);
    for (size_t i = 0; i < plan.size(); i++)
        if (plan[i].first == Kind::valid) jobOfValid[plan[i].second] = i;
    for (size_t i = 0; i < plan.size(); i++) {
        Job& job = load.jobs[i];
        auto [kind, from] = plan[i];
        job.kind = kind;
        job.player = static_cast<int>(i % static_cast<size_t>(clients));
        if (kind == Kind::valid || kind == Kind::oversized) job.body = valid[from];
        if (kind == Kind::forged) job.body = forgedFrom(valid[from], static_cast<int>(i % 2));
        if (kind == Kind::oversized) job.body.resize(bodyLimit + 1, 'x');
        // For a duplicate, from is a position in plan, and so the index of its original's job; for
        // the other kinds it is the index of a valid replay.
        if (kind == Kind::again || kind == Kind::taken) {
            job.original = from;
            job.body = valid[plan[from].second];
        }
    }
    for (Job& job : load.jobs) {
        if (job.kind != Kind::again && job.kind != Kind::taken) continue;
        Job& original = load.jobs[job.original];
        job.player = job.kind == Kind::again ? original.player : original.player + 1000;
    }
}

// Sends one request, on the next server when one fails to answer, until an
// answer comes (20 s at most).
httplib::Result send(Load& load, size_t& server,
                     const std::function<httplib::Result(httplib::Client&)>& request) {
    // Up to 201 attempts with 200 pauses of 100 ms make the 20 s; time spent connecting and
    // reading comes on top. A 503 is retried too, but counts in retries alone. server is the
    // caller's own index, so its next request starts with the server that answered last.
    for (int attempt = 0;; attempt++) {
        auto& [host, port] = load.servers[server % load.servers.size()];
        httplib::Client client(host, port);
        client.set_connection_timeout(2, 0);
        client.set_read_timeout(30, 0);
        client.set_write_timeout(30, 0);
        httplib::Result r = request(client);
        if (r && r->status != 503) return r;
        // The last result goes back as it is, possibly empty, so callers test it before reading
        // it.
        if (attempt == 200) return r;
        load.retries++;
        if (!r) load.transportErrors++;
        server++;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void submit(Load& load, Job& job, size_t& server) {
    // The original must be answered before its duplicate is sent. This wait ends because jobs are
    // handed out in order and the original stands earlier, so a client already has it, and a valid
    // run waits for no other.
    if (job.kind == Kind::again || job.kind == Kind::taken)
        while (load.jobs[job.original].status == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string target = "/api/v1/runs?name=P" + std::to_string(job.player);
    httplib::Headers headers = {{"Authorization", "Bearer " + tokenOf(job.player)}};
    job.sentAt = wallMs();
    httplib::Result r = send(load, server, [&](httplib::Client& c) {
        return c.Post(target, headers, job.body, "application/octet-stream");
    });
    // No answer becomes -1 and not 0, since 0 means still pending and would keep this job's
    // duplicates waiting.
    int status = r ? r->status : -1;
    // An oversized body may find its connection closed before the answer.
    if (!r && job.kind == Kind::oversized) status = 413;
    // With exceptions off, a body that is not JSON becomes a discarded value, which is no object,
    // so id and reason keep their defaults.
    Json j = r ? Json::parse(r->body, nullptr, false) : Json();
    if (j.is_object() && j.contains("id")) job.id = j["id"].get<long long>();
    if (j.is_object() && j.contains("error")) job.reason = j["error"].get<std::string>();
    job.status = status;
}

void writeProgress(Load& load) {
    std::lock_guard<std::mutex> lock(load.progressMutex);
    // done is read under the lock, so a slow writer cannot replace a newer count with a smaller
    // one.
    if (!load.progressFile.empty())
        replaceFile(load.progressFile, std::to_string(load.done.load()) + "\n");
}

void client(Load& load, size_t first) {
    // Clients start on different servers: with three of them, client 4 begins at 4 % 3 = 1.
    size_t server = first;
    for (size_t i = load.next++; i < load.jobs.size(); i = load.next++) {
        submit(load, load.jobs[i], server);
        if (++load.done % 20 == 0) writeProgress(load);
        std::this_thread::sleep_for(std::chrono::milliseconds(load.paceMs));
    }
}

// --- the verdicts ---------------------------------------------------------------------

bool decided(Load& load, Job& job, size_t& server) {
    httplib::Result r = send(load, server, [&](httplib::Client& c) {
        return c.Get("/api/v1/runs/" + std::to_string(job.id));
    });
    Json j = r ? Json::parse(r->body, nullptr, false) : Json();
    // No usable answer counts as undecided, so the run is asked for again in the next round.
    if (!j.is_object() || !j.contains("state")) return false;
    job.state = j["state"].get<std::string>();
    if (job.state == "rejected") job.reason = j.value("reason", "");
    if (job.state == "verified") job.verifiedAt = isoMs(j.value("verified", ""));
    return job.state != "queued";
}

// Waits until every run queued has its verdict (300 s at most).
bool awaitVerdicts(Load& load) {
    std::vector<Job*> waiting;
    // Runs without an id have no verdict to wait for; judge finds their state empty and marks them
    // wrong. Duplicates and oversized bodies are judged by the answer to the submission itself.
    for (Job& job : load.jobs)
        if ((job.kind == Kind::valid || job.kind == Kind::forged) && job.id > 0)
            waiting.push_back(&job);
    size_t server = 0;
    auto end = Clock::now() + std::chrono::seconds(300);
    // The deadline is tested between rounds, so a round once begun asks for each waiting run.
    while (!waiting.empty() && Clock::now() < end) {
        std::erase_if(waiting, [&](Job* job) { return decided(load, *job, server); });
        if (!waiting.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return waiting.empty();
}

// --- the checks -------------------------------------------------------------------------

struct Tally {
    int valid = 0, verified = 0, forged = 0, rejected = 0, again = 0, againSame = 0, taken = 0,
        takenRefused = 0, oversized = 0, oversizedRefused = 0;
    std::vector<std::string> wrong;
};

void judge(const Load& load, Tally& t) {
    for (size_t i = 0; i < load.jobs.size(); i++) {
        const Job& job = load.jobs[i];
        int status = job.status;
        bool right = false;
        switch (job.kind) {
        case Kind::valid:
            t.valid++;
            // 200 is accepted beside 202 because send may repeat a submission whose answer was
            // lost, and a run the board already has from the same player is expected to get 200.
            right = (status == 202 || status == 200) && job.state == "verified";
            t.verified += right;
            break;
        case Kind::forged:
            t.forged++;
            right =
                (status == 202 || status == 200) && job.state == "rejected" && !job.reason.empty();
            t.rejected += right;
            break;
        case Kind::again:
            t.again++;
            right = status == 200 && job.id == load.jobs[job.original].id;
            t.againSame += right;
            break;
        case Kind::taken:
            t.taken++;
            right = status == 409;
            t.takenRefused += right;
            break;
        case Kind::oversized:
            t.oversized++;
            right = status == 413;
            t.oversizedRefused += right;
            break;
        }
        // The cap limits what is printed; report asks just whether the list is empty, so it does
        // not affect the result.
        if (!right && t.wrong.size() < 10)
            t.wrong.push_back("submission " + std::to_string(i) + ": status " +
                              std::to_string(status) + ", state '" + job.state + "', " +
                              job.reason);
    }
}

// Every level's count of verified runs added up: exactly the valid runs, none twice.
long long verifiedOnBoard(Load& load) {
    size_t server = 0;
    httplib::Result r =
        send(load, server, [](httplib::Client& c) { return c.Get("/api/v1/levels"); });
    Json j = r ? Json::parse(r->body, nullptr, false) : Json();
    long long total = 0;
    if (j.is_object())
        for (const Json& level : j["levels"]) total += level["verified"].get<long long>();
    return total;
}

long long percentile(std::vector<long long> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: of 1000 values, p 0.99 gives 989.01 + 0.5, index 989, and p 1.0
    // gives index 999, the largest.
    size_t at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// A load is for a board on loopback alone, never another machine's.
bool loopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost";
}

bool parseServers(const std::string& list, Load& load) {
    for (size_t at = 0; at < list.size();) {
        // Without a further comma, find gives npos and min turns it into the end of the list. An
        // empty item between commas has no colon and fails the whole list; a comma at the very end
        // is accepted.
        size_t end = std::min(list.find(',', at), list.size());
        std::string one = list.substr(at, end - at);
        size_t colon = one.rfind(':');
        if (colon == std::string::npos || !loopback(one.substr(0, colon))) return false;
        load.servers.emplace_back(one.substr(0, colon), std::atoi(one.c_str() + colon + 1));
        at = end + 1;
    }
    return !load.servers.empty();
}

int report(Load& load, double seconds, bool allDecided) {
    Tally t;
    judge(load, t);
    std::vector<long long> latencies;
    for (const Job& job : load.jobs)
        if (job.kind == Kind::valid && job.verifiedAt > 0)
            latencies.push_back(job.verifiedAt - job.sentAt);
    // Asked before the printing, so that its own retries are in the figures below.
    long long onBoard = verifiedOnBoard(load);
    std::printf("submissions: %zu in %.1f s (%d retried, %d without an answer)\n", load.jobs.size(),
                seconds, load.retries.load(), load.transportErrors.load());
    std::printf("valid: %d, verified %d; on the board: %lld\n", t.valid, t.verified, onBoard);
    std::printf("forged: %d, rejected with a reason %d\n", t.forged, t.rejected);
    std::printf("duplicates of the same player: %d, the same run again %d\n", t.again, t.againSame);
    std::printf("duplicates of another player: %d, refused %d\n", t.taken, t.takenRefused);
    std::printf("oversized: %d, refused %d\n", t.oversized, t.oversizedRefused);
    std::printf("verified runs per second: %.1f\n", t.verified / seconds);
    std::printf("submit to visible: p50 %lld ms, p99 %lld ms, max %lld ms\n",
                percentile(latencies, 0.5), percentile(latencies, 0.99),
                percentile(latencies, 1.0));
    for (const std::string& w : t.wrong) std::printf("wrong: %s\n", w.c_str());
    // The board's total includes runs from before this load, so the board must start with no
    // verified runs: 1000 verified here and 5 earlier ones give 1005 and fail.
    bool ok = allDecided && t.wrong.empty() && onBoard == t.verified;
    std::printf("%s\n", ok ? "every run got what it must" : "FAILED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-board-load", usage, status)) return status;
    Load load;
    std::string corpus;
    size_t runs = 2000;
    int clients = 16;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i], value = argv[i + 1];
        // A list that does not parse matches no name below and ends in the last branch as a bad
        // argument.
        if (name == "--servers" && parseServers(value, load)) continue;
        if (name == "--corpus")
            corpus = value;
        else if (name == "--runs")
            runs = std::strtoul(value.c_str(), nullptr, 10);
        else if (name == "--clients")
            clients = std::atoi(value.c_str());
        else if (name == "--progress")
            load.progressFile = value;
        else if (name == "--pace")
            load.paceMs = std::atoi(value.c_str());
        else
            return std::fprintf(stderr, "zyndrax-board-load: bad argument %s\n", name.c_str()), 2;
    }
    // With 20 submissions each kind occurs: 10 valid, 4 forged, 3 duplicates and 3 oversized.
    // makeJobs relies on this minimum, as it takes remainders by the number of valid runs and of
    // early ones.
    if (load.servers.empty() || corpus.empty() || runs < 20 || clients < 1)
        return std::fputs(usage, stderr), 2;
    std::vector<std::string> valid = validReplays(corpus, validCount(runs));
    if (valid.size() < validCount(runs))
        return std::fprintf(stderr, "zyndrax-board-load: only %zu valid runs\n", valid.size()), 2;
    makeJobs(load, valid, runs, clients);
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; i++)
        threads.emplace_back(client, std::ref(load), static_cast<size_t>(i));
    for (std::thread& t : threads) t.join();
    writeProgress(load);
    bool allDecided = awaitVerdicts(load);
    // Spans the submissions, their pacing and the wait for verdicts, so the rate printed is that
    // of the whole load.
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return report(load, seconds, allDecided);
}
