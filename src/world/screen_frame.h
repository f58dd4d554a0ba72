// The frame every menu and score screen draws its passes in, and the pass's
// end: each pass is drawn over the last, never on a cleared screen.
#pragma once

#include "platform/keys.h"
#include "sprite.h"

#include <string_view>

// Locks the screen and draws the backdrop blended in at opacity 50, the black
// box and the title centred at its top.
void beginScreenPass(const Sprite& backdrop, std::string_view title);
// Shows the pass, waits 20 ms and gives the next key from the buffer.
KeyText endScreenPass();
