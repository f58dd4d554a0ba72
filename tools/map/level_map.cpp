// The level map, drawn with the game's own pictures and drawing routines.
#include "level_map.h"

#include "entities/aliens.h"
#include "entities/background.h"
#include "entities/beamups.h"
#include "entities/bombs.h"
#include "entities/bonuses.h"
#include "entities/bosses.h"
#include "entities/bubble_makers.h"
#include "entities/flames.h"
#include "entities/obstacles.h"
#include "entities/player.h"
#include "entities/portals.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/world.h"

#include <algorithm>
#include <climits>

namespace {

constexpr uint32_t rulerColor = 0xFFFF4040;
constexpr int glyphWidth = 8;

// Every picture a level places, in the order drawAll stacks them. Explosions,
// bubbles, missiles, damage marks and bursts only appear during play.
template <class Visit> void forEachPicture(Visit visit) {
    for (const Beamup& b : world.beamups) visit(Beamups::beamupSprite, b.x, b.y);
    for (const Flame& f : world.flames) visit(Flames::flameSprite, f.x, f.y);
    for (const Portal& p : world.portals) visit(Portals::portalSprite, p.x, p.y);
    for (const BubbleMaker& m : world.bubbleMakers)
        visit(BubbleMakers::bubbleMakerSprite, m.x, m.y);
    for (const Obstacle& o : world.obstacles) visit(Obstacles::pictureOf(o), o.x, o.y);
    for (const Bomb& b : world.bombs) visit(Bombs::bombSprite, b.x, b.y);
    for (const Bonus& b : world.bonuses) visit(Bonuses::pictureOf(b), b.x, b.y);
    for (const Alien& a : world.aliens) visit(Aliens::alienSprite, a.x, a.y);
    for (const Boss& b : world.bosses) visit(Bosses::bossSprite, b.x, b.y);
    visit(Player::sprite, world.player.x, world.player.y);
}

// The world columns the map covers: [left, right).
void measure(long long& left, long long& right) {
    left = 0;
    right = Platform::screenWidth;
    auto cover = [&](double x, int width) {
        left = std::min(left, static_cast<long long>(x));
        right = std::max(right, static_cast<long long>(x) + width);
    };
    forEachPicture([&](const Sprite& s, double x, double) { cover(x, s.width); });
    for (const Message& m : world.messages) cover(m.x, glyphWidth * m.length);
}

void drawBackground(Image& map, int left) {
    const Sprite& tile = Background::backgroundSprite;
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
    Image& picture = map.picture;
    drawBackground(picture, map.left);
    drawRulerLines(picture, map.left);
    forEachPicture([&](const Sprite& s, double x, double y) {
        drawKeyed(picture, s, static_cast<float>(x - map.left), static_cast<float>(y));
    });
    for (const Message& m : world.messages)
        drawText(picture, static_cast<float>(m.x - map.left), static_cast<float>(m.y), m.view(),
                 opaqueBlack);
    fillBox(picture, 0, Platform::screenHeight, static_cast<float>(picture.width - 1),
            Platform::screenHeight + mapStripHeight - 1, opaqueBlack);
    drawRulerDistances(picture, map.left);
    return map;
}
