// The obstacle list on any text, with the shipped pictures it may name.
#include "entities/obstacles.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startFuzzedGame();
    Obstacles::freeGraphics();
    Obstacles::loadPictures(textOf(data, size));
    if (Obstacles::obstaclePictureCount > Obstacles::pictureCapacity) std::abort();
    for (int i = 1; i <= Obstacles::obstaclePictureCount; i++)
        Obstacles::findPicture(Obstacles::obstaclePictures[i].name);
    Obstacles::freeGraphics();
    return 0;
}
