// Waiting out keys from before a screen opened.
#include "key_release.h"

#include "platform.h"

namespace {

constexpr int watchedKeys[] = {Scan::up, Scan::right, Scan::left, Scan::space};

// Takes at most one key from the buffer, and looks at every watched key as it
// really is: a key left counted as held (its release lost while the window was
// away, a binding changed) never keeps the screen waiting.
bool busy() {
    bool queued = !Platform::nextKey().empty();
    bool held = false;
    for (int code : watchedKeys) held = Platform::keyIsDown(code) || held;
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
