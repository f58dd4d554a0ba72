// The help and options screen, on F1 from every screen and during play: the
// controls as bound now, then the options, chosen with Up and Down and changed
// with Left, Right or Enter, each at once (settings.h): the volumes, fullscreen,
// scaling, smoothing, the status readout, the key bindings (a screen of their
// own) and Back. Escape or F1 closes it.
#pragma once

#include "world/sprite.h"

namespace OptionsScreen {

// Until it is closed, over the backdrop the screen it opened from has.
void run(const Sprite& backdrop);

} // namespace OptionsScreen
