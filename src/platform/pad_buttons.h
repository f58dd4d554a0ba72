// The game pad's buttons and stick as the game names them: what the pad's
// bindings, their names and the backends' pad mappings share.
#pragma once

namespace PadKeys {

// The pad's buttons the game listens to; the last five only when bound to a play key.
enum class Button {
    up,
    down,
    left,
    right,
    south,
    east,
    start,
    west,
    north,
    leftShoulder,
    rightShoulder,
    back
};
constexpr int buttonCount = 12;
// The left stick: x grows to the right, y downwards; both from -32768 to 32767.
enum class Axis { leftX, leftY };

} // namespace PadKeys
