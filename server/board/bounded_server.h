// cpp-httplib's server with every connection bounded: a request (its line,
// headers and body) must come whole within so many seconds and bytes, any
// silence ends it sooner, and one address has so many connections served at
// once; a connection over its address's share gets a 429 at once. The library
// alone bounds each read, but not how many headers come, nor how slowly: a
// client sending a byte every few seconds would keep its thread for ever, and
// one sending headers without end would fill the memory.
#pragma once

#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

class BoundedServer : public httplib::Server {
  public:
    struct Limits {
        int requestSeconds = 20; // for a request to come whole and its answer to go
        int silenceSeconds = 5;  // the longest wait for a read or a write
        int keptSeconds = 5;     // the longest wait for the next request on a connection
        int keptRequests = 100;  // requests on one connection
        size_t requestBytes = 0; // a request's line, headers and body together
        int perAddress = 8;      // connections of one address served at once (0: any number)
        int lingerMs = 2000;     // at the end, the longest wait for what the client still sends
    };
    explicit BoundedServer(const Limits& limits) : limits(limits) {}
    // After the bind: the library listens with room for 5 connections not yet
    // accepted, too few for a burst of clients.
    void deepenBacklog(int backlog);
    // From a handler: its connection ends after this answer, as the rest of
    // the request (a body over its bound) is left unread.
    static void endConnection();

  private:
    Limits limits;
    std::mutex mutex;
    std::map<std::string, int> served; // connections being served, by address

    // The library's hook for each connection accepted, on a thread of its pool.
    bool process_and_close_socket(socket_t sock) override;
    void serveRequests(int sock);
    bool admit(const std::string& address);
    void leave(const std::string& address);
};
