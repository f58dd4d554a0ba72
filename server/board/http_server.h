// The board's HTTP side: cpp-httplib's server, its bounds on what a client may
// send and how slowly, and the requests handed to the API; with --site, the
// browser build's files from the same origin.
#pragma once

#include "api.h"

#include <atomic>
#include <string>

namespace HttpServer {

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8080;    // 0: any free port
    std::string site;   // a folder served at /, or ""
    int threads = 16;   // requests served at once
    bool proxy = false; // the client's address is the last of X-Forwarded-For
    int perAddress = 8; // connections at once from one address (0: any number)
};

// Serves until stop() is called from any thread; false with why when it
// cannot listen. Says where it listens in one line on stdout.
bool serve(Api::Board& board, const Settings& settings, std::string& why);
void stop();

} // namespace HttpServer
