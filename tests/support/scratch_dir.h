// Test support without the game: a scratch working directory and files in it.
#pragma once

#include <string>

// Creates an empty folder under the system's temporary folder and works in it
// until destroyed; the old working directory comes back afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return dir; }

  private:
    std::string dir, previous;
};

// Writes a file relative to the working directory, making its folders.
void writeTextFile(const std::string& path, const std::string& text);
std::string readTextFile(const std::string& path);
