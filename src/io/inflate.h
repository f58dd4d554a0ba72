// DEFLATE (RFC 1951), the packing of a zip archive's entries: unpacked with
// every length, distance and code checked, never past the size the archive gives.
#pragma once

#include <string>
#include <string_view>

// Unpacks a raw DEFLATE stream that must unpack to exactly size bytes. False
// with why for a stream that is corrupt, ends early, or unpacks to more or to
// fewer bytes; out then holds nothing. Never holds more than size bytes.
bool inflate(std::string_view packed, size_t size, std::string& out, std::string& why);

// Packs bytes as one raw DEFLATE stream (fixed codes, matches found by a hash
// of three bytes): what inflate unpacks again, byte for byte.
std::string deflate(std::string_view bytes);
