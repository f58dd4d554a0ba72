// SHA-256 (FIPS 180-4): the name of a level's text that replays, packs and
// the board's records share, the same on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256 = std::array<uint8_t, 32>;

Sha256 sha256(std::string_view bytes);
// As 64 lower-case hexadecimal digits.
std::string hexOf(const Sha256& hash);
// Reads 64 hexadecimal digits (either case); false for anything else.
bool sha256FromHex(std::string_view text, Sha256& hash);
