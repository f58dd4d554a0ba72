// Messages: lines of text that drift across the screen at half the ship's
// speed, drawn on top of everything.
#pragma once

#include <string_view>

namespace Messages {

void spawn(int x, int y, std::string_view text);
void update();
void draw();

} // namespace Messages
