// Requests over HTTP in the background, for the online records: a request is
// sent at once and answered later, so that play never waits for one. Each
// backend has its own: the desktop's libcurl, the browser page's fetch, and
// the headless backend's, which a test answers (headless/headless.h).
#pragma once

#include <string>

namespace Http {

struct Request {
    std::string method; // "GET" or "POST"
    std::string url;
    std::string authorization; // the header's value, or ""
    std::string body;
};

struct Reply {
    bool done = false; // false while the answer has not come
    int status = 0;    // 0 when none came: error says why
    std::string body, error;
};

// Answers and bodies over this size are cut off: a reply of the board is
// small, a replay some kilobytes.
constexpr size_t replyLimit = 4u << 20;

// Starts a request and gives its number.
int send(const Request& request);
// Its reply once it has come; each reply is given once.
Reply take(int request);

// In the browser, the page's own origin when the board served the page
// (zyndrax-board serve --site): the board the game there can reach, as the
// page may fetch from no other. Elsewhere "".
std::string boardOfPage();

} // namespace Http
