// The editor's boxes over its screen: a list to choose one of, and a text to
// type, each answering the keys, the pad and the mouse alike. While one is
// open the editor goes on under it: drawn, and its proof searching.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Dialogs {

// Draws the screen under a box and does what goes on meanwhile; the screen is
// locked for it.
using Under = std::function<void()>;

// The item chosen, or -1 when the box is left (Escape, the pad's B, a click
// beside it). Up and Down, Page Up and Page Down, Home and End, the wheel and
// the pointer move; Enter, Space, the pad's A and a click choose.
int choose(const Under& under, const std::string& title, const std::vector<std::string>& items,
           int highlighted = 0, const std::string& foot = "Enter chooses, Escape leaves");

// A text typed on the keyboard, or on the box's own keys with the arrows (or
// the pad, or the pointer) and Space (the pad's A, a click); Enter or OK keeps
// it, Escape or Cancel leaves it as it was. Digits only for a number.
bool enterText(const Under& under, const std::string& title, std::string& text, bool digitsOnly,
               size_t longest);

} // namespace Dialogs
