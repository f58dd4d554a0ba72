// Key scripts: the keys held in each frame, however the lines overlap.
#include "common/key_script.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the lines say, frame by frame, counted the slow way.
unsigned heldBySpans(const std::vector<KeySpan>& spans, int frame) {
    unsigned keys = 0;
    // Both ends of a span belong to it, and overlapping spans are joined by OR: a key named by two
    // lines is held once, and stays held until the later one ends.
    for (const KeySpan& s : spans)
        if (s.from <= frame && frame <= s.to) keys |= s.keys;
    return keys;
}

TEST(KeyScript, EveryFrameHoldsWhatItsLinesSay) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"one frame", "5 up\n"},
        {"overlapping, same key", "1-10 up\n5-20 up\n8 up\n"},
        {"nested, other keys", "1-100 right\n10-20 up space\n15 zero\n"},
        {"out of order", "50-60 left\n1-5 down\n3-52 up\n"},
        {"touching", "1-4 up\n5-9 up\n10 up\n"},
        {"to the last frame", "2147483600-2147483647 space\n"},
        {"a line of no keys", "1-10\n3 up\n"},
    };
    for (const Case& c : cases) {
        // The expected keys are worked out from the parsed spans, so what is compared here is the
        // lookup, with the plain scan over the same spans.
        KeyScript script;
        std::string error;
        ASSERT_TRUE(parseKeyScript(c.text, script, error)) << c.name << ": " << error;
        // The lookup's place in the script, kept from one call to the next. It belongs to one
        // script, so each case starts again at 0.
        size_t passed = 0;
        // Frame 0 lies before every line, and 120 after the last end of the short cases, 100.
        for (int frame = 0; frame <= 120; frame++) {
            EXPECT_EQ(keysAt(script, frame), heldBySpans(script.spans, frame))
                << c.name << " " << frame;
            EXPECT_EQ(keysAt(script, frame, passed), heldBySpans(script.spans, frame))
                << c.name << " " << frame;
        }
        // The frame before the last case's span, its first and its last. INT_MAX has no following
        // int, so a lookup that added 1 to the span's end would overflow.
        for (int frame : {2147483599, 2147483600, INT_MAX}) {
            EXPECT_EQ(keysAt(script, frame), heldBySpans(script.spans, frame))
                << c.name << " " << frame;
            EXPECT_EQ(keysAt(script, frame, passed), heldBySpans(script.spans, frame))
                << c.name << " " << frame;
        }
    }
}

// Many random lines laid over each other.
TEST(KeyScript, ManyOverlappingLinesAddUp) {
    // A fixed seed gives the same lines in every run, and unsigned arithmetic wraps without
    // undefined behaviour.
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are shifted out.
        return (seed >> 8) % n;
    };
    std::string text;
    for (int line = 0; line < 300; line++) {
        // Lines start at 1 to 2000 and end at most 99 later, so the loop to 2200 below also passes
        // the end of them all.
        unsigned from = 1 + next(2000);
        text += std::to_string(from) + "-" + std::to_string(from + next(100));
        // Each key is named one time in three, so some lines may name none, which the parser
        // accepts.
        for (int k = 0; k < keyKinds; k++)
            if (next(3) == 0) text += std::string(" ") + keyNames[k];
        text += "\n";
    }
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript(text, script, error)) << error;
    size_t passed = 0;
    for (int frame = 0; frame <= 2200; frame++) {
        ASSERT_EQ(keysAt(script, frame), heldBySpans(script.spans, frame)) << frame;
        ASSERT_EQ(keysAt(script, frame, passed), heldBySpans(script.spans, frame)) << frame;
    }
    // Asked out of order, it starts over.
    for (int frame : {2000, 10, 1500, 0, 2200, 1})
        EXPECT_EQ(keysAt(script, frame, passed), heldBySpans(script.spans, frame)) << frame;
}

} // namespace
