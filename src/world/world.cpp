// The world and the run's progress.
#include "world.h"

Progress progress;
