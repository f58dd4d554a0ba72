#pragma once

#include "xm.h"

#include <vector>

// Plays a module once through its order list, as a tracker would, for the page:
// no browser plays modules, so the site carries each song as audio rendered here.
namespace ag::xm {

// Interleaved stereo (left, right) at kSampleRate, peaking just below full scale.
std::vector<double> render(const Module& m);

} // namespace ag::xm
