// The key-script reader on any text; a script it takes is written out and read
// back holding the same keys.
#include "common/key_script.h"
#include "fuzz_support.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyScript script;
    std::string error;
    if (!parseKeyScript(textOf(data, size), script, error)) return 0;
    std::vector<unsigned> frames;
    for (int frame = 1; frame <= 200; frame++) frames.push_back(keysAt(script, frame));
    KeyScript again;
    if (!parseKeyScript(keyScriptText(frames), again, error)) std::abort();
    for (int frame = 1; frame <= 200; frame++)
        if (keysAt(again, frame) != frames[frame - 1]) std::abort();
    return 0;
}
