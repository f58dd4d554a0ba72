// The browser's requests: the page's fetch (zyndrax-library.js).
#include "page.h"
#include "platform/http.h"

namespace Http {

namespace {
// Numbers start at 1 and go up by one for each request, so two requests under way never share one.
int next = 1;
}

int send(const Request& r) {
    zyndraxFetch(next, r.method.c_str(), r.url.c_str(), r.authorization.c_str(), r.body.data(),
                 static_cast<int>(r.body.size()));
    return next++;
}

Reply take(int request) {
    // A negative status leaves the request in place, so the same number can be asked again later.
    int status = zyndraxFetchStatus(request);
    if (status < 0) return {};
    // The length must be read before the take, which copies the body and forgets the request.
    std::string bytes(static_cast<size_t>(zyndraxFetchLength(request)), '\0');
    zyndraxFetchTake(request, bytes.data());
    if (bytes.size() > replyLimit) bytes.resize(replyLimit);
    Reply reply{true, status, "", ""};
    (status == 0 ? reply.error : reply.body) = std::move(bytes);
    return reply;
}

std::string boardOfPage() {
    char origin[256] = {};
    zyndraxBoardOrigin(origin, sizeof origin);
    return origin;
}

} // namespace Http
