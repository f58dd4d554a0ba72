// The DEFLATE decoder on any stream, for a size given by the input's first
// three bytes: it unpacks to exactly that size or says why; what it unpacks,
// packed again, unpacks to the same.
#include "fuzz_support.h"
#include "io/inflate.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    size_t wanted = (size_t{data[0]} | size_t{data[1]} << 8 | size_t{data[2]} << 16) & 0xFFFFF;
    std::string stream = textOf(data + 3, size - 3), out, why;
    if (!inflate(stream, wanted, out, why)) {
        if (why.empty() || !out.empty()) std::abort();
        return 0;
    }
    std::string back;
    if (out.size() != wanted || !inflate(deflate(out), out.size(), back, why) || back != out)
        std::abort();
    return 0;
}
