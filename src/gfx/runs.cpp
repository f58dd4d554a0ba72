// The runs and bits of a picture's drawn pixels.
#include "runs.h"

#include <algorithm>

void indexRuns(Image& picture) {
    // Short runs cost more to walk through than the pixels they skip.
    constexpr long pixelsPerRun = 16;
    std::vector<PixelRun> runs;
    std::vector<int> starts;
    long opaque = 0;
    for (int y = 0; y < picture.height; y++) {
        // Every row gets a start, even one without runs, whose start then equals the next row's.
        starts.push_back(static_cast<int>(runs.size()));
        const uint32_t* row = picture.row(y);
        for (int x = 0; x < picture.width;) {
            if (isKeyColor(row[x])) {
                x++;
                continue;
            }
            int from = x;
            while (x < picture.width && !isKeyColor(row[x])) x++;
            runs.push_back({from, x});
            opaque += x - from;
        }
    }
    // One more entry than there are rows, so that the last row's end can be looked up like the
    // others'.
    starts.push_back(static_cast<int>(runs.size()));
    // Two runs with 40 pixels between them are kept, as 40 >= 32; three are not, as 40 < 48. A
    // wholly keyed picture is kept with no runs, 0 >= 0.
    bool worth = !picture.empty() && opaque >= pixelsPerRun * static_cast<long>(runs.size());
    picture.runs = worth ? std::move(runs) : std::vector<PixelRun>{};
    picture.runStarts = worth ? std::move(starts) : std::vector<int>{};
}

void indexSolid(Image& picture) {
    const size_t words = static_cast<size_t>(picture.solidWords());
    picture.solid.assign(words * static_cast<size_t>(std::max(picture.height, 0)), 0);
    for (int y = 0; y < picture.height; y++) {
        const uint32_t* row = picture.row(y);
        uint64_t* bits = picture.solid.data() + static_cast<size_t>(y) * words;
        // This compares all 32 bits, while the runs ignore alpha: 0x00FF00FF gets a bit but
        // belongs to no run. Pixel 70 is bit 6 of word 1.
        for (int x = 0; x < picture.width; x++)
            if (row[x] != colorKey) bits[x >> 6] |= uint64_t{1} << (x & 63);
    }
}
