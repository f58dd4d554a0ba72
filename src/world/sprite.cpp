// Sprites.
#include "sprite.h"

#include "platform/bmp.h"

void loadSprite(const std::string& fileName, Sprite& sprite) {
    sprite = loadBmp(fileName);
    indexRuns(sprite);
}

void freeSprite(Sprite& sprite) {
    sprite = Sprite{};
}
