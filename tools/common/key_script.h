// Key scripts: which keys the ship's pilot holds in which frames.
//   # a comment
//   1-40 right up     keys held in frames 1 to 40 (frameCount, from 1)
//   41 space          one frame
// Lines add up; a frame that no line names holds no key.
#pragma once

#include "world/state.h"

#include <string>
#include <vector>

struct KeySpan {
    int from, to;
    unsigned keys; // a bit per key of keyNames
};

// From frame on, until the next change, exactly these keys are held.
struct KeyChange {
    long long frame;
    unsigned keys;
};

struct KeyScript {
    std::vector<KeySpan> spans;     // as the lines give them
    std::vector<KeyChange> changes; // worked out from the spans, by frame
};

// The keys a script can hold: key k of the list is bit k of a frame's keys, so
// that the bits are the game's own HeldKey bits (the game never reads down or left).
constexpr const char* keyNames[] = {"up", "down", "left", "right", "space", "zero"};
constexpr int keyKinds = 6;
constexpr unsigned upBit = HeldKey::up, rightBit = HeldKey::right, spaceBit = HeldKey::space;
static_assert(upBit == 1u << 0 && rightBit == 1u << 3 && spaceBit == 1u << 4 &&
              HeldKey::zero == 1u << 5);

// False with a message naming the line when the text is not a key script.
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);
// The keys held in a frame; the cost grows with the logarithm of the spans only.
unsigned keysAt(const KeyScript& script, int frame);
// The same for a run that asks frame after frame: passed is the number of changes
// up to the frame asked last (0 at first), so that a whole run costs its frames
// plus the script's changes.
unsigned keysAt(const KeyScript& script, int frame, size_t& passed);
// The script as text, one line per run of frames with the same keys.
std::string keyScriptText(const std::vector<unsigned>& keysPerFrame);
