// The wait for keys from before a screen opened, on the headless backend.
#include "platform/headless/headless.h"
#include "platform/key_release.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

class KeyReleaseTest : public ::testing::Test {
  protected:
    void SetUp() override { Headless::reset(); }
};

KeyText key(char c) {
    return KeyText::character(static_cast<unsigned char>(c));
}

TEST_F(KeyReleaseTest, ReturnsAtOnceWhenNothingWaits) {
    Headless::setHeld(Scan::down, true); // the Down arrow is not watched
    Headless::pushKeyAt(0.01, KeyText::character(KeyCode::enter));
    waitForKeyRelease();
    EXPECT_EQ(Headless::now(), 0);
    Headless::advance(0.01);
    EXPECT_TRUE(Platform::nextKey().is(KeyCode::enter));
}

TEST_F(KeyReleaseTest, WaitsForEveryWatchedKey) {
    for (int code : {Scan::up, Scan::right, Scan::left, Scan::space}) {
        Headless::reset();
        Headless::holdKeyBetween(0, 1.0, code);
        Headless::pushKeyAt(0.5, key('x'));
        waitForKeyRelease();
        EXPECT_GE(Headless::now(), 1.5) << code;
        EXPECT_LT(Headless::now(), 1.6) << code;
        EXPECT_TRUE(Platform::nextKey().empty()) << code;
    }
}

// A key arriving during the half second starts the wait over.
TEST_F(KeyReleaseTest, DrainsKeysThatKeepComing) {
    Headless::pushKey(key('a'));
    Headless::pushKeyAt(0.3, key('b'));
    Headless::pushKeyAt(0.7, key('c'));
    waitForKeyRelease();
    EXPECT_DOUBLE_EQ(Headless::now(), 1.5);
    EXPECT_TRUE(Platform::nextKey().empty());
}

// Keys are let go when the window loses the focus, their releases unseen; a
// tap that came and went does not hold the wait either.
TEST_F(KeyReleaseTest, OnlyKeysReallyDownHoldTheWait) {
    struct Case {
        const char* what;
        void (*before)();
    } cases[] = {
        {"Space down when the window lost the focus",
         [] {
             Headless::setHeld(Scan::space, true);
             Headless::loseFocusAt(0.2);
         }},
        {"Left tapped", [] { Headless::holdKeyBetween(0, 0, Scan::left); }},
    };
    for (const Case& c : cases) {
        Headless::reset();
        c.before();
        Headless::advance(0.2);
        waitForKeyRelease();
        EXPECT_LT(Headless::now(), 0.3) << c.what;
    }
}

TEST_F(KeyReleaseTest, EndsOnACloseRequest) {
    Headless::holdKeyBetween(0, 1000, Scan::up);
    Headless::requestCloseAt(2.0);
    waitForKeyRelease();
    EXPECT_GE(Headless::now(), 2.0);
    EXPECT_LT(Headless::now(), 2.1);
}

} // namespace
