// The level map, drawn with the game's own pictures and drawing routines.
#include "level_map.h"

#include "entities/background.h"
#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "level/directives.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/world.h"

#include <algorithm>
#include <climits>

namespace {

constexpr uint32_t rulerColor = 0xFFFF4040;

// Everything a level places, in the order drawAll stacks it: the pictures of
// the directives' entities, then the ship, then the messages' texts on top.
// Explosions, bubbles, missiles, damage marks and bursts only appear during play.
template <class Visit> void forEachPlaced(Visit visit) {
    for (const Directive& d : allDirectives())
        for (int i = 0; i < d.pool().count; i++)
            if (PlacedEntity e = d.entity(i); e.picture) visit(e);
    visit(PlacedEntity{world.player.x, world.player.y, &picture(Pic::player), {}});
    for (const Directive& d : allDirectives())
        for (int i = 0; i < d.pool().count; i++)
            if (PlacedEntity e = d.entity(i); !e.picture) visit(e);
}

// The world columns the map covers: [left, right).
void measure(long long& left, long long& right) {
    left = 0;
    right = Platform::screenWidth;
    forEachPlaced([&](const PlacedEntity& e) {
        left = std::min(left, static_cast<long long>(e.x));
        right = std::max(right, static_cast<long long>(e.x) + e.width());
    });
}

void drawBackground(Image& map, int left) {
    Background::decodeLevelPicture();
    const Sprite& tile = Background::levelPicture();
    if (tile.empty()) return;
    // Tiles stand at whole multiples of their width in the world.
    long long first = left / tile.width - (left % tile.width < 0 ? 1 : 0);
    for (long long x = first * tile.width - left; x < map.width; x += tile.width)
        drawKeyed(map, tile, static_cast<float>(x), 0);
}

// The ruler's lines lie under the entities; its distances are in the strip below.
template <class Mark> void forEachMark(const Image& map, int left, Mark mark) {
    long long first = (left / mapRulerStep) * mapRulerStep;
    if (first < left) first += mapRulerStep;
    for (long long d = first; d < static_cast<long long>(left) + map.width; d += mapRulerStep)
        mark(static_cast<float>(d - left), static_cast<int>(d));
}

void drawRulerLines(Image& map, int left) {
    forEachMark(map, left, [&](float x, int) {
        drawLine(map, x, 0, x, Platform::screenHeight - 1, rulerColor);
    });
}

void drawRulerDistances(Image& map, int left) {
    forEachMark(map, left, [&](float x, int distance) {
        drawLine(map, x, Platform::screenHeight, x, Platform::screenHeight + mapStripHeight - 1,
                 rulerColor);
        drawText(map, x + 2, Platform::screenHeight + 2, decimal(distance), rulerColor);
    });
}

} // namespace

LevelMap drawLevelMap() {
    long long left = 0, right = 0;
    measure(left, right);
    LevelMap map{{}, static_cast<int>(left)};
    if (right - left > mapMaxWidth || left < INT_MIN / 2) return map;
    map.picture = makeImage(static_cast<int>(right - left), Platform::screenHeight + mapStripHeight,
                            opaqueBlack);
    Image& image = map.picture;
    drawBackground(image, map.left);
    drawRulerLines(image, map.left);
    forEachPlaced([&](const PlacedEntity& e) {
        float x = static_cast<float>(e.x - map.left), y = static_cast<float>(e.y);
        if (e.picture)
            drawKeyed(image, *e.picture, x, y);
        else
            drawText(image, x, y, e.text, opaqueBlack);
    });
    fillBox(image, 0, Platform::screenHeight, static_cast<float>(image.width - 1),
            Platform::screenHeight + mapStripHeight - 1, opaqueBlack);
    drawRulerDistances(image, map.left);
    return map;
}
