// What the entity modules share: the world and its pictures, world positions
// on the screen, the contact test on double positions, and the usual pool draw
// and off-screen test.
#pragma once

#include "collide.h"
#include "gfx/blits.h"
#include "numbers.h"
#include "pictures.h"
#include "platform/platform.h"
#include "world.h"

#include <cmath>

// The screen x of a world x; the drawing layer takes it as a float.
inline float screenX(double worldX) {
    return static_cast<float>(worldX - world.game.cameraX);
}

// Rounding moves a position by half a pixel at most, so pictures whose rectangles
// lie more than a pixel apart cannot touch: most pairs of a frame end here, before
// any rounding. Positions that rounding would saturate go to the full test.
inline bool clearlyApart(const Sprite& a, double ax, double ay, const Sprite& b, double bx,
                         double by) {
    constexpr double range = 1e9;
    if (!(std::fabs(ax) < range && std::fabs(ay) < range && std::fabs(bx) < range &&
          std::fabs(by) < range))
        return false;
    return bx >= ax + a.width + 1 || ax >= bx + b.width + 1 || by >= ay + a.height + 1 ||
           ay >= by + b.height + 1;
}

// A picture at its place on the pixel grid: its position rounded to the nearest
// pixel, once for many contact tests while it stays put.
struct Placed {
    const Sprite* picture;
    int x, y;
};

inline Placed placed(const Sprite& picture, double x, double y) {
    return {&picture, nearest(x), nearest(y)};
}

inline bool touching(const Placed& a, const Placed& b) {
    return rectanglesOverlap(*a.picture, a.x, a.y, *b.picture, b.x, b.y) &&
           pixelCollide(*a.picture, a.x, a.y, b.picture, b.x, b.y) != 0;
}

// Whether picture a at (ax, ay) touches picture b at (bx, by), positions rounded
// to the nearest pixel first.
inline bool touching(const Sprite& a, double ax, double ay, const Sprite& b, double bx, double by) {
    if (clearlyApart(a, ax, ay, b, bx, by)) return false;
    return touching(placed(a, ax, ay), placed(b, bx, by));
}

// Many contact tests of one picture at one place, as the ship's against a
// level's obstacles and bonuses: what lies clearly to its right, as most of a
// level does, is passed on its x alone. Positions this small cannot meet by
// rounding, so every answer is touching's.
struct ContactsWith {
    const Sprite& picture;
    double x, y;
    double clearRight; // from here on, apart

    ContactsWith(const Sprite& p, double px, double py)
        : picture(p), x(px), y(py), clearRight(std::fabs(px) < 1e9 ? px + p.width + 1 : INFINITY) {}

    bool touches(const Sprite& other, double ox, double oy) const {
        return !(ox >= clearRight && ox < 1e9) && touching(picture, x, y, other, ox, oy);
    }
};

// The picture of a record of a kind missiles and explosions hit: the kind's one
// picture, or the record's own entry of the obstacle list.
template <class Kind, class R> const Sprite& targetPicture(const Kind& kind, const R& r) {
    return kind.listEntry ? obstaclePicture(r.*kind.listEntry) : picture(kind.picture);
}

// Whether a key is held in this frame (HeldKey bits).
inline bool held(unsigned key) {
    return (world.game.heldKeys & key) != 0;
}

// Whether the level is played with this assist (Assist bits).
inline bool assisted(unsigned assist) {
    return (world.game.assists & assist) != 0;
}

// Whether something width pixels wide at x has gone past the screen's left edge.
inline bool leftBehind(double x, int width) {
    return x + width - 1 < world.game.cameraX;
}

// The same for a picture found only when needed: no picture is less than 0
// pixels wide, so what lies right of the camera's x (a pixel more, against
// rounding) is not behind, whatever its picture.
template <class Width> bool leftBehindBy(double x, Width width) {
    return !(x >= world.game.cameraX + 2 && std::fabs(x) < 1e9) && leftBehind(x, width());
}

// Marks every entity of a pool that has gone past the screen's left edge and
// removes them all.
template <class Entities, class Flag> void dropLeftBehind(Entities& pool, int width, Flag flag) {
    for (auto& e : pool)
        if (leftBehind(e.x, width)) e.*flag = yes;
    pool.removeFlagged(flag);
}

// Keeps something height pixels high inside the playfield, turning its vertical
// speed round at the top and the bottom.
inline void bounceOffEdges(double& y, double& vy, int height) {
    if (y < 0) {
        y = 0;
        vy = -vy;
    }
    if (y + height > 480) {
        y = 480 - height;
        vy = -vy;
    }
}

// Draws every entity of a pool with the one picture of its module, colour-keyed.
template <class Entities> void drawAllKeyed(const Entities& pool, const Sprite& picture) {
    for (const auto& e : pool)
        drawKeyed(Platform::screen(), picture, screenX(e.x), static_cast<float>(e.y));
}
