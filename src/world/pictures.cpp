// The game's pictures.
#include "pictures.h"

#include "gfx/shapes.h"
#include "io/files.h"
#include "io/paths.h"
#include "numbers.h"

namespace Pictures {

Sprite sprites[Pic::count];
std::string obstacleNames[obstaclePictureCapacity + 1];
int obstacleCount;

namespace {

void loadList(const char* path) {
    std::string list;
    if (readFile(Paths::content(path), list, FileKind::list)) loadObstacleList(list);
}

void take(const PictureEntry& entry) {
    switch (entry.source) {
    case PictureSource::file:
        loadSprite(Paths::content(entry.path), sprites[entry.id]);
        break;
    case PictureSource::list:
        loadList(entry.path);
        break;
    case PictureSource::explosion:
        sprites[entry.id] = makeExplosion();
        break;
    case PictureSource::bar:
        sprites[entry.id] = makeBar(entry.color);
        break;
    }
}

} // namespace

// A disc shaded by rings from red at the centre to orange at the rim; pixels no
// ring covers keep the red underneath.
Sprite makeExplosion() {
    Sprite fire = makeImage(320, 320);
    fillCircle(fire, 160, 160, 160, 0xFFFF0000);
    for (int i = 1; i <= 160; i++)
        drawCircle(fire, 160, 160, static_cast<float>(i),
                   0xFFFF0000 | static_cast<uint32_t>(i) << 8);
    indexSprite(fire);
    return fire;
}

// A bar hangs from the top of the screen; its top side lies above the picture,
// so the outline leaves it open there.
Sprite makeBar(uint32_t color) {
    Sprite bar = makeImage(10, 480, color);
    drawBox(bar, 0, -1, 9, 479, opaqueBlack);
    indexSprite(bar);
    return bar;
}

void loadAll() {
    for (const PictureEntry& entry : pictureTable) take(entry);
}

void freeAll() {
    for (Sprite& s : sprites) freeSprite(s);
    for (std::string& name : obstacleNames) name.clear();
    obstacleCount = 0;
}

void loadObstacleList(const std::string& list) {
    forEachLine(list, [](std::string_view line) {
        if (obstacleCount == obstaclePictureCapacity) return;
        obstacleCount++;
        obstacleNames[obstacleCount] = upperCase(line);
        loadSprite(Paths::listedContent("data/gfx/obstacles", line, ".bmp"),
                   sprites[Pic::obstacles + obstacleCount]);
    });
}

} // namespace Pictures
