// The settings reader on any text, and the file it rewrites from that text
// reading back the same settings.
#include "flow/settings.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = textOf(data, size);
    std::vector<std::string> complaints;
    Settings::Values v = Settings::read(text, complaints);
    if (!(Settings::read(Settings::fileText(v, text), complaints) == v)) std::abort();
    return 0;
}
