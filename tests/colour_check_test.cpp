// The colour check: the visions' simulation, and what it finds of made
// pictures too close by colour and what else tells them apart.
#include "colours/colour_check.h"
#include "gfx/shapes.h"
#include "support/fixture.h"

#include <gtest/gtest.h>
#include <optional>

using Colours::Cue, Colours::Vision;

namespace {

Image square(int size, uint32_t color) {
    return makeImage(size, size, color);
}

Image disc(int size, uint32_t color) {
    Image d = makeImage(size, size);
    fillCircle(d, size / 2.0f, size / 2.0f, size / 2.0f, color);
    return d;
}

// The cue found for two things under a vision, or nothing when they are not too close.
std::optional<Cue> cueUnder(const Colours::Report& r, Vision v) {
    for (const Colours::ClosePair& p : r.close)
        if (p.vision == v) return p.cue;
    return std::nullopt;
}

} // namespace

// Greys stay as they are under every vision; red and green, far apart as
// they are seen, come close without the long or the middle cones.
TEST(ColourCheck, TheVisions) {
    for (Vision v : Colours::visions) {
        EXPECT_EQ(Colours::simulate(opaqueWhite, v), opaqueWhite) << Colours::visionName(v);
        EXPECT_EQ(Colours::simulate(opaqueBlack, v), opaqueBlack) << Colours::visionName(v);
    }
    EXPECT_EQ(Colours::simulate(0xFFC83214, Vision::normal), 0xFFC83214u);
    Image red = square(8, 0xFFB05000), green = square(8, 0xFF6A7A00);
    Colours::Report r = Colours::check({{"red", &red, nullptr, 1}, {"green", &green, nullptr, 2}});
    EXPECT_FALSE(cueUnder(r, Vision::normal));
    EXPECT_EQ(cueUnder(r, Vision::deuteranopia), Cue::none);
    EXPECT_EQ(cueUnder(r, Vision::protanopia), Cue::none);
}

struct CueCase {
    const char* what;
    Image a, b;
    const Image *labelA, *labelB;
    std::optional<Cue> cue; // under normal vision
};

// Of two things of one colour, what tells them apart; things of one kind or
// of different groups are never compared.
TEST(ColourCheck, WhatTellsAPairApart) {
    Image tall = makeImage(4, 16, opaqueBlack), wide = makeImage(16, 4, opaqueBlack);
    Image striped = square(32, 0xFF202020);
    for (int x = 0; x < 32; x += 8)
        fillBox(striped, static_cast<float>(x), 0, x + 3.0f, 31, 0xFFE0E0E0);
    Image even = square(32, 0xFF808080);
    const CueCase cases[] = {
        {"alike", square(20, 0xFF3060C0), square(20, 0xFF3060C0), nullptr, nullptr, Cue::none},
        {"labels", square(20, 0xFF3060C0), square(20, 0xFF3060C0), &tall, &wide, Cue::labels},
        {"size", square(20, 0xFF3060C0), square(30, 0xFF3060C0), nullptr, nullptr, Cue::size},
        {"shape", square(40, 0xFF3060C0), disc(44, 0xFF3060C0), nullptr, nullptr, Cue::shape},
        {"pattern", striped, even, nullptr, nullptr, Cue::pattern},
        {"colour", square(20, 0xFF3060C0), square(20, 0xFFC06030), nullptr, nullptr, std::nullopt},
    };
    for (const CueCase& c : cases) {
        Colours::Report r = Colours::check({{"a", &c.a, c.labelA, 1}, {"b", &c.b, c.labelB, 2}});
        EXPECT_EQ(r.pairs, 1) << c.what;
        EXPECT_EQ(cueUnder(r, Vision::normal), c.cue) << c.what;
    }
    Image one = square(20, 0xFF3060C0);
    EXPECT_EQ(Colours::check({{"a", &one, nullptr, 1}, {"b", &one, nullptr, 1}}).pairs, 0);
    EXPECT_EQ(Colours::check({{"a", &one, nullptr, 1, 1}, {"b", &one, nullptr, 2, 2}}).pairs, 0);
}
