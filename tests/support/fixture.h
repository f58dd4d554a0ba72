// Test support: a scratch working directory with its own data folder, small
// pictures made on the spot, and a fresh world on the headless backend.
#pragma once

#include "support/scratch_dir.h"
#include "world/pictures.h"

#include <gtest/gtest.h>
#include <string>

// A 24-bit BMP file of the picture, as the game's data files are.
void writeBmpFile(const std::string& path, const Image& picture);

// A picture of one opaque colour.
Sprite solid(int width, int height, uint32_t color = 0xFF808080);

// Entry k of the obstacle list, named name (upper case, as the list's reader
// keeps names); the list grows to k entries if it had fewer.
void setObstaclePicture(int k, const std::string& name, Sprite picture);

// The four effects as empty files: the silent device loads the files that are
// there, so each effect gets a handle of its own and a test can tell them apart.
void writeEffectFiles();

// Every test of the game starts here: every module as the program starts it
// (resetAll: a fresh world, no pictures, the plain frame, the settings' defaults,
// the usual paths ...), the headless clock at 0, no keys, and silent audio opened.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
