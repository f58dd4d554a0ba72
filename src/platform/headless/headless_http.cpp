// The headless backend's requests: answered by the server a test sets as they
// are sent, the answer given at the first take after; without one, no network.
#include "headless.h"
#include "platform/http.h"

#include <map>

namespace {

struct HttpState {
    Headless::HttpServer server;
    std::vector<Http::Request> sent;
    std::map<int, Http::Reply> waiting;
    int next = 1;
};

HttpState& http() {
    static HttpState s;
    return s;
}

} // namespace

namespace Headless {

void setHttpServer(HttpServer server) {
    http().server = std::move(server);
}

const std::vector<Http::Request>& httpRequests() {
    return http().sent;
}

void resetHttp() {
    http() = HttpState{};
}

} // namespace Headless

namespace Http {

int send(const Request& request) {
    HttpState& s = http();
    s.sent.push_back(request);
    Reply reply = s.server ? s.server(request) : Reply{true, 0, "", "no network"};
    reply.done = true;
    s.waiting[s.next] = reply;
    return s.next++;
}

Reply take(int request) {
    HttpState& s = http();
    auto found = s.waiting.find(request);
    if (found == s.waiting.end()) return {};
    Reply reply = std::move(found->second);
    s.waiting.erase(found);
    return reply;
}

std::string boardOfPage() {
    return {};
}

} // namespace Http
