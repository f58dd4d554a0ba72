// Rounding and number reading, which every position and every file relies on.
#include "world/numbers.h"

#include <climits>
#include <gtest/gtest.h>

// Ties go to the even side, so 1010.5 gives 1010 while 1011.5 gives 1012. Values beyond int's
// range stop at its limits, as 1e12 does at INT_MAX.
TEST(Nearest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double v;
        int expected;
    } cases[] = {{2.5, 2},       {3.5, 4},       {-2.5, -2},      {-3.5, -4},
                 {0.5, 0},       {1.5, 2},       {2.4999, 2},     {-0.5, 0},
                 {1010.5, 1010}, {1011.5, 1012}, {1e12, INT_MAX}, {-1e12, INT_MIN}};
    for (const Case& c : cases) EXPECT_EQ(nearest(c.v), c.expected) << c.v;
}

TEST(Half, RoundsDown) {
    EXPECT_EQ(half(7), 3);
    EXPECT_EQ(half(8), 4);
    // Tells rounding down from plain integer division, which truncates toward zero and would give
    // -1 here.
    EXPECT_EQ(half(-3), -2);
}

// The number read is rounded with ties to even, so "12.5" gives 12 and "13.5" gives 14. An
// exponent counts only when digits follow it, so "2e" is 2, and text with no leading number gives
// 0.
TEST(NumberValue, ReadsTheLongestLeadingDecimalNumber) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"120", 120},    {"-100", -100}, {"+7", 7},          {"12.5", 12},
                 {"13.5", 14},    {"40.5", 40},   {"41.5", 42},       {"1e2", 100},
                 {"1.5E1x", 15},  {"2e", 2},      {"3e+", 3},         {"top", 0},
                 {"", 0},         {".5", 0},      {"1.5", 2},         {"- 5", 0},
                 {"7 apples", 7}, {"5.", 5},      {"1e400", INT_MAX}, {"-1e400", INT_MIN},
                 {"1e-400", 0},   {"0x10", 0},    {"--1", 0}};
    for (const Case& c : cases) EXPECT_EQ(numberValue(c.text), c.expected) << c.text;
}

TEST(Decimal, FilesPutABlankBeforeNonNegativeNumbers) {
    EXPECT_EQ(decimal(-5), "-5");
    EXPECT_EQ(decimal(37), "37");
    EXPECT_EQ(fileDecimal(0), " 0");
    EXPECT_EQ(fileDecimal(120), " 120");
    EXPECT_EQ(fileDecimal(-5), "-5");
}

TEST(Saturating, SumsStayInRange) {
    EXPECT_EQ(saturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(saturatingAdd(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(saturatingAdd(2, 3), 5);
    // The true product, 10737418230, is far beyond INT_MAX, and plain signed overflow would be
    // undefined.
    EXPECT_EQ(saturatingMultiply(INT_MAX / 2, 10), INT_MAX);
}
