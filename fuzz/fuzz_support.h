// What the fuzz targets share: the game on the headless backend, started once
// from the repository's data, and a scratch folder for inputs that must be files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Loads every module's pictures and opens the silent sound device, working in
// the repository's root; once per process.
void startFuzzedGame();

// The input as text, every byte kept.
inline std::string textOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes the input to a file in a scratch folder of this process and gives its path.
std::string scratchFile(const char* name, const uint8_t* data, size_t size);
