// Waiting out keys from before a screen opened.
#include "key_release.h"

#include "platform.h"

namespace {

constexpr int watchedKeys[] = {Scan::up, Scan::right, Scan::left, Scan::space};

// Takes at most one key from the buffer, and always asks about every watched
// key, so that a tap seen by the keyboard since the last ask is used up too.
bool busy() {
    bool queued = !Platform::nextKey().empty();
    bool held = false;
    for (int code : watchedKeys) held = Platform::keyHeld(code) || held;
    return queued || held;
}

} // namespace

void waitForKeyRelease() {
    if (!busy()) return;
    for (;;) {
        while (busy()) {
            if (Platform::closeRequested()) return;
            Platform::sleepMs(50);
        }
        Platform::sleepMs(500);
        if (Platform::closeRequested() || Platform::nextKey().empty()) return;
    }
}
