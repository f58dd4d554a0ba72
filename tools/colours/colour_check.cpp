// The colour check.
#include "colour_check.h"

#include "world/pictures.h"

#include <algorithm>
#include <cmath>

namespace Colours {

namespace {

// Linear light, 0 to 1 per channel, except while meanOf is still summing.
struct Rgb {
    double r, g, b;
};

// Undoes the sRGB curve: 255 gives 1 and 128 about 0.216. Channels up to 10 fall on the straight
// part near black.
double linear(int channel) {
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The inverse of linear. Clamping first keeps the result within 0 to 255, so simulate can shift it
// into its byte without touching the neighbours.
int encoded(double v) {
    v = std::clamp(v, 0.0, 1.0);
    double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255));
}

Rgb linearOf(uint32_t p) {
    return {linear(p >> 16 & 0xFF), linear(p >> 8 & 0xFF), linear(p & 0xFF)};
}

// The simulations' matrices on linear RGB, at full severity.
constexpr double matrices[][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0.152286, 1.052583, -0.204868},
     {0.114503, 0.786281, 0.099216},
     {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968},
     {0.280085, 0.672501, 0.047413},
     {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779},
     {-0.078411, 0.930809, 0.147602},
     {0.004733, 0.691367, 0.303900}},
};

// The vision's enum value picks the matrix, so the two must stay in the same order. Pure red under
// protanopia comes out as about (0.152, 0.115, 0): the third row gives -0.004, which the clamp
// lifts to 0.
Rgb seen(const Rgb& c, Vision v) {
    const auto& m = matrices[static_cast<int>(v)];
    auto row = [&](int i) {
        return std::clamp(m[i][0] * c.r + m[i][1] * c.g + m[i][2] * c.b, 0.0, 1.0);
    };
    return {row(0), row(1), row(2)};
}

struct Lab {
    double l, a, b;
};

// CIELAB under D65.
Lab labOf(const Rgb& c) {
    double x = (0.4124 * c.r + 0.3576 * c.g + 0.1805 * c.b) / 0.95047;
    double y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    double z = (0.0193 * c.r + 0.1192 * c.g + 0.9505 * c.b) / 1.08883;
    // A cube root, with a straight line below about 0.0089 where the root would be too steep.
    // White makes all three ratios about 1, hence l near 100 and a and b near 0.
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double difference(const Lab& p, const Lab& q) {
    return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
}

// The mean of a picture's drawn pixels, in linear light.
Rgb meanOf(const Image& picture) {
    Rgb sum{0, 0, 0};
    long n = 0;
    for (uint32_t p : picture.pixels) {
        // Key-coloured pixels are not drawn, so counting them would pull the mean towards a colour
        // the player never sees. A picture with nothing drawn gives black and avoids dividing by
        // zero.
        if (isKeyColor(p)) continue;
        Rgb c = linearOf(p);
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
        n++;
    }
    return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : sum;
}

// A picture's outline at a common size: which of 32 x 32 cells it mostly fills.
constexpr int grid = 32;
std::vector<bool> outlineOf(const Image& picture) {
    std::vector<bool> cells(grid * grid, false);
    if (picture.empty()) return cells;
    for (int gy = 0; gy < grid; gy++)
        for (int gx = 0; gx < grid; gx++) {
            // The pixel at the cell's centre decides for the whole cell. At width 64, gx 0 reads x
            // 1 and gx 31 reads x 63, so x stays inside the picture; a width below 32 reads some
            // columns more than once.
            int x = (2 * gx + 1) * picture.width / (2 * grid);
            int y = (2 * gy + 1) * picture.height / (2 * grid);
            cells[gy * grid + gx] = !isKeyColor(picture.row(y)[x]);
        }
    return cells;
}

long areaOf(const Image& picture) {
    return std::count_if(picture.pixels.begin(), picture.pixels.end(),
                         [](uint32_t p) { return !isKeyColor(p); });
}

// Outlines that share less than six sevenths of what they cover differ (a
// disc and the square around it share a little less), as do outlines of
// other proportions, one half again as wide for their height as the other.
bool shapesDiffer(const Image& a, const Image& b) {
    // both counts the cells the outlines share and either those that at least one covers. With 600
    // shared of 720, 7 * 600 = 4200 is below 6 * 720 = 4320, so the shapes differ.
    std::vector<bool> p = outlineOf(a), q = outlineOf(b);
    int both = 0, either = 0;
    for (int i = 0; i < grid * grid; i++) both += p[i] && q[i], either += p[i] || q[i];
    double aspectA = double(a.width) / std::max(a.height, 1),
           aspectB = double(b.width) / std::max(b.height, 1);
    // Two pictures with no cell covered do not count as different, whatever their proportions.
    return either > 0 &&
           (7 * both < 6 * either || std::max(aspectA, aspectB) > 1.5 * std::min(aspectA, aspectB));
}

// Each picture's lightness at the outline's cells, from its own mean: maps
// that differ by more than 15 (of lightness 0 to 100) on the cells both
// cover are patterns apart (the beam-up's bright chevrons on dark, a rock's
// even grey).
constexpr double patternDifference = 15;
// cells must be the outline of this same picture; otherwise key-coloured pixels would enter the
// mean.
std::vector<double> lightnessOf(const Image& picture, const std::vector<bool>& cells) {
    std::vector<double> l(grid * grid, 0);
    double sum = 0;
    int n = 0;
    for (int gy = 0; gy < grid; gy++)
        for (int gx = 0; gx < grid; gx++) {
            if (!cells[gy * grid + gx]) continue;
            int x = (2 * gx + 1) * picture.width / (2 * grid);
            int y = (2 * gy + 1) * picture.height / (2 * grid);
            l[gy * grid + gx] = labOf(linearOf(picture.row(y)[x])).l;
            sum += l[gy * grid + gx], n++;
        }
    // Taking the mean away leaves only the pattern, so one picture merely lighter than another by
    // the same amount everywhere does not differ from it. Without covered cells, n is 0 but is
    // never divided by.
    for (int i = 0; i < grid * grid; i++)
        if (cells[i]) l[i] -= sum / n;
    return l;
}

bool patternsDiffer(const Image& a, const Image& b) {
    std::vector<bool> p = outlineOf(a), q = outlineOf(b);
    std::vector<double> lp = lightnessOf(a, p), lq = lightnessOf(b, q);
    double total = 0;
    int both = 0;
    for (int i = 0; i < grid * grid; i++)
        if (p[i] && q[i]) total += std::fabs(lp[i] - lq[i]), both++;
    return both > 0 && total / both > patternDifference;
}

// Pictures one half again as large as the other, by their drawn pixels.
bool sizesDiffer(const Image& a, const Image& b) {
    long p = areaOf(a), q = areaOf(b);
    // Whole numbers keep the limit exact: 300 pixels against 200 is not yet different, 301 is.
    return 2 * std::max(p, q) > 3 * std::min(p, q);
}

// The first cue that holds is the one reported, so the order decides which column of the report a
// pair lands in. Labels count only when both things have one, and are compared by shape alone.
Cue cueFor(const Thing& a, const Thing& b) {
    if (a.label && b.label && shapesDiffer(*a.label, *b.label)) return Cue::labels;
    if (sizesDiffer(*a.picture, *b.picture)) return Cue::size;
    if (shapesDiffer(*a.picture, *b.picture)) return Cue::shape;
    if (patternsDiffer(*a.picture, *b.picture)) return Cue::pattern;
    return Cue::none;
}

} // namespace

const char* visionName(Vision v) {
    // Indexed by the enum's value, so names must follow the order of Vision; cueName depends on
    // Cue in the same way.
    constexpr const char* names[] = {"normal vision", "protanopia", "deuteranopia", "tritanopia"};
    return names[static_cast<int>(v)];
}

const char* cueName(Cue cue) {
    constexpr const char* names[] = {"nothing", "labels", "size", "shape", "pattern"};
    return names[static_cast<int>(cue)];
}

uint32_t simulate(uint32_t color, Vision v) {
    Rgb c = seen(linearOf(color), v);
    return (color & 0xFF000000) | static_cast<uint32_t>(encoded(c.r)) << 16 |
           static_cast<uint32_t>(encoded(c.g)) << 8 | static_cast<uint32_t>(encoded(c.b));
}

Image simulated(const Image& picture, Vision v) {
    Image out = picture;
    // The copy brings these along from the source picture; they are emptied so that the result
    // carries its colours in pixels alone.
    out.runs.clear(), out.runStarts.clear(), out.solid.clear();
    for (uint32_t& p : out.pixels)
        if (!isKeyColor(p)) p = simulate(p, v);
    return out;
}

// Each unordered pair is visited once and counted once, though compared under all four visions.
// Three things of different kinds in one group make 3 pairs and 12 comparisons. A pair can
// therefore appear in close up to four times.
Report check(const std::vector<Thing>& things) {
    Report report;
    report.things = static_cast<int>(things.size());
    std::vector<Rgb> means;
    for (const Thing& t : things) means.push_back(meanOf(*t.picture));
    for (size_t i = 0; i < things.size(); i++)
        for (size_t j = i + 1; j < things.size(); j++) {
            if (things[i].kind == things[j].kind || things[i].group != things[j].group) continue;
            report.pairs++;
            for (Vision v : visions) {
                // The vision is applied to the mean colours, not to each pixel, so the means need
                // computing only once per thing. A difference of exactly closeDifference is not
                // close.
                double d = difference(labOf(seen(means[i], v)), labOf(seen(means[j], v)));
                if (d < closeDifference)
                    report.close.push_back(
                        {things[i].name, things[j].name, v, d, cueFor(things[i], things[j])});
            }
        }
    return report;
}

constexpr int bars = 1, playfield = 2;

std::vector<Thing> gameThings() {
    struct Named {
        Pic::Id id;
        const char* name;
        // Pic::count stands for no label, and becomes a null pointer below.
        Pic::Id label = Pic::count;
        int group = playfield;
    };
    constexpr Named named[] = {
        {Pic::fuelBar, "fuel bar", Pic::fuelLabel, bars},
        {Pic::healthBar, "health bar", Pic::healthLabel, bars},
        {Pic::missileBar, "missile bar", Pic::missileLabel, bars},
        {Pic::gemBar, "gem bar", Pic::gemLabel, bars},
        {Pic::alien, "alien"},
        {Pic::bomb, "bomb"},
        {Pic::explosion, "explosion"},
        {Pic::boss, "boss"},
        {Pic::bubble, "bubble"},
        {Pic::bubbleMaker, "bubble maker"},
        {Pic::flame, "flame"},
        {Pic::energy, "energy"},
        {Pic::gem, "gem"},
        {Pic::health, "health pack"},
        {Pic::missilePack, "missile pack"},
        {Pic::portal, "portal"},
        {Pic::beamup, "beam-up"},
    };
    std::vector<Thing> things;
    int kind = 0;
    for (const Named& n : named) {
        // Pictures that are empty are left out and so are not counted in the report. The things
        // keep pointers to the pictures, not copies, so those must outlive the list.
        if (picture(n.id).empty()) continue;
        const Image* label = n.label == Pic::count ? nullptr : &picture(n.label);
        things.push_back({n.name, &picture(n.id), label, ++kind, n.group});
    }
    // Every obstacle is one kind: touching any of them is the same.
    ++kind;
    for (int k = 1; k <= Pictures::obstacleCount; k++)
        if (!obstaclePicture(k).empty())
            things.push_back({"obstacle " + Pictures::obstacleNames[k], &obstaclePicture(k),
                              nullptr, kind, playfield});
    return things;
}

} // namespace Colours
