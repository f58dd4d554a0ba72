// Sprites.
#include "sprite.h"

#include "checksum.h"
#include "collide.h"
#include "gfx/bmp.h"
#include "gfx/runs.h"

void loadSprite(const std::string& fileName, Sprite& sprite) {
    sprite = loadBmp(fileName);
    indexSprite(sprite);
}

void indexSprite(Sprite& sprite) {
    indexRuns(sprite);
    indexSolid(sprite);
    // Comes after indexSolid: samplePointsOf reads the opaque bits when there are any, and bits of
    // earlier pixels would give wrong samples.
    sprite.index = {true, samplePointsOf(sprite), pixelsChecksum(sprite)};
}

void freeSprite(Sprite& sprite) {
    sprite = Sprite{};
}
