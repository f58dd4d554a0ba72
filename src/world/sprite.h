// Sprites: the game's pictures, loaded or generated at start-up and freed at
// shut-down, never during level play. An empty sprite draws nothing and
// measures 0 x 0.
#pragma once

#include "gfx/image.h"

#include <string>

using Sprite = Image;

// Loads a BMP picture, as opaque colours, into sprite, indexed; a file that is
// missing or cannot be read leaves sprite empty.
void loadSprite(const std::string& fileName, Sprite& sprite);
// Finds what the draws, the contact test and the replays look up in a picture
// loaded or made once: its runs of drawn pixels, its bits of opaque pixels,
// its contact samples and its checksum. A sprite whose pixels change
// afterwards must be indexed again.
void indexSprite(Sprite& sprite);
void freeSprite(Sprite& sprite);
