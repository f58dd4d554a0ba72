// Ids from getrandom.
#include "random_ids.h"

#include <sys/random.h>

namespace RandomIds {

std::string make() {
    unsigned char bytes[16];
    // A short read counts as a failure too, so an id carries all 16 random bytes or is empty.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) id += digits[b >> 4], id += digits[b & 15];
    return id;
}

} // namespace RandomIds
