// Flashes over the screen as WCAG 2.3.1 counts them. A flash is a pair of
// opposing transitions of a pixel: a change of relative luminance by a tenth
// or more with the darker side below 0.8 (a general flash), or a change of
// more than 20 in the saturated red value, (R - G - B) x 320 where red makes
// 80 % of the colour (a red flash). A screen flashes too much in a second in
// which more than a quarter of it flashes more than three times. The screen is
// looked at in cells of 16 x 16 pixels, each by its mean colour: a texture
// sliding past (the obstacles' patterns scroll 4 pixels a frame) is no flash,
// while a quarter of the screen is hundreds of cells.
#pragma once

#include "gfx/image.h"

#include <cstdint>
#include <vector>

constexpr int allowedFlashes = 3; // in any one second

struct Flashes {
    int general = 0, red = 0;
    bool tooMany() const { return general > allowedFlashes || red > allowedFlashes; }
    bool operator==(const Flashes&) const = default;
};

class FlashMeter {
  public:
    FlashMeter(int width, int height, int framesPerSecond);
    // The next frame shown, for one frame's time.
    void add(const Image& frame);
    // The most flashes in any one second so far over more than a quarter of the screen.
    Flashes worst() const { return {general.worst, red.worst}; }

  private:
    // A cell's brightness (or redness) since its last transition: the
    // extreme it went to, and which way it went (0 before its first).
    struct Trace {
        float extreme;
        int direction;
    };
    // One kind of flash: each cell's trace and its transitions in the last
    // second, how many cells have each count, and which cells made a
    // transition in each frame of the second (a ring by frame).
    struct Kind {
        float threshold;
        bool darkerBelow; // a change counts only with its darker side below 0.8
        std::vector<Trace> traces = {};
        std::vector<int> counts = {};
        std::vector<int> cellsWith = {};
        std::vector<std::vector<int>> ring = {};
        int worst = 0;

        void forget(int slot);
        void see(int cell, float value, int slot, bool first);
        int flashesOverAQuarter() const;
    };

    int width, height, window;
    int columns, rows;
    int frame = 0;
    std::vector<float> linear;   // of each of the 256 values of a channel
    std::vector<float> cellSums; // red, green and blue of each cell, linear
    Kind general, red;

    void sumCells(const Image& image);
};

// Frames made to prove the meter: three seconds of a pattern at 40 frames a
// second, the flashes the meter must find in it and what it found.
struct MadeFlash {
    const char* what;
    Flashes expected, found;
};
std::vector<MadeFlash> measureMadeFlashes();
