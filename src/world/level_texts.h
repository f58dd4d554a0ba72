// The texts of the level loaded, one after another: every message's, whole.
// A message's record holds where its text is, so the world stays a plain copy.
// Made while the level loads, never during play; every thread reads them.
#pragma once

#include <string>
#include <string_view>

namespace LevelTexts {

// Forgets every text: at the start of each level load.
void clear();
// Keeps a copy of a text; gives where it starts.
int add(std::string_view text);
// The text kept at start, length characters; an empty one out of range.
std::string_view at(int start, int length);

// Every text kept, as one, and all of them back: a level played beside the
// one in play (a ghost's, before its first frame) leaves its texts as they were.
const std::string& all();
void restore(const std::string& texts);

} // namespace LevelTexts
