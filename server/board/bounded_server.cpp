// The bounded connections.
#include "bounded_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A handler runs on the thread that serves its connection.
thread_local bool ending = false;

// Whether the socket is ready for the events within ms milliseconds.
bool ready(int sock, short events, int ms) {
    pollfd p{sock, events, 0};
    int n;
    while ((n = poll(&p, 1, ms)) < 0 && errno == EINTR) {}
    return n > 0;
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage a{};
    socklen_t size = sizeof a;
    int got = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&a), &size)
                   : getsockname(sock, reinterpret_cast<sockaddr*>(&a), &size);
    char text[INET6_ADDRSTRLEN] = {};
    port = -1;
    if (got == 0 && a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text), port = ntohs(v4.sin_port);
    } else if (got == 0 && a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text), port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One request's reads and writes: each within the silence allowed, all of
// them before the request's deadline, its reads within its bytes.
class BoundedStream : public httplib::Stream {
  public:
    BoundedStream(int sock, const BoundedServer::Limits& limits)
        : sock(sock), silenceMs(limits.silenceSeconds * 1000), bytesLeft(limits.requestBytes),
          deadline(Clock::now() + std::chrono::seconds(limits.requestSeconds)) {}

    bool is_readable() const override { return wait(POLLIN); }
    bool is_writable() const override { return wait(POLLOUT); }
    ssize_t read(char* ptr, size_t size) override {
        if (bytesLeft == 0 || !wait(POLLIN)) return cut = true, -1;
        ssize_t n;
        while ((n = recv(sock, ptr, std::min(size, bytesLeft), 0)) < 0 && errno == EINTR) {}
        if (n > 0) bytesLeft -= static_cast<size_t>(n);
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!wait(POLLOUT)) return -1;
        ssize_t n;
        while ((n = send(sock, ptr, size, MSG_NOSIGNAL)) < 0 && errno == EINTR) {}
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock, false, ip, port);
    }
    socket_t socket() const override { return sock; }
    // Whether a read was refused: the request was over its bytes or its time,
    // and what follows it on the connection is no request.
    bool cut = false;

  private:
    int sock;
    int silenceMs;
    size_t bytesLeft;
    Clock::time_point deadline;

    bool wait(short events) const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        return ready(sock, events, static_cast<int>(std::min<long long>(left.count(), silenceMs)));
    }
};

// Reads and drops what the client still sends, for at most ms milliseconds
// in all: an answer to a request it had not finished sending (a 400 for
// endless headers, a 413) then reaches it, where closing with its bytes unread
// would reset the connection and throw the answer away.
void drain(int sock, int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    char sink[16384];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        int wait = static_cast<int>(std::max<long long>(left.count(), 0));
        if (!ready(sock, POLLIN, wait) || recv(sock, sink, sizeof sink, MSG_DONTWAIT) <= 0) return;
    }
}

// The answer to a connection over its address's share, sent without waiting.
void refuse(int sock) {
    static const std::string answer = [] {
        std::string body = "{\"error\":\"too many connections from one address at once\"}";
        return "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json\r\n"
               "Retry-After: 1\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

void BoundedServer::deepenBacklog(int backlog) {
    ::listen(svr_sock_, backlog);
}

bool BoundedServer::admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    int& n = served[address];
    if (limits.perAddress > 0 && n >= limits.perAddress) {
        if (n == 0) served.erase(address);
        return false;
    }
    n++;
    return true;
}

void BoundedServer::leave(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    if (--served[address] <= 0) served.erase(address);
}

void BoundedServer::endConnection() {
    ending = true;
}

void BoundedServer::serveRequests(int sock) {
    for (int left = limits.keptRequests; left > 0 && ready(sock, POLLIN, limits.keptSeconds * 1000);
         left--) {
        BoundedStream stream(sock, limits);
        bool closed = false;
        ending = false;
        if (!process_request(stream, left == 1, closed, nullptr) || closed || stream.cut || ending)
            break;
    }
}

// As the library serves a connection, each request through a stream of its
// own. At the end the connection is closed as the board's side only, and what
// the client still sends is dropped for a moment, within the address's share.
bool BoundedServer::process_and_close_socket(socket_t sock) {
    std::string address;
    int port = 0;
    addressOf(sock, true, address, port);
    bool admitted = admit(address);
    if (admitted)
        serveRequests(sock);
    else
        refuse(sock);
    shutdown(sock, SHUT_WR);
    drain(sock, admitted ? limits.lingerMs : 0);
    if (admitted) leave(address);
    close(sock);
    return true;
}
