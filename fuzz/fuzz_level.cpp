// The level loader on any text, then a few frames of the level it made. The
// backgrounds are left out: each frame would blend a whole screen of them,
// which takes most of an input's time and depends on nothing the level says
// but its choice among them, and that choice is still read.
#include "entities/background.h"
#include "flow/frame.h"
#include "fuzz_support.h"
#include "level/loader.h"
#include "world/pictures.h"

namespace {

void startWithoutBackgrounds() {
    static bool started = false;
    if (started) return;
    started = true;
    startFuzzedGame();
    freeSprite(Pictures::sprites[Pic::background]);
    for (const Background::Theme& theme : Background::themes())
        freeSprite(Pictures::sprites[theme.picture]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startWithoutBackgrounds();
    LevelLoader::loadText(textOf(data, size));
    for (int frame = 0; frame < 2; frame++) {
        updateAll(heldGameKeys());
        drawAll();
    }
    return 0;
}
