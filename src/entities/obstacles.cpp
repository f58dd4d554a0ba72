// Obstacles and their picture table.
#include "obstacles.h"

#include "platform/files.h"
#include "world/scene.h"

namespace Obstacles {

ObstaclePicture obstaclePictures[pictureCapacity + 1];
int obstaclePictureCount;

const Sprite& pictureOf(const Obstacle& obstacle) {
    return obstaclePictures[obstacle.picture].sprite;
}

int findPicture(std::string_view name) {
    int found = 0;
    for (int i = 1; i <= obstaclePictureCount; i++)
        if (obstaclePictures[i].name == name) found = i;
    return found;
}

void loadGraphics() {
    std::string list;
    if (readFile("data/gfx/obstacles/list.dat", list, FileKind::list)) loadPictures(list);
}

// Every line of the list is a picture, named as written, nothing trimmed; the
// table takes the first 32. A name that leaves the obstacles' folder loads nothing.
void loadPictures(const std::string& list) {
    forEachLine(list, [](std::string_view line) {
        if (obstaclePictureCount == pictureCapacity) return;
        ObstaclePicture& entry = obstaclePictures[++obstaclePictureCount];
        entry.name = upperCase(line);
        loadSprite(listedFile("data/gfx/obstacles", line, ".bmp"), entry.sprite);
    });
}

void freeGraphics() {
    for (int i = 1; i <= obstaclePictureCount; i++) obstaclePictures[i] = {};
    obstaclePictureCount = 0;
}

void reset() {
    world.obstacles.clear();
}

void spawn(int x, int y, std::string_view name) {
    if (world.obstacles.full()) return;
    int picture = findPicture(name);
    if (picture == 0) return;
    *world.obstacles.spawn() = {picture, no, 0.0, double(x), double(y), no};
}

// Knocked loose, an obstacle falls until it drops below the screen.
void update() {
    for (Obstacle& o : world.obstacles) {
        if (o.falling) {
            o.vy += 0.4;
            o.y += o.vy;
        }
        if (o.y > 479.0 || leftBehind(o.x, pictureOf(o).width)) o.dead = yes;
    }
    world.obstacles.removeFlagged(&Obstacle::dead);
}

void draw() {
    for (const Obstacle& o : world.obstacles)
        drawKeyed(Platform::screen(), pictureOf(o), screenX(o.x), static_cast<float>(o.y));
}

} // namespace Obstacles
