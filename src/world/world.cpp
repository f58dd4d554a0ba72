// The world and the run's progress.
#include "world.h"

thread_local constinit World world{};
Progress progress;
