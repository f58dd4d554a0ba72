// The stress scene: the shipped pictures with every pool of the world at its
// capacity, spread over the screen, for the benchmarks and the memory test.
#pragma once

// Loads an empty level and fills every pool to its capacity; the same scene
// every time. The modules' pictures must be loaded (startHeadlessGame).
void fillStressScene();
