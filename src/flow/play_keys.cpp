// The frame's keys as the player's choices make them.
#include "play_keys.h"

#include "settings.h"
#include "world/state.h"

namespace PlayKeys {

Choices chosen() {
    const Settings::Values& v = Settings::values();
    return {v.oneSwitch, v.autoFire, v.climbToggles};
}

unsigned frameKeys(unsigned held, int frame, const Choices& choices, Memory& memory) {
    bool climbHeld = held & HeldKey::up;
    if (choices.climbToggles) {
        // Only the frame in which Up goes from released to held flips the climb, so holding it
        // longer changes nothing.
        if (climbHeld && !memory.climbHeld) memory.climbing = !memory.climbing;
        held = memory.climbing ? held | HeldKey::up : held & ~HeldKey::up;
    }
    memory.climbHeld = climbHeld;
    // With fireEvery 16, Space is added in frames 16, 32 and so on; testing for zero first keeps
    // the modulo from dividing by it.
    if (choices.oneSwitch && choices.fireEvery > 0 && frame % choices.fireEvery == 0)
        held |= HeldKey::space;
    return held;
}

unsigned oneSwitchKeys(unsigned held, int frame, int fireEvery) {
    Memory memory;
    return frameKeys(held, frame, {true, fireEvery, false}, memory);
}

} // namespace PlayKeys
