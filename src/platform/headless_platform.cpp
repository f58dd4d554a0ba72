// The headless backend: the same framebuffer without a window, keys from a
// script, and a virtual clock that sleeps advance at once.
#include "headless.h"
#include "key_queue.h"
#include "platform.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs the platform on a virtual clock, with input that is either set directly or scripted by
// time. The Headless functions fill the script and move the clock; the Platform functions read the
// result. Scripted keys pass into the buffer when their time comes, and nextKey takes them from
// there, while scripted holds are compared with the clock at each query. Everything shares one
// state, which reset returns to its start except for the screen's pixels.
struct TimedKey {
    double at;
    KeyText key;
};

struct TimedHold {
    double from, to;
    int scanCode;
};

constexpr int scriptCapacity = 4096;
// A run that nobody ends: the window closes after a virtual day.
constexpr double lastDay = 24 * 3600.0;

struct State {
    Image screen = makeImage(Platform::screenWidth, Platform::screenHeight, opaqueBlack);
    bool held[Scan::count] = {};
    KeyQueue buffer;
    TimedKey keys[scriptCapacity];
    int keyCount = 0, nextScripted = 0;
    TimedHold holds[scriptCapacity];
    int holdCount = 0;
    // closeAt is a time on the virtual clock, in seconds like clock and perReading.
    double clock = 0, perReading = 0, closeAt = lastDay;
    long presents = 0;
};

State& state() {
    static State s;
    return s;
}

// Delivers every scripted key whose time has come.
void deliver() {
    State& s = state();
    while (s.nextScripted < s.keyCount && s.keys[s.nextScripted].at <= s.clock)
        s.buffer.push(s.keys[s.nextScripted++].key);
}

bool scriptedHold(int scanCode) {
    State& s = state();
    for (int i = 0; i < s.holdCount; i++) {
        const TimedHold& h = s.holds[i];
        // The end is exclusive: a hold from 1 to 2 counts at 1 but no longer at 2.
        if (h.scanCode == scanCode && h.from <= s.clock && s.clock < h.to) return true;
    }
    return false;
}

} // namespace

namespace Platform {

bool openWindow() {
    return true;
}
void closeWindow() {}
Image& screen() {
    return state().screen;
}
void lockScreen() {}
void unlockScreen() {
    state().presents++;
}

bool keyHeld(int scanCode) {
    // Checked first because scanCode indexes the held array.
    if (scanCode < 0 || scanCode >= Scan::count) return false;
    return state().held[scanCode] || scriptedHold(scanCode);
}

KeyText nextKey() {
    // Needed here because clockSeconds moves the clock without delivering the keys that fall due.
    deliver();
    return state().buffer.pop();
}

bool closeRequested() {
    return state().clock >= state().closeAt;
}

double clockSeconds() {
    State& s = state();
    // The step comes before the reading: from 0 with perReading 0.5, the first two calls give 0.5
    // and 1.0. With 0, only advance moves the clock.
    s.clock += s.perReading;
    return s.clock;
}

void sleepMs(int ms) {
    if (ms > 0) Headless::advance(ms / 1000.0);
}

} // namespace Platform

namespace Headless {

void reset() {
    State& s = state();
    std::fill(std::begin(s.held), std::end(s.held), false);
    s.buffer.clear();
    // Zero counts are enough to drop the script, as entries beyond them are not read.
    s.keyCount = s.nextScripted = s.holdCount = 0;
    s.clock = s.perReading = 0;
    s.closeAt = lastDay;
    s.presents = 0;
}

void setHeld(int scanCode, bool held) {
    if (scanCode >= 0 && scanCode < Scan::count) state().held[scanCode] = held;
}

// Scripted holds are untouched, so keyHeld can still give true afterwards.
void releaseAll() {
    std::fill(std::begin(state().held), std::end(state().held), false);
}

void pushKey(KeyText key) {
    state().buffer.push(key);
}

void pushKeyAt(double seconds, KeyText key) {
    State& s = state();
    // Delivered keys count as well, so at most 4096 fit between two resets; later ones are
    // dropped.
    if (s.keyCount == scriptCapacity) return;
    // Kept in time order so that delivery only ever looks at the next one.
    int i = s.keyCount++;
    // With keys waiting at 1 and 3, a new one at 2 moves 3 up and takes its slot. Equal times keep
    // the order of pushing, and keys already delivered are not moved.
    while (i > s.nextScripted && s.keys[i - 1].at > seconds) {
        s.keys[i] = s.keys[i - 1];
        i--;
    }
    s.keys[i] = {seconds, key};
}

void holdKeyBetween(double fromSeconds, double toSeconds, int scanCode) {
    State& s = state();
    if (s.holdCount < scriptCapacity) s.holds[s.holdCount++] = {fromSeconds, toSeconds, scanCode};
}

// Unlike clockSeconds, reading the time here does not move it.
double now() {
    return state().clock;
}

void advance(double seconds) {
    state().clock += seconds;
    deliver();
}

void setTimePerReading(double seconds) {
    state().perReading = seconds;
}
void requestClose() {
    // The minimum keeps a close time that has already passed; otherwise the close takes effect at
    // the current time.
    state().closeAt = std::min(state().closeAt, state().clock);
}
void requestCloseAt(double seconds) {
    // Replaces the earlier time outright, so a later one can also postpone a close.
    state().closeAt = seconds;
}
long presentCount() {
    return state().presents;
}

} // namespace Headless
