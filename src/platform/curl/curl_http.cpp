// The desktop's requests: libcurl, one request at a time on a thread of its
// own, each within its time; the replies wait for the game to take them.
#include "platform/http.h"

#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace Http {

namespace {

// The 30 seconds cover the whole request, connecting included, so a slow connect leaves less time
// for the transfer.
constexpr long connectSeconds = 5, requestSeconds = 30;

struct Queue {
    std::mutex mutex;
    std::condition_variable waiting;
    std::deque<std::pair<int, Request>> requests;
    std::map<int, Reply> replies;
    int next = 1;
    std::thread worker;
};

// Never destroyed: its thread waits on it until the program's very end.
Queue& queue() {
    static Queue& q = *new Queue;
    return q;
}

// libcurl hands the body over piece by piece. A piece that would take it past replyLimit is
// refused by returning 0, which makes libcurl end the transfer with an error, so perform gives a
// failure and not a cut-off body.
size_t received(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    size_t n = size * count;
    if (body->size() + n > replyLimit) return 0;
    body->append(data, n);
    return n;
}

Reply perform(const Request& r) {
    Reply reply;
    reply.done = true;
    CURL* curl = curl_easy_init();
    if (!curl) return reply.error = "libcurl could not start", reply;
    curl_slist* headers = nullptr;
    if (!r.authorization.empty())
        headers = curl_slist_append(headers, ("Authorization: " + r.authorization).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Without this libcurl may use signals for its time limits, which does not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, requestSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, received);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (r.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so r.body has to live until the transfer is over; the
        // size given next lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // An HTTP error such as 404 still counts as CURLE_OK and keeps its status and body. A transfer
    // that breaks off after a 200 gives status 0, the error's text and no body.
    reply.status = code == CURLE_OK ? static_cast<int>(status) : 0;
    if (code != CURLE_OK) reply.error = curl_easy_strerror(code), reply.body.clear();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

[[noreturn]] void work() {
    Queue& q = queue();
    for (;;) {
        std::unique_lock<std::mutex> lock(q.mutex);
        q.waiting.wait(lock, [&] { return !q.requests.empty(); });
        // The request is moved out under the lock but performed without it, so send and take do
        // not wait for the network.
        auto [number, request] = std::move(q.requests.front());
        q.requests.pop_front();
        lock.unlock();
        Reply reply = perform(request);
        lock.lock();
        q.replies[number] = std::move(reply);
    }
}

} // namespace

int send(const Request& request) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.worker.joinable()) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        q.worker = std::thread(work);
        q.worker.detach();
    }
    q.requests.emplace_back(q.next, request);
    q.waiting.notify_one();
    return q.next++;
}

// Does not wait for the reply: a number still queued, under way, unknown or already taken gives a
// default Reply. A finished reply is given out once.
Reply take(int request) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto found = q.replies.find(request);
    if (found == q.replies.end()) return {};
    Reply reply = std::move(found->second);
    q.replies.erase(found);
    return reply;
}

std::string boardOfPage() {
    return {};
}

} // namespace Http
