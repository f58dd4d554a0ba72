// Text from files, as messages quote it.
#include "io/quote.h"

#include <gtest/gtest.h>
#include <string>

TEST(Quote, NothingReachesTheTerminalRaw) {
    using namespace std::string_literals;
    // An escape stands for one byte, in two upper-case hex digits, so a broken three-byte sequence
    // shows as three. The s suffix keeps the text after the zero byte, and the literal before
    // "31m" is split because \x would take the 3 and 1 as further hex digits.
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
        {"a\0b"s, "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"\x7f", "\\x7F"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
        {"\xc2\x9b"
         "31m",
         "\\xC2\\x9B31m"},                   // a C1 control in UTF-8
        {"\xff\xfe", "\\xFF\\xFE"},          // no UTF-8
        {"\xc3", "\\xC3"},                   // cut short
        {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"}, // an overlong form
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"}, // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(Quote, LongQuotesAreCut) {
    EXPECT_EQ(quotedText("short"), "'short'");
    EXPECT_EQ(quotedText(std::string(60, 'a')), "'" + std::string(60, 'a') + "'");
    EXPECT_EQ(quotedText(std::string(1 << 20, 'a')), "'" + std::string(60, 'a') + "...'");
    // The limit counts bytes of the source, not of what is shown: escape, [, 2 and J make four,
    // although they print as seven characters. At exactly 60 nothing is cut.
    EXPECT_EQ(quotedText("\x1b[2J and more", 4), "'\\x1B[2J...'");
}
