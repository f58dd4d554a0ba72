// The world and the run's progress.
#include "world.h"

Progress progress;

namespace {
void (*savesKeeper)() = nullptr;
}

void setSavesKeeper(void (*keep)()) {
    savesKeeper = keep;
}

void keepSaves() {
    if (savesKeeper) savesKeeper();
}
