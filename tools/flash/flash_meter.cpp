// Flashes over the screen.
#include "flash_meter.h"

#include "gfx/shapes.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Of each cell's pixels, every second one of every second row counts.
constexpr int cellSize = 16, pixelStep = 2;
constexpr float generalThreshold = 0.1f, redThreshold = 20, darkLimit = 0.8f;

float linearOf(int channel) {
    double c = channel / 255.0;
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

} // namespace

FlashMeter::FlashMeter(int w, int h, int framesPerSecond)
    : width(w), height(h), window(framesPerSecond), columns((w + cellSize - 1) / cellSize),
      rows((h + cellSize - 1) / cellSize), general{generalThreshold, true}, red{redThreshold,
                                                                                false} {
    linear.resize(256);
    for (int c = 0; c < 256; c++) linear[c] = linearOf(c);
    int cells = columns * rows;
    cellSums.assign(4 * cells, 0);
    for (Kind* k : {&general, &red}) {
        k->traces.assign(cells, {0, 0});
        k->counts.assign(cells, 0);
        k->cellsWith.assign(window + 1, 0);
        k->cellsWith[0] = cells;
        k->ring.assign(window, {});
    }
}

// The transitions of the frame a second back leave the count.
void FlashMeter::Kind::forget(int slot) {
    for (int s : ring[slot]) {
        cellsWith[counts[s]]--;
        cellsWith[--counts[s]]++;
    }
    ring[slot].clear();
}

// A transition is counted when the value has gone back from its last extreme
// by the threshold: a slow rise and a cut are one flash, as two quick ones are.
void FlashMeter::Kind::see(int cell, float value, int slot, bool first) {
    Trace& t = traces[cell];
    if (first) {
        t = {value, 0};
        return;
    }
    if (t.direction != 0 && (value - t.extreme) * static_cast<float>(t.direction) >= 0) {
        t.extreme = value;
        return;
    }
    float change = std::fabs(value - t.extreme);
    bool transition = darkerBelow ? change >= threshold && std::min(value, t.extreme) < darkLimit
                                  : change > threshold;
    if (!transition) return;
    t = {value, value > t.extreme ? 1 : -1};
    cellsWith[this->counts[cell]]--;
    cellsWith[++this->counts[cell]]++;
    ring[slot].push_back(cell);
}

// The most flashes that more than a quarter of the cells each made in the
// last second: a flash is two transitions.
int FlashMeter::Kind::flashesOverAQuarter() const {
    int cells = static_cast<int>(traces.size()), atLeast = 0;
    for (int c = static_cast<int>(cellsWith.size()) - 1; c >= 2; c--) {
        atLeast += cellsWith[c];
        if (c % 2 == 0 && 4 * atLeast > cells) return c / 2;
    }
    return 0;
}

void FlashMeter::sumCells(const Image& image) {
    std::fill(cellSums.begin(), cellSums.end(), 0.0f);
    for (int y = 0; y < height; y += pixelStep) {
        const uint32_t* row = image.row(y);
        float* cellRow = cellSums.data() + 4 * (y / cellSize) * columns;
        for (int x = 0; x < width; x += pixelStep) {
            uint32_t p = row[x];
            float* cell = cellRow + 4 * (x / cellSize);
            cell[0] += linear[p >> 16 & 0xFF];
            cell[1] += linear[p >> 8 & 0xFF];
            cell[2] += linear[p & 0xFF];
            cell[3] += 1;
        }
    }
}

void FlashMeter::add(const Image& image) {
    int slot = frame % window;
    bool first = frame == 0;
    general.forget(slot);
    red.forget(slot);
    sumCells(image);
    for (int cell = 0; cell < columns * rows; cell++) {
        const float* sums = cellSums.data() + 4 * cell;
        float r = sums[0] / sums[3], g = sums[1] / sums[3], b = sums[2] / sums[3];
        general.see(cell, 0.2126f * r + 0.7152f * g + 0.0722f * b, slot, first);
        float sum = r + g + b;
        float redValue = sum > 0 && r >= 0.8f * sum ? std::max(0.0f, (r - g - b) * 320) : 0;
        red.see(cell, redValue, slot, first);
    }
    general.worst = std::max(general.worst, general.flashesOverAQuarter());
    red.worst = std::max(red.worst, red.flashesOverAQuarter());
    frame++;
}

namespace {

constexpr int madeWidth = 800, madeHeight = 480, madeRate = 40;

// Over a box, the rest of the screen a steady grey: two colours in turn,
// each shown for so many frames (0: a rise from black over 80 frames, then
// b), or stripes of the two so wide sliding half a stripe a frame.
struct Pattern {
    uint32_t a, b;
    int framesEach;
    float x1, y1, x2, y2;
    int stripe = 0;
};

uint32_t colorAt(const Pattern& p, int n) {
    if (p.framesEach > 0) return (n / p.framesEach) % 2 ? p.b : p.a;
    return n < 80 ? 0xFF000000 + static_cast<uint32_t>(n * 3) * 0x010101 : p.b;
}

Image madeFrame(const Pattern& p, int n) {
    Image frame = makeImage(madeWidth, madeHeight, 0xFF606060);
    if (p.stripe == 0) {
        fillBox(frame, p.x1, p.y1, p.x2, p.y2, colorAt(p, n));
        return frame;
    }
    for (float x = p.x1 - 2 * p.stripe + static_cast<float>(n * p.stripe / 2 % (2 * p.stripe));
         x <= p.x2; x += 2 * static_cast<float>(p.stripe)) {
        fillBox(frame, std::max(x, p.x1), p.y1, std::min(x + p.stripe - 1, p.x2), p.y2, p.a);
        fillBox(frame, std::max(x + p.stripe, p.x1), p.y1, std::min(x + 2 * p.stripe - 1, p.x2),
                p.y2, p.b);
    }
    return frame;
}

struct MadeCase {
    const char* what;
    Flashes expected;
    Pattern pattern;
};

constexpr float wholeX = 799, wholeY = 479;

// clang-format off
const MadeCase madeCases[] = {
    {"black and white 5 times a second, the whole screen", {5, 0},
     {opaqueBlack, opaqueWhite, 4, 0, 0, wholeX, wholeY}},
    {"the same over a third of the screen", {5, 0},
     {opaqueBlack, opaqueWhite, 4, 0, 0, 399, 319}},
    {"the same over a fifth of the screen", {0, 0},
     {opaqueBlack, opaqueWhite, 4, 0, 0, 319, 239}},
    {"red and black 5 times a second", {5, 5},
     {opaqueBlack, 0xFFFF0000, 4, 0, 0, wholeX, wholeY}},
    {"black and white twice a second", {2, 0},
     {opaqueBlack, opaqueWhite, 10, 0, 0, wholeX, wholeY}},
    {"a dim flicker 10 times a second", {0, 0},
     {0xFF808080, 0xFF888888, 2, 0, 0, wholeX, wholeY}},
    {"light greys 5 times a second, the darker above 0.8", {0, 0},
     {0xFFEBEBEB, opaqueWhite, 4, 0, 0, wholeX, wholeY}},
    {"a rise over two seconds, then a cut to black", {0, 0},
     {opaqueBlack, opaqueBlack, 0, 0, 0, wholeX, wholeY}},
    {"stripes 8 pixels wide sliding 4 a frame, the whole screen", {0, 0},
     {opaqueBlack, opaqueWhite, 1, 0, 0, wholeX, wholeY, 8}},
};
// clang-format on

} // namespace

std::vector<MadeFlash> measureMadeFlashes() {
    std::vector<MadeFlash> all;
    for (const MadeCase& c : madeCases) {
        FlashMeter meter(madeWidth, madeHeight, madeRate);
        for (int n = 0; n < 3 * madeRate; n++) meter.add(madeFrame(c.pattern, n));
        all.push_back({c.what, c.expected, meter.worst()});
    }
    return all;
}
