// A desktop build without libcurl: every request is answered at once with why.
#include "platform/http.h"

namespace Http {

int send(const Request&) {
    return 1;
}

Reply take(int) {
    return {true, 0, "", "this build of the game has no online records (no libcurl)"};
}

std::string boardOfPage() {
    return {};
}

} // namespace Http
