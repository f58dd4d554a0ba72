// Obstacles: still pictures, named in the obstacle list, that the ship must not
// touch; an explosion knocks them loose and they fall out of the level.
#pragma once

#include "world/sprite.h"
#include "world/world.h"

#include <string>
#include <string_view>

namespace Obstacles {

constexpr int pictureCapacity = 32;

struct ObstaclePicture {
    Sprite sprite;
    std::string name; // upper case
};

// Entries 1 to obstaclePictureCount.
extern ObstaclePicture obstaclePictures[pictureCapacity + 1];
extern int obstaclePictureCount;

// The picture an obstacle is drawn and tested with.
const Sprite& pictureOf(const Obstacle& obstacle);
// The table entry whose name is exactly name, the last one if several; 0 for none.
int findPicture(std::string_view name);

void loadGraphics();
// The table from the list's text, as loadGraphics reads the list file.
void loadPictures(const std::string& list);
void freeGraphics();
void reset();
void spawn(int x, int y, std::string_view name);
void update();
void draw();

} // namespace Obstacles
