// The level loader on any text, then a few frames of the level it made.
#include "flow/frame.h"
#include "fuzz_support.h"
#include "level/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startFuzzedGame();
    LevelLoader::loadText(textOf(data, size));
    for (int frame = 0; frame < 2; frame++) {
        updateAll(heldGameKeys());
        drawAll();
    }
    return 0;
}
