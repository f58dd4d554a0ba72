// The flash meter: the made frames it proves itself on, and that a second's
// flashes are counted in that second only.
#include "flash/flash_meter.h"

#include <gtest/gtest.h>

TEST(FlashMeter, FindsTheFlashesOfMadeFrames) {
    for (const MadeFlash& m : measureMadeFlashes()) EXPECT_EQ(m.found, m.expected) << m.what;
}

// Two flashes, two seconds of calm, two more: no second holds more than two.
TEST(FlashMeter, FlashesSecondsApartDoNotAddUp) {
    FlashMeter meter(160, 96, 40);
    Image dark = makeImage(160, 96, opaqueBlack), light = makeImage(160, 96, opaqueWhite);
    auto flicker = [&] {
        for (int n = 0; n < 20; n++) meter.add((n / 4) % 2 ? light : dark);
    };
    flicker();
    for (int n = 0; n < 80; n++) meter.add(dark);
    flicker();
    EXPECT_EQ(meter.worst(), (Flashes{2, 0}));
    flicker();
    EXPECT_EQ(meter.worst(), (Flashes{4, 0})) << "now four in one second";
}
