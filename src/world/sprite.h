// Sprites: the game's pictures, loaded or generated at start-up and freed at
// shut-down, never during level play. An empty sprite draws nothing and
// measures 0 x 0.
#pragma once

#include "platform/image.h"

#include <string>

using Sprite = Image;

// Loads a BMP picture, as opaque colours, into sprite, its runs of drawn pixels
// indexed; a file that is missing or cannot be read leaves sprite empty.
void loadSprite(const std::string& fileName, Sprite& sprite);
void freeSprite(Sprite& sprite);
