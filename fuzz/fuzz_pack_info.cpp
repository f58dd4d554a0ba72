// pack.ini's reader on any text: what it reads it writes as a text that reads
// back the same; what it refuses it says why.
#include "fuzz_support.h"
#include "level/pack.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Pack::Info info, again;
    std::string why;
    if (!Pack::readInfo(textOf(data, size), info, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (!Pack::readInfo(Pack::infoText(info), again, why) ||
        Pack::infoText(again) != Pack::infoText(info))
        std::abort();
    return 0;
}
