// Sprites.
#include "sprite.h"

#include "platform/bmp.h"

Sprite screenCopy;

void loadSprite(const std::string& fileName, Sprite& sprite) {
    sprite = loadBmp(fileName);
}

void freeSprite(Sprite& sprite) {
    sprite = Sprite{};
}
