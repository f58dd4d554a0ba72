// Ids nobody can guess: the sessions', the workers'.
#pragma once

#include <string>

namespace RandomIds {

// 32 hexadecimal digits from the system's random source; "" when it fails.
std::string make();

} // namespace RandomIds
