// The music playlist on any text, then songs chosen from it and played.
#include "audio/sound.h"
#include "fuzz_support.h"
#include "platform/headless/silent.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startFuzzedGame();
    // A fresh silent device each time, or it would remember every file ever loaded.
    Sound::stop();
    Silent::reset();
    Sound::start();
    int before = Sound::songCount();
    Sound::readPlaylist(textOf(data, size));
    int count = Sound::songCount();
    if (count < before || count > Sound::songCapacity) std::abort();
    for (int n = 0; n <= count + 1; n++) Sound::playSong(n);
    for (double r : {0.0, 0.5, 0.999999}) {
        int n = Sound::songChoice(r, count);
        if (n < 1 || n > (count > 0 ? count : 1)) std::abort();
    }
    return 0;
}
