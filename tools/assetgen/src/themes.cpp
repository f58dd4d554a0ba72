#include "pictures.h"
#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace ag {
namespace {

// The levels' backdrops. They share the afternoon's make: an air that shades
// from top to bottom, one broad glow, faint streaks, a far and a near
// silhouette with haze between them, all soft and pale enough that the black
// missiles, bursts and messages read over every one. The night and the deep
// are the darkest, and even their shadows stay well above black.

// A silhouette's edge above (a ceiling) or below (a ground) a pixel, blended in.
Col ground(Col c, Col layer, double edge, int y) {
    return mix(c, layer, below(y, edge));
}

Col ceiling(Col c, Col layer, double edge, int y) {
    return mix(c, layer, above(y + 0.5, edge));
}

// A range of hills whose colour deepens from its crest to depth pixels below it.
struct Range {
    const Columns& edge;
    Col crest, foot;
    double depth;
    uint64_t seed;
    double mottling;
};

Col range(Col c, const Range& r, int x, int y) {
    const double t = std::clamp((y - r.edge[x]) / r.depth, 0.0, 1.0);
    const Col rock = mottle(mix(r.crest, r.foot, t), r.seed, 50, 25.0, r.mottling, x, y);
    return ground(c, rock, r.edge[x], y);
}

// Morning over green hills: the lightest of them.
Image open_sky() {
    const auto peaks = scatter(702, {9, 70, 150, 25, 80});
    const Columns far([&](int x) {
        return 336.0 - spikes_at(peaks, x, 1.3) + 6.0 * wave(x, 3, 0.7) +
               16.0 * (ring_fbm(701, x, 0.5, 50, 1.0, 4) - 0.5);
    });
    const Columns near([](int x) {
        return 404.0 + 14.0 * wave(x, 3, 2.2) + 7.0 * wave(x, 7, 0.4) +
               8.0 * (ring_fbm(703, x, 0.5, 50, 1.0, 3) - 0.5);
    });
    return render([&](int x, int y) {
        Col c = vertical({rgb(92, 146, 212), rgb(160, 196, 232), rgb(214, 226, 236)}, y, 340.0);
        c = glow(c, rgb(34, 30, 16), {600, 60}, 260, 180, x, y);
        // Heaps of cloud: noise thresholded into soft shapes, lit from above.
        const double d = ring_fbm(711, x, y, 100, 44.0, 4);
        const double band = std::exp(-std::pow((y - 170.0) / 80.0, 2.0));
        const double cloud = std::clamp((d * band - 0.36) * 5.0, 0.0, 1.0);
        const Col puff =
            mix(rgb(246, 248, 252), rgb(200, 212, 230), std::clamp((y - 120.0) / 110.0, 0.0, 1.0));
        c = mix(c, puff, 0.8 * cloud);
        c = range(c, {far, rgb(150, 176, 208), rgb(176, 196, 218), 70.0, 704, 0.05}, x, y);
        c = haze(c, rgb(214, 226, 234), 0.45 * below(y, far[x]), near[x] - 10.0, 28.0, y);
        return range(c, {near, rgb(136, 174, 150), rgb(116, 152, 136), 70.0, 705, 0.07}, x, y);
    });
}

// A cavern of pale limestone, teeth hanging from the roof and rising from the floor.
Image stone_caves() {
    const auto far_roof = scatter(721, {16, 12, 30, 20, 80});
    const auto far_floor = scatter(722, {11, 18, 44, 15, 60});
    const auto near_roof = scatter(723, {9, 18, 40, 30, 100});
    const auto near_floor = scatter(724, {8, 24, 60, 20, 60});
    auto rough = [](uint64_t seed, int x) {
        return 12.0 * (ring_fbm(seed, x, 0.5, 25, 1.0, 3) - 0.5);
    };
    const Columns roof_far([&](int x) {
        return 34.0 + spikes_at(far_roof, x, 2.0) + rough(725, x) + 6.0 * wave(x, 3, 0.2);
    });
    const Columns floor_far([&](int x) {
        return 368.0 - spikes_at(far_floor, x, 2.2) + rough(726, x) + 6.0 * wave(x, 4, 1.3);
    });
    const Columns roof_near(
        [&](int x) { return 6.0 + spikes_at(near_roof, x, 2.2) + rough(727, x); });
    const Columns floor_near([&](int x) {
        return 444.0 - spikes_at(near_floor, x, 2.4) + rough(728, x) + 5.0 * wave(x, 2, 0.9);
    });
    return render([&](int x, int y) {
        Col c = vertical({rgb(136, 126, 116), rgb(178, 166, 150), rgb(146, 136, 124)}, y, 480.0);
        c = mottle(c, 729, 100, 40.0, 0.08, x, y);
        c = glow(c, rgb(30, 27, 18), {520, 210}, 280, 170, x, y);
        // A shaft of daylight slanting down from a crack in the roof.
        const double shaft = wrapped_dx(x - 0.45 * y, 470.0) / 30.0;
        c = c + rgb(34, 31, 22) * (std::exp(-shaft * shaft) * (1.0 - y / 420.0));
        // The rock is lit towards the open cave: teeth lighter at their tips.
        auto rock = [&](Col root, Col tip, double t, uint64_t seed) {
            return mottle(mix(root, tip, std::clamp(t, 0.0, 1.0)), seed, 25, 20.0, 0.08, x, y);
        };
        const Col far_stone = rgb(122, 114, 104), far_lit = rgb(152, 143, 130);
        c = ceiling(c, rock(far_stone, far_lit, (y - 30.0) / 90.0, 730), roof_far[x], y);
        c = ground(c, rock(far_stone, far_lit, (380.0 - y) / 80.0, 731), floor_far[x], y);
        c = haze(c, rgb(186, 176, 162), 0.35, 300.0, 60.0, y);
        const Col near_stone = rgb(102, 95, 88), near_lit = rgb(134, 125, 114);
        c = ceiling(c, rock(near_stone, near_lit, (y - 6.0) / 100.0, 732), roof_near[x], y);
        return ground(c, rock(near_stone, near_lit, (470.0 - y) / 70.0, 733), floor_near[x], y);
    });
}

// Red rock country in a dusty noon: mesas far off, banded cliffs near by.
Image canyon() {
    const Columns far([](int x) {
        const double mesa = std::clamp((ring_fbm(741, x, 0.5, 50, 1.0, 2) - 0.45) * 6.0, 0.0, 1.0);
        return 318.0 - 56.0 * mesa + 4.0 * wave(x, 3, 0.5) + 2.0 * wave(x, 13, 1.0);
    });
    const Columns near([](int x) {
        const double cliff =
            std::clamp((ring_fbm(742, x, 0.5, 100, 1.0, 3) - 0.40) * 5.0, 0.0, 1.0);
        return 410.0 - 86.0 * cliff + 5.0 * wave(x, 5, 2.0) +
               6.0 * (ring_fbm(743, x, 0.5, 25, 1.0, 2) - 0.5);
    });
    return render([&](int x, int y) {
        Col c =
            vertical({rgb(110, 152, 200), rgb(178, 188, 196), rgb(236, 206, 170)}, y, 320.0, 1.2);
        c = glow(c, rgb(36, 26, 10), {180, 240}, 260, 140, x, y);
        c = streaks(c, 744, rgb(14, 12, 9), 130.0, 90.0, x, y);
        const Col mesa = mix(rgb(216, 172, 140), rgb(204, 160, 132), (y - 260.0) / 100.0);
        c = ground(c, mottle(mesa, 745, 50, 25.0, 0.05, x, y), far[x], y);
        c = haze(c, rgb(232, 206, 180), 0.4 * below(y, far[x]), 330.0, 30.0, y);
        // Strata: bands that wander a little up and down along the cliffs.
        const double bend = 24.0 * ring_fbm(746, x, 0.5, 200, 1.0, 2);
        const double strata = ring_fbm(748, 0.5, (y + bend) / 7.0, 800, 1.0, 2);
        const Col rock = mix(rgb(196, 126, 92), rgb(174, 110, 84), strata);
        const Col cliff = mix(rock, rgb(162, 104, 80), std::clamp((y - 330.0) / 140.0, 0.0, 1.0));
        return ground(c, mottle(cliff, 747, 25, 20.0, 0.06, x, y), near[x], y);
    });
}

// Sunset over a violet range: the sun just gone, the sky burning low.
Image dusk() {
    const Columns far([](int x) {
        return 334.0 + 14.0 * wave(x, 3, 0.3) + 7.0 * wave(x, 8, 1.7) +
               14.0 * (ring_fbm(751, x, 0.5, 50, 1.0, 3) - 0.5);
    });
    const auto crags = scatter(752, {10, 30, 80, 10, 40});
    const Columns near([&](int x) {
        return 412.0 - spikes_at(crags, x, 1.2) + 10.0 * wave(x, 2, 2.6) +
               8.0 * (ring_fbm(753, x, 0.5, 50, 1.0, 3) - 0.5);
    });
    return render([&](int x, int y) {
        Col c = vertical({rgb(84, 86, 146), rgb(156, 112, 156), rgb(238, 156, 112)}, y, 340.0);
        c = glow(c, rgb(56, 34, 12), {300, 340}, 260, 110, x, y);
        c = streaks(c, 754, rgb(30, 16, 20), 210.0, 70.0, x, y);
        c = range(c, {far, rgb(170, 118, 140), rgb(150, 108, 136), 80.0, 755, 0.05}, x, y);
        c = haze(c, rgb(216, 150, 140), 0.4 * below(y, far[x]), near[x] - 8.0, 26.0, y);
        return range(c, {near, rgb(124, 94, 128), rgb(108, 84, 120), 70.0, 756, 0.07}, x, y);
    });
}

// The inside of a forge: smoke overhead, a red glow from the molten floor.
Image furnace() {
    const auto vents = scatter(761, {12, 14, 36, 20, 70});
    const Columns roof([&](int x) {
        return 30.0 + spikes_at(vents, x, 1.4) + 10.0 * (ring_fbm(762, x, 0.5, 25, 1.0, 3) - 0.5);
    });
    const auto heaps = scatter(771, {9, 30, 70, 10, 36});
    const Columns far([&](int x) {
        return 362.0 + 8.0 * wave(x, 4, 0.6) + 10.0 * (ring_fbm(763, x, 0.5, 50, 1.0, 3) - 0.5) -
               spikes_at(heaps, x, 1.1);
    });
    const Columns near([](int x) {
        return 432.0 + 8.0 * wave(x, 3, 1.4) + 8.0 * (ring_fbm(764, x, 0.5, 25, 1.0, 3) - 0.5);
    });
    const Sparkles embers(765, 160, 60.0, 420.0);
    return render([&](int x, int y) {
        Col c = vertical({rgb(118, 86, 84), rgb(164, 100, 78), rgb(214, 130, 74)}, y, 480.0);
        c = glow(c, rgb(60, 30, 6), {400, 470}, 380, 130, x, y);
        c = mottle(c, 766, 100, 30.0, 0.10, x, y);
        c = streaks(c, 767, rgb(20, 10, 4), 250.0, 120.0, x, y);
        const Col soot = mix(rgb(112, 78, 74), rgb(138, 92, 78), (y - 20.0) / 80.0);
        c = ceiling(c, mottle(soot, 768, 25, 20.0, 0.08, x, y), roof[x], y);
        c = c + rgb(90, 52, 10) * embers.at(x, y);
        Col slag = mix(rgb(150, 92, 72), rgb(132, 82, 68), (y - 250.0) / 150.0);
        // The heaps' crests catch the glow of the melt beyond them.
        slag = slag + rgb(60, 30, 8) * std::exp(-std::max(0.0, y - far[x]) / 5.0);
        c = ground(c, mottle(slag, 769, 50, 25.0, 0.06, x, y), far[x], y);
        c = haze(c, rgb(226, 146, 90), 0.45, near[x] - 6.0, 24.0, y);
        // Cracks in the floor where the melt shows through.
        const double vein = std::abs(ring_fbm(770, x, y, 50, 12.0, 3) - 0.5);
        const Col floor =
            mix(rgb(126, 76, 62), rgb(214, 124, 62), 0.7 * std::clamp(1.0 - vein * 20.0, 0.0, 1.0));
        // Lifted as a whole so the black of missiles and messages still stands out.
        return ground(c, floor, near[x], y) * 1.16;
    });
}

// Under water: light falling in shafts from the surface onto a reef.
Image deep_water() {
    const auto reef = scatter(771, {14, 20, 50, 10, 50});
    const Columns far([&](int x) {
        return 360.0 - spikes_at(reef, x, 0.5) + 10.0 * (ring_fbm(772, x, 0.5, 50, 1.0, 3) - 0.5);
    });
    const Columns near([](int x) {
        return 430.0 + 10.0 * wave(x, 2, 0.7) + 6.0 * wave(x, 5, 2.1) +
               6.0 * (ring_fbm(773, x, 0.5, 25, 1.0, 3) - 0.5);
    });
    const auto shafts = scatter(774, {6, 14, 34, 0.5, 1.0});
    const Sparkles motes(775, 120, 20.0, 460.0);
    return render([&](int x, int y) {
        Col c = vertical({rgb(104, 184, 200), rgb(70, 140, 168), rgb(58, 112, 146)}, y, 480.0);
        // The surface: a bright band that ripples.
        const double ripple = 0.6 + 0.4 * wave(x + 14.0 * std::sin(y * 0.3), 16, 0.0);
        c = c + rgb(40, 44, 36) * (std::exp(-y / 12.0) * ripple);
        for (const Spike& s : shafts) {
            const double d = wrapped_dx(x - 0.3 * y, s.x) / s.half_width;
            c = c +
                rgb(22, 28, 24) * (s.length * std::exp(-d * d) * std::max(0.0, 1.0 - y / 440.0));
        }
        c = streaks(c, 776, rgb(8, 12, 12), 200.0, 120.0, x, y);
        c = c + rgb(18, 24, 24) * motes.at(x, y);
        const Col coral = mix(rgb(82, 136, 156), rgb(70, 122, 146), (y - far[x]) / 80.0);
        c = ground(c, mottle(coral, 777, 25, 20.0, 0.08, x, y), far[x], y);
        c = haze(c, rgb(96, 154, 172), 0.35, near[x] - 10.0, 30.0, y);
        const Col sand =
            mix(rgb(98, 134, 130), rgb(84, 118, 120), std::clamp((y - near[x]) / 50.0, 0.0, 1.0));
        return ground(c, mottle(sand, 778, 25, 12.0, 0.08, x, y), near[x], y);
    });
}

// A moonlit night: the darkest backdrop, and still a pale one.
Image night() {
    const Columns far([](int x) {
        const double mesa = std::clamp((ring_fbm(781, x, 0.5, 50, 1.0, 2) - 0.45) * 5.0, 0.0, 1.0);
        return 330.0 - 34.0 * mesa + 6.0 * wave(x, 3, 1.2);
    });
    const auto pines = scatter(782, {90, 3, 6, 6, 16});
    const Columns near([&](int x) {
        return 408.0 + 14.0 * wave(x, 2, 0.1) + 6.0 * wave(x, 6, 1.1) - spikes_at(pines, x, 1.0);
    });
    const Sparkles stars(783, 150, 0.0, 300.0);
    return render([&](int x, int y) {
        Col c = vertical({rgb(74, 82, 130), rgb(106, 110, 156), rgb(138, 136, 174)}, y, 340.0);
        c = glow(c, rgb(40, 40, 46), {610, 100}, 170, 140, x, y);
        c = c + rgb(70, 70, 60) * (stars.at(x, y) * std::clamp(1.0 - y / 300.0, 0.0, 1.0));
        // The moon: a soft pale disc with faint seas.
        const double r = std::hypot(wrapped_dx(x + 0.5, 610.0), y + 0.5 - 100.0);
        const Col moon = mottle(rgb(226, 228, 236), 784, 25, 10.0, 0.10, x, y);
        c = mix(c, moon, std::clamp(26.0 - r, 0.0, 1.0));
        c = streaks(c, 785, rgb(12, 12, 16), 190.0, 60.0, x, y);
        c = range(c, {far, rgb(110, 112, 154), rgb(100, 104, 146), 80.0, 786, 0.05}, x, y);
        c = haze(c, rgb(132, 132, 170), 0.4 * below(y, far[x]), 392.0, 26.0, y);
        return range(c, {near, rgb(92, 96, 134), rgb(84, 88, 124), 60.0, 787, 0.06}, x, y);
    });
}

// The aliens' base under a green sky and a ringed planet: towers, domes and lit windows.
Image alien_base() {
    const auto towers = scatter(791, {12, 8, 22, 50, 170});
    const auto domes = scatter(792, {7, 30, 60, 20, 50});
    const Columns far([&](int x) {
        return 352.0 - std::max(spikes_at(towers, x, 0.0), spikes_at(domes, x, 0.5));
    });
    const auto blocks = scatter(793, {10, 16, 50, 8, 40});
    const Columns near([&](int x) { return 428.0 - spikes_at(blocks, x, 0.0); });
    return render([&](int x, int y) {
        Col c = vertical({rgb(98, 130, 132), rgb(146, 176, 164), rgb(190, 206, 178)}, y, 340.0);
        // The planet: a banded disc and its tilted ring, the ring's far half behind it.
        const double px = x + 0.5 - 250.0, py = y + 0.5 - 120.0;
        const double bands =
            0.5 + 0.5 * std::sin(py * 0.16 + 2.0 * ring_fbm(794, x, y, 50, 20.0, 2));
        const double u = px * 0.97 + py * 0.24, v = -px * 0.24 + py * 0.97;
        const double ring = std::abs(std::hypot(u / 2.5, v * 2.4) - 54.0);
        const double disc = std::clamp(86.0 - std::hypot(px, py), 0.0, 1.0);
        const Col ring_colour = rgb(210, 222, 202);
        const double ring_cover = 0.55 * std::clamp(2.5 - ring, 0.0, 1.0);
        if (v < 0) c = mix(c, ring_colour, ring_cover);
        c = mix(c, mix(rgb(190, 204, 188), rgb(168, 184, 174), bands), 0.6 * disc);
        if (v >= 0) c = mix(c, ring_colour, ring_cover);
        c = streaks(c, 795, rgb(10, 12, 10), 220.0, 80.0, x, y);
        Col wall = mix(rgb(146, 170, 164), rgb(132, 156, 152), (y - 200.0) / 150.0);
        // Windows: a lit cell here and there in an 8 by 10 grid.
        const bool window = y < 372 && x % 8 >= 3 && x % 8 <= 4 && y % 10 >= 3 && y % 10 <= 6 &&
                            ring_fbm(796, x / 8 * 8, y / 10 * 10, 8, 10.0, 1) > 0.62;
        if (window) wall = mix(wall, rgb(214, 232, 168), 0.7);
        c = ground(c, wall, far[x], y);
        c = haze(c, rgb(176, 200, 180), 0.4, 370.0, 30.0, y);
        Col deck =
            mix(rgb(124, 146, 142), rgb(112, 134, 132), std::clamp((y - near[x]) / 50.0, 0.0, 1.0));
        if (x % 40 == 0 || (y - 428) % 14 == 0) deck = deck * 0.92;
        return ground(c, deck, near[x], y);
    });
}

} // namespace

std::vector<NamedImage> make_backdrops() {
    return {
        {"backgrounds/sky", open_sky()},    {"backgrounds/caves", stone_caves()},
        {"backgrounds/canyon", canyon()},   {"backgrounds/dusk", dusk()},
        {"backgrounds/furnace", furnace()}, {"backgrounds/deep", deep_water()},
        {"backgrounds/night", night()},     {"backgrounds/base", alien_base()},
    };
}

} // namespace ag
