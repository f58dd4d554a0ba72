// Splits.
#include "splits.h"

#include "frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Splits {

// Loops because a fast frame may cross several splits. Going from 1990 to 2010 in frame 10 meets
// the mark at 2000 halfway: 9 frames of 25 ms and half of one make 0.2375 s.
void follow(Times& t, int frame, double before, double after, bool completed) {
    while (t.count < capacity && after >= every * (t.count + 1)) {
        double mark = every * (t.count + 1);
        double within =
            after > before ? std::clamp((mark - before) / (after - before), 0.0, 1.0) : 1;
        t.at[t.count++] = seconds(frame - 1) + within * frameSeconds;
    }
    // The first completion counts; later calls leave the time alone.
    if (completed && t.portal < 0) t.portal = seconds(frame);
}

double seconds(int frames) {
    return frames * frameSeconds;
}

namespace {

long long hundredths(double seconds) {
    return std::llround(std::fabs(seconds) * 100);
}

// snprintf returns the length it wanted, or a negative number on failure; the clamp keeps the view
// inside the buffer.
std::string_view written(Text& text, int length) {
    return {text, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1))};
}

} // namespace

std::string_view clock(Text& text, double seconds) {
    long long h = hundredths(seconds);
    return written(text, std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", h / 6000,
                                       h / 100 % 60, h % 100));
}

std::string_view difference(Text& text, double seconds) {
    long long h = hundredths(seconds);
    // Chosen after rounding, so -0.004 gives "0.00" without a sign.
    const char* sign = h == 0 ? "" : seconds < 0 ? "-" : "+";
    return written(text, std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, h / 100, h % 100));
}

} // namespace Splits
