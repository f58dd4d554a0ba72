// The frame's keys as the player's choices make them: in one-switch play the
// switch is Climb and the ship fires on its own every so many frames; with
// climbing toggled a press of Climb starts the climb and the next press ends
// it. What comes out are the same HeldKey bits the keyboard gives, so the
// rules and the replays see nothing else.
#pragma once

namespace PlayKeys {

struct Choices {
    bool oneSwitch = false;
    int fireEvery = 16; // frames, a multiple of 4 (the ship fires in every fourth)
    bool climbToggles = false;
};

// What toggled climbing remembers from frame to frame of a level.
struct Memory {
    bool climbing = false;
    bool climbHeld = false; // in the frame before
};

// The choices in force now (the settings).
Choices chosen();

// The keys of frame (from 1), from the keys held now (HeldKey bits).
unsigned frameKeys(unsigned held, int frame, const Choices& choices, Memory& memory);
// One-switch play with the switch held down for climbing, for the tools that
// play a key script of the switch alone.
unsigned oneSwitchKeys(unsigned held, int frame, int fireEvery);

} // namespace PlayKeys
