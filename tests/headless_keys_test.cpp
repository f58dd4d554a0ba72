// The headless backend's keyboard answers as the SDL backend's does.
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

// Scan code 0 stands for every key the game does not know: it is never held,
// whatever a test or script sets there, and neither is a code out of range.
TEST(HeadlessKeys, ScanCodeZeroAndCodesOutOfRangeAreNeverHeld) {
    Headless::reset();
    Headless::setHeld(0, true);
    Headless::holdKeyBetween(0, 10, 0);
    Headless::holdKeyBetween(0, 10, Scan::count);
    for (int code : {0, -1, Scan::count, 1000}) EXPECT_FALSE(Platform::keyHeld(code)) << code;
    EXPECT_FALSE(Platform::keyHeld(Scan::up));
    Headless::setHeld(Scan::up, true);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
    Headless::reset();
}
