// The stress scene: the shipped pictures with every pool of the world at its
// capacity, spread over the screen, for the benchmarks and the memory test.
#pragma once

#include "level/directives.h"

#include <string_view>

// The n-th line's third field for a directive that takes one: every bonus type
// and every obstacle picture loaded in turn, a boss's health, a message's text.
std::string_view sampleThirdField(ThirdField third, int n);

// Loads an empty level and fills every pool to its capacity; the same scene
// every time. The modules' pictures must be loaded (startHeadlessGame).
void fillStressScene();
