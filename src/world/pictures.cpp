// The game's pictures.
#include "pictures.h"

#include "gfx/bmp.h"
#include "gfx/shapes.h"
#include "io/files.h"
#include "io/paths.h"
#include "numbers.h"

namespace Pictures {

Sprite sprites[Pic::count];
std::string obstacleNames[obstaclePictureCapacity + 1];
int obstacleCount;

namespace {

// What all the pictures of a data folder or a pack may take together: 32
// million pixels, 128 MB (the game's own take 3.6 million).
constexpr long long allPicturesPixels = 32ll << 20;
long long picturesPixels = 0;

// A picture decoded when shown: its file and the size start-up counted.
struct Waiting {
    std::string path;
    int width = 0, height = 0;
};
Waiting waiting[Pic::count];

// A picture counts towards the whole before anything of it is decoded, by the
// size its headers give; past a bound it is treated as missing, with a line,
// and the game goes on.
bool counted(const std::string& path, std::string_view file, int& width, int& height) {
    if (!bmpSize(file, width, height)) return false;
    long long pixels = static_cast<long long>(width) * height;
    std::string why;
    if (pixels > maxPicturePixels)
        why = "it is " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, more than the " + std::to_string(maxPicturePixels) + " a picture may have";
    else if (pixels > allPicturesPixels - picturesPixels)
        why = "the pictures would take more than the " + std::to_string(allPicturesPixels) +
              " pixels they may in all";
    if (!why.empty()) return reportUnread(path, FileKind::picture, why), false;
    picturesPixels += pixels;
    return true;
}

void loadCounted(const std::string& path, Sprite& sprite) {
    sprite = Sprite{};
    std::string file;
    int width = 0, height = 0;
    if (!readFile(path, file, FileKind::picture) || !counted(path, file, width, height)) return;
    sprite = decodeBmp(file);
    indexSprite(sprite);
}

// Start-up reads only the headers of a picture decoded when shown.
void wait(const std::string& path, Pic::Id id) {
    sprites[id] = Sprite{};
    std::string headers;
    Waiting& w = waiting[id];
    w = Waiting{};
    if (readFileStart(path, headers, bmpHeadersBytes, FileKind::picture) &&
        counted(path, headers, w.width, w.height))
        w.path = path;
}

void loadList(const char* path) {
    std::string list;
    if (readFile(Paths::content(path), list, FileKind::list)) loadObstacleList(list);
}

void take(const PictureEntry& entry) {
    switch (entry.source) {
    case PictureSource::file:
        if (entry.whenShown)
            wait(Paths::content(entry.path), entry.id);
        else
            loadCounted(Paths::content(entry.path), sprites[entry.id]);
        break;
    case PictureSource::list:
        loadList(entry.path);
        break;
    case PictureSource::explosion:
        sprites[entry.id] = makeExplosion();
        break;
    case PictureSource::softExplosion:
        sprites[entry.id] = makeSoftExplosion();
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

// The same disc in muted orange, a little lighter to the rim: no saturated
// red, and little contrast with itself.
Sprite makeSoftExplosion() {
    Sprite fire = makeImage(320, 320);
    fillCircle(fire, 160, 160, 160, 0xFFB07850);
    for (int i = 1; i <= 160; i++) {
        uint32_t lift = static_cast<uint32_t>(i / 8);
        drawCircle(fire, 160, 160, static_cast<float>(i), 0xFFB07850 + lift * 0x010101);
    }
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
    picturesPixels = 0;
    for (const PictureEntry& entry : pictureTable) take(entry);
}

// A file that no longer has the size start-up counted is treated as missing.
void decodeWhenShown(Pic::Id id) {
    Waiting& w = waiting[id];
    if (w.path.empty()) return;
    std::string path = std::move(w.path), file;
    w.path.clear();
    if (!readFile(path, file, FileKind::picture)) return;
    Sprite sprite = decodeBmp(file);
    if (sprite.empty()) return;
    if (sprite.width != w.width || sprite.height != w.height)
        return reportUnread(path, FileKind::picture, "it changed since the game started");
    indexSprite(sprite);
    sprites[id] = std::move(sprite);
}

void freeAll() {
    for (Sprite& s : sprites) freeSprite(s);
    for (Waiting& w : waiting) w = Waiting{};
    for (std::string& name : obstacleNames) name.clear();
    obstacleCount = 0;
}

void loadObstacleList(const std::string& list) {
    forEachLine(list, [](std::string_view line) {
        if (obstacleCount == obstaclePictureCapacity) return;
        obstacleCount++;
        obstacleNames[obstacleCount] = upperCase(line);
        loadCounted(listedFile(Paths::content("data/gfx/obstacles"), line, ".bmp"),
                    sprites[Pic::obstacles + obstacleCount]);
    });
}

} // namespace Pictures
