// The board over cpp-httplib.
#include "http_server.h"

#include "bounded_server.h"
#include "times.h"

#include <cstdio>

namespace HttpServer {

namespace {

// A request's line and headers together; its body has the API's bound.
constexpr size_t headBytes = 64 * 1024;

// The server lives on the stack of serve, so this is set only while serve runs and is null before
// and after.
std::atomic<httplib::Server*> running{nullptr};
std::atomic<bool> stopping{false};

// Each proxy appends the address it saw, so the last entry comes from the nearest proxy and the
// earlier ones are only what was sent to it: "a, b" gives "b". An empty entry, or one over 64
// characters, falls back to the connection's own address.
std::string addressOf(const httplib::Request& r, bool proxy) {
    if (!proxy || !r.has_header("X-Forwarded-For")) return r.remote_addr;
    std::string list = r.get_header_value("X-Forwarded-For");
    size_t comma = list.rfind(',');
    std::string last = comma == std::string::npos ? list : list.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.erase(0, 1);
    return last.empty() || last.size() > 64 ? r.remote_addr : last;
}

Api::Request requestOf(const httplib::Request& r, bool proxy) {
    Api::Request a;
    // The library sends HEAD to the Get handlers and leaves the body out itself, so the API needs
    // no case for it.
    a.method = r.method == "HEAD" ? "GET" : r.method;
    a.target = r.target;
    for (size_t i = 0; i < r.get_header_value_count("Authorization"); i++)
        a.authorization.push_back(r.get_header_value("Authorization", i));
    a.address = addressOf(r, proxy);
    a.receivedAt = Times::nowMs();
    return a;
}

// The body as it comes, whatever its type says, up to the API's bound: the
// rest is not read, and the connection ends after the answer. A length over
// the bound is refused before anything is read.
void readBody(const httplib::Request& q, const httplib::ContentReader& reader, Api::Request& a) {
    // Without the header the value is 0, so a chunked body gets past this line and is counted as
    // it arrives.
    a.bodyTooLarge = q.get_header_value<uint64_t>("Content-Length") > Api::bodyLimit;
    bool read = !a.bodyTooLarge && reader([&](const char* data, size_t length) {
        // The comma sets the flag and returns false, which makes the reader stop; the chunk that
        // would cross the bound is not appended.
        if (a.body.size() + length > Api::bodyLimit) return a.bodyTooLarge = true, false;
        a.body.append(data, length);
        return true;
    });
    // A reader that failed for another reason than the bound may leave a partial body, which the
    // API learns from this flag.
    a.bodyCut = !read && !a.bodyTooLarge;
    // Unread body bytes on a kept connection would be parsed as the next request.
    if (!read) BoundedServer::endConnection();
}

void answer(const Api::Response& a, httplib::Response& r) {
    r.status = a.status;
    r.set_content(a.body, a.contentType.c_str());
    if (a.retryAfter > 0) r.set_header("Retry-After", std::to_string(a.retryAfter));
    if (!a.allow.empty()) r.set_header("Allow", a.allow);
    r.set_header("Cache-Control", "no-store");
}

// What the library refuses before a handler sees it.
const char* reasonOf(int status) {
    switch (status) {
    case 400:
        return "the request is malformed, or its line and headers are over their bound";
    case 404:
        return "there is nothing here";
    case 413:
        return "the body is larger than the board takes (1 MiB)";
    case 414:
        return "the address is too long";
    case 416:
        return "the range is not one of this file";
    default:
        return status >= 500 ? "the board failed to answer" : "the request is refused";
    }
}

} // namespace

bool serve(Api::Board& board, const Settings& settings, std::string& why) {
    BoundedServer::Limits limits;
    limits.requestBytes = headBytes + Api::bodyLimit + 1;
    // Behind a proxy every connection is the proxy's.
    limits.perAddress = settings.proxy ? 0 : settings.perAddress;
    BoundedServer server(limits);
    int threads = settings.threads;
    // The library owns and deletes the pool this returns.
    server.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    server.set_payload_max_length(Api::bodyLimit);
    // The cookie tells the page that the board serves it, so that it shows the records.
    if (!settings.site.empty() &&
        !server.set_mount_point("/", settings.site,
                                {{"Set-Cookie", "zyndrax-board=1; Path=/; SameSite=Strict"}}))
        return why = "--site " + settings.site + ": no such folder", false;
    bool proxy = settings.proxy;
    auto handler = [&board, proxy](const httplib::Request& q, httplib::Response& r) {
        answer(Api::handle(board, requestOf(q, proxy)), r);
    };
    auto withBody = [&board, proxy](const httplib::Request& q, httplib::Response& r,
                                    const httplib::ContentReader& reader) {
        Api::Request a = requestOf(q, proxy);
        readBody(q, reader, a);
        answer(Api::handle(board, a), r);
    };
    // For GET and HEAD the library looks in the mounted folder before the handlers, so these
    // catch-all patterns get only what is no file there.
    server.Get(".*", handler);
    server.Options(".*", handler);
    server.Post(".*", withBody);
    server.Put(".*", withBody);
    server.Patch(".*", withBody);
    server.Delete(".*", withBody);
    // The library calls this for the API's own error answers too, so a body already there is kept.
    server.set_error_handler([](const httplib::Request&, httplib::Response& r) {
        if (r.body.empty()) r.set_content(Api::errorBody(reasonOf(r.status)), "application/json");
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& r, std::exception_ptr) {
            r.status = 500;
            r.set_content(Api::errorBody(reasonOf(500)), "application/json");
        });
    int port = settings.port;
    if (port == 0)
        port = server.bind_to_any_port(settings.host);
    else if (!server.bind_to_port(settings.host, port))
        port = -1;
    if (port <= 0)
        return why = "cannot listen on " + settings.host + ":" + std::to_string(settings.port),
               false;
    server.deepenBacklog(1024);
    std::printf("zyndrax-board: listening on http://%s:%d/\n", settings.host.c_str(), port);
    // Into a pipe or a file stdout is buffered, and the line would wait there while the server
    // runs.
    std::fflush(stdout);
    // Set before stopping is read, while stop writes stopping before it reads this: whichever
    // comes second sees the other.
    running = &server;
    // A stop asked for before the server ran.
    if (stopping) return running = nullptr, true;
    bool listened = server.listen_after_bind();
    running = nullptr;
    // A listen that ended because of stop counts as success, whatever the library returned.
    if (!listened && !stopping) why = "the server stopped on an error";
    return listened || stopping;
}

void stop() {
    stopping = true;
    if (httplib::Server* s = running.load()) s->stop();
}

} // namespace HttpServer
