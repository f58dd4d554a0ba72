// The world and the run's progress.
#include "world.h"

World world;
Progress progress;
