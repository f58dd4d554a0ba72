// The frame every menu and score screen draws its passes in, and the pass's
// end: each pass is drawn over the last, never on a cleared screen.
#pragma once

#include "platform/keys.h"
#include "sprite.h"

#include <string_view>

// Locks the screen and draws the backdrop blended in at opacity 50, the black
// box and the title centred at its top.
void beginScreenPass(const Sprite& backdrop, std::string_view title);
// The same for the game's own screens (help and options, notices): the inside
// of the box is lightened too, so that what the backdrop shows (a level's
// messages) never runs through their text.
void beginPanelPass(const Sprite& backdrop, std::string_view title);
// Shows the pass, waits 20 ms and gives the next key from the buffer. F1 opens
// the help screen over the same backdrop, when one is set, and the pass then
// gives no key; on the help screen itself F1 is given as any key.
KeyText endScreenPass();

// The help screen F1 opens on every screen; set at start-up.
void setHelpScreen(void (*open)(const Sprite& backdrop));
// Opens it over a backdrop, as F1 does (nothing while it is open already).
void openHelpScreen(const Sprite& backdrop);
