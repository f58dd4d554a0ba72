// The obstacle list on any text, with the shipped pictures it may name.
#include "entities/obstacles.h"
#include "fuzz_support.h"
#include "world/pictures.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startFuzzedGame();
    Pictures::freeAll();
    Pictures::loadObstacleList(textOf(data, size));
    if (Pictures::obstacleCount > obstaclePictureCapacity) std::abort();
    for (int i = 1; i <= Pictures::obstacleCount; i++)
        Obstacles::findPicture(Pictures::obstacleNames[i]);
    Pictures::freeAll();
    return 0;
}
