#pragma once

#include "xm.h"

namespace ag {

// Instrument numbers as used in the patterns (XM counts from 1).
enum Inst : uint8_t {
    kLead = 1,
    kBass,
    kPluck,
    kPad,
    kKick,
    kSnare,
    kHat,
    kOpenHat,
    kCrash,
};

// The same small kit for every song; `colour` (0..1) varies the lead's pulse width.
std::vector<xm::Instrument> make_instruments(double colour);

} // namespace ag
