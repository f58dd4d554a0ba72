// The help and options screen, on F1 from every screen and during play: the
// controls as bound now, then the options of its page in the table
// (option_table.h), chosen with Up and Down and changed with Left, Right or
// Enter, each at once (settings.h); the key bindings (a screen of their own);
// an item for each further page the table names, which opens a screen of its
// own listing that page's options; Back. A list longer than its room
// scrolls. Escape or F1 closes a screen. In one-switch play the highlight
// moves on by itself and the switch acts as Enter (platform/one_switch.h).
#pragma once

#include "option_table.h"
#include "world/sprite.h"

#include <span>

namespace OptionsScreen {

// Until it is closed, over the backdrop the screen it opened from has.
void run(const Sprite& backdrop);
// The same over another table of options, as the tests give it one.
void runWith(const Sprite& backdrop, std::span<const Settings::Option> table);

} // namespace OptionsScreen
