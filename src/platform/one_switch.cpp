// One-switch play in the menus and screens.
#include "one_switch.h"

#include "key_bindings.h"
#include "platform.h"

namespace OneSwitch {

bool on = false;

Scan Scan::start() {
    forgetPress();
    return {Platform::clockSeconds()};
}

int Scan::next(int highlighted, int count) {
    double now = Platform::clockSeconds();
    if (!on || count <= 0 || now - movedAt < scanSeconds) return highlighted;
    // On the second, however late the pass that sees it; after a long wait
    // (a screen opened over it) from now.
    movedAt = now - movedAt < 2 * scanSeconds ? movedAt + scanSeconds : now;
    return (highlighted + 1) % count;
}

bool pressed() {
    if (!on) return false;
    const KeyBindings::Binding& climb = KeyBindings::inUse().of[KeyBindings::climb];
    int control = KeyBindings::takePress();
    return control != 0 &&
           (control == climb.key || (climb.padButton != KeyBindings::noButton &&
                                     control == KeyBindings::padControl(climb.padButton)));
}

void forgetPress() {
    KeyBindings::takePress();
}

} // namespace OneSwitch
