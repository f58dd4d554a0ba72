// Test support: a scratch working directory with its own data folder, small
// pictures made on the spot, and a fresh world on the headless backend.
#pragma once

#include "world/sprite.h"

#include <gtest/gtest.h>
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

// A 24-bit BMP file of the picture, as the game's data files are.
void writeBmpFile(const std::string& path, const Image& picture);

// A picture of one opaque colour.
Sprite solid(int width, int height, uint32_t color = 0xFF808080);

// Every test of the game starts here: a fresh world, the headless clock at 0,
// no keys, silent audio opened, every module's pictures empty.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
