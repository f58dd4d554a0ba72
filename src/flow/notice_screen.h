// A notice: a few lines in the menus' frame over the background, until the
// player presses a key. What the game says on screen when it cannot do what
// it was asked (a replay that cannot be played, say) besides its line on stderr.
#pragma once

#include <span>
#include <string>

namespace NoticeScreen {

// The lines centred in the frame, each wrapped at the frame's width, and
// "Press a key" under them; until a key (or a close request).
void show(std::span<const std::string> lines);

// A text as a notice shows it: characters the font cannot show as '?', and cut
// with "..." beyond the given length.
std::string printable(std::string_view text, size_t longest);

} // namespace NoticeScreen
