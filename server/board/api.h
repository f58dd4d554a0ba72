// The board's HTTP API (docs/board-api.md), apart from any HTTP library: a
// request as its method, path, query, authorization, address and body, and
// the response as a status and a body. Every bad request gets a 4xx status
// and its reason as {"error": "..."}.
#pragma once

#include "database.h"
#include "rate_limits.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Api {

// The most bytes a replay submitted may have: a level's run takes some kilobytes.
constexpr size_t bodyLimit = 1u << 20;

struct Request {
    std::string method;
    std::string target;                     // the path and the query as sent
    std::vector<std::string> authorization; // every Authorization header
    std::string address;                    // the client's
    std::string body;
    bool bodyTooLarge = false; // it had more than bodyLimit bytes, the rest unread
    bool bodyCut = false;      // it ended before its length, or came too slowly
    long long receivedAt = 0;  // milliseconds since 1970
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int retryAfter = 0; // seconds, with 429
    std::string allow;  // the methods a path takes, with 405
};

// What the handlers share.
struct Board {
    Db::Pool& pool;
    RateLimits& limits;
    // Submissions per minute per player; the other limits follow it (0: none).
    int rate = 10;
    // Called when a run was queued: wakes this process's verifier.
    std::function<void()> queued;
};

Response handle(Board& board, const Request& request);

// The body of an error response.
std::string errorBody(const std::string& reason);

} // namespace Api
