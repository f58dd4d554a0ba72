// Text from a file or from a stranger, as a message shows it: nothing reaches
// the terminal raw. Control characters, and bytes that are no UTF-8, are written
// \xNN (a NUL too, which would otherwise cut the message before its reason).
#pragma once

#include <string>
#include <string_view>

std::string printable(std::string_view text);
// The same in single quotes, cut after most bytes with "...": one line stays short.
std::string quotedText(std::string_view text, size_t most = 60);
