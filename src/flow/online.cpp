// The online records, from the game's side.
#include "online.h"

#include "io/files.h"
#include "io/paths.h"
#include "io/sha256.h"
#include "io/time_stamp.h"
#include "notice_screen.h"
#include "platform/http.h"
#include "platform/platform.h"
#include "replay_files.h"
#include "settings.h"
#include "world/numbers.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace Online {

namespace {

struct State {
    int sessionRequest = 0; // the session asked for at the attempt's start, while it comes
    std::string session;    // the attempt's session, once it came
    int runRequest = 0;     // the run being sent, while it goes
    std::string runFile;    // its file in replays/online/
    double lastTry = -retrySeconds;
    std::string line;
};

State s;

std::string folder() {
    return ReplayFiles::folder() + "/online";
}

std::string tokenFile() {
    return Paths::boardTokenFile();
}

// The player's token, made once and kept: "" when it cannot be kept.
std::string token() {
    std::string text, why;
    if (readFile(tokenFile(), text, FileKind::settings, why) && text.size() == 32) return text;
    std::random_device random;
    static const char digits[] = "0123456789abcdef";
    text.clear();
    for (int i = 0; i < 32; i++) text += digits[random() & 15];
    if (!Paths::saving() || !replaceFile(tokenFile(), text, why)) return {};
    return text;
}

// In the browser on the board's own page, that board; else the setting's.
std::string urlOf(const std::string& path) {
    std::string server = Http::boardOfPage();
    if (server.empty()) server = Settings::values().boardServer;
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + path;
}

// %XX for every character but letters and digits.
std::string escaped(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c))
            out += static_cast<char>(c);
        else
            out += '%', out += digits[c >> 4], out += digits[c & 15];
    }
    return out;
}

// A line the menus show, cut to the screen's width.
void say(const std::string& text) {
    s.line = NoticeScreen::printable(text, 96);
}

// The board's JSON, as it writes it: a field's number, or its text with the
// escapes a name or a reason can hold; what follows "name": in the object.
long long numberField(std::string_view object, std::string_view name) {
    size_t at = object.find("\"" + std::string(name) + "\":");
    if (at == std::string_view::npos) return 0;
    return numberValue(object.substr(at + name.size() + 3, 20));
}

std::string textField(std::string_view object, std::string_view name) {
    size_t at = object.find("\"" + std::string(name) + "\":\"");
    std::string text;
    if (at == std::string_view::npos) return text;
    for (size_t i = at + name.size() + 4; i < object.size() && object[i] != '"'; i++) {
        char c = object[i];
        if (c == '\\' && i + 1 < object.size()) {
            c = object[++i];
            // \u00XX: a character the font cannot show in any case.
            if (c == 'u') c = '?', i += 4;
        }
        text += c;
    }
    return text;
}

std::string idOf(const std::string& body) {
    return decimal(static_cast<int>(numberField(body, "id")));
}

// The runs waiting in replays/online/, oldest first: their names begin with
// the time they were made.
std::vector<fs::path> waiting() {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == Replay::extension) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// levelNN-TIME[-SESSION].zyr: the session that clocks it, if any.
std::string sessionOf(const fs::path& file) {
    std::string stem = file.stem().string();
    size_t dash = stem.rfind('-');
    std::string last = dash == std::string::npos ? "" : stem.substr(dash + 1);
    return last.size() == 32 ? last : "";
}

void send(const fs::path& file) {
    std::string bytes, why, player = token();
    s.lastTry = Platform::clockSeconds();
    if (player.empty()) {
        say("Online records: the player's token cannot be kept");
        return;
    }
    if (!readFile(file.string(), bytes, FileKind::replay, why)) return;
    std::string session = sessionOf(file);
    std::string path = "/api/v1/runs?name=" + escaped(Settings::values().boardName) +
                       (session.empty() ? "" : "&session=" + session);
    s.runRequest = Http::send({"POST", urlOf(path), "Bearer " + player, bytes});
    s.runFile = file.string();
}

// The board's answer to a run: sent (or sent before), refused for good, or
// to be tried again.
void answered(const Http::Reply& reply) {
    std::error_code error;
    bool sent = reply.status == 202 || reply.status == 200;
    bool refused = reply.status >= 400 && reply.status < 500 && reply.status != 429;
    if (sent)
        say("Online records: run " + idOf(reply.body) + " is on the board");
    else if (refused)
        say("Online records: refused: " + reasonOf(reply));
    else
        say("Online records: not sent (" + reasonOf(reply) + "), kept to send later");
    if (sent || refused) fs::remove(s.runFile, error);
    // The next run that waits goes at once; after a failure, a while later.
    if (sent || refused) s.lastTry = -retrySeconds;
    s.runRequest = 0;
}

void takeSession() {
    if (!s.sessionRequest) return;
    Http::Reply reply = Http::take(s.sessionRequest);
    if (!reply.done) return;
    s.sessionRequest = 0;
    std::string_view body = reply.body;
    size_t at = body.find("\"session\":\"");
    if (reply.status == 201 && at != std::string_view::npos)
        s.session = std::string(body.substr(at + 11, 32));
}

} // namespace

std::string reasonOf(const Http::Reply& reply) {
    if (reply.status == 0) return reply.error;
    std::string error = textField(reply.body, "error");
    return error.empty() ? "status " + decimal(reply.status) : error.substr(0, 120);
}

int askRecords(const std::string& levelText, int count) {
    return Http::send(
        {"GET",
         urlOf("/api/v1/levels/" + hexOf(sha256(levelText)) + "/records?limit=" + decimal(count)),
         "", ""});
}

int askReplay(long long id) {
    return Http::send({"GET", urlOf("/api/v1/runs/" + std::to_string(id) + "/replay"), "", ""});
}

bool recordsOf(const Http::Reply& reply, std::vector<BoardRecord>& out, std::string& why) {
    out.clear();
    if (reply.status != 200) return why = reasonOf(reply), false;
    std::string_view rest = reply.body;
    for (size_t at = rest.find("{\"rank\":"); at != std::string_view::npos;
         at = rest.find("{\"rank\":")) {
        rest.remove_prefix(at + 1);
        std::string_view object = rest.substr(0, rest.find("{\"rank\":"));
        out.push_back({static_cast<int>(numberField(object, "rank")), numberField(object, "id"),
                       textField(object, "name"), numberField(object, "score"),
                       static_cast<int>(numberField(object, "frames"))});
    }
    return true;
}

Http::Reply awaited(int request, double seconds) {
    double asked = Platform::clockSeconds();
    Http::Reply reply;
    while (!(reply = Http::take(request)).done && !Platform::closeRequested() &&
           Platform::clockSeconds() - asked < seconds)
        Platform::sleepMs(20);
    return reply;
}

bool recordToRace(int, const std::string& levelText, Replay::Record& record, std::string& why) {
    constexpr double patience = 5;
    std::vector<BoardRecord> best;
    Http::Reply list = awaited(askRecords(levelText, 1), patience);
    if (!list.done) return why = "the board did not answer", false;
    if (!recordsOf(list, best, why)) return false;
    if (best.empty()) return why = "no one has a record on it yet", false;
    Http::Reply replay = awaited(askReplay(best.front().id), patience);
    if (replay.status != 200)
        return why = replay.done ? reasonOf(replay) : "the board did not answer", false;
    return Replay::decode(replay.body, record, why);
}

bool on() {
    return Settings::values().online;
}

void attemptStarts() {
    s.session.clear();
    s.sessionRequest = 0;
    std::string player = on() ? token() : "";
    if (!player.empty())
        s.sessionRequest = Http::send({"POST", urlOf("/api/v1/sessions"), "Bearer " + player, ""});
}

void bestMade(const Replay::Record& record) {
    if (!on()) return;
    takeSession();
    std::error_code error;
    fs::create_directories(folder(), error);
    char level[16];
    std::snprintf(level, sizeof level, "level%02d-", record.start.level);
    std::string stem = folder() + "/" + level + timeStamp(localTimeNow()) +
                       (s.session.empty() ? "" : "-" + s.session);
    s.session.clear();
    if (createNumberedFile(stem, Replay::extension, Replay::encode(record)).empty()) {
        say("Online records: the run cannot be kept in " + folder() + "/ to send");
        return;
    }
    s.lastTry = -retrySeconds;
    poll();
}

void poll() {
    takeSession();
    if (s.runRequest) {
        Http::Reply reply = Http::take(s.runRequest);
        if (reply.done) answered(reply);
    }
    if (!on() || s.runRequest || Platform::clockSeconds() - s.lastTry < retrySeconds) return;
    std::vector<fs::path> files = waiting();
    if (!files.empty()) send(files.front());
}

const std::string& line() {
    return s.line;
}

void reset() {
    s = State{};
}

} // namespace Online
