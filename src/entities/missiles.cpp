// Missiles.
#include "missiles.h"

#include "bursts.h"
#include "damage_marks.h"
#include "gfx/shapes.h"
#include "world/box_grid.h"
#include "world/scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Missiles {

namespace {

// The missile ends with a burst at its point.
void burst(Missile& m) {
    m.dead = yes;
    Bursts::spawn(nearest(m.x), nearest(m.y));
}

// What a missile can hit: the kinds of targetKinds that do not let it pass, by
// their place in the table, and the ship.
template <class Kind> constexpr bool shot(const Kind& kind) {
    return kind.missile.end != MissileEnd::passes;
}

constexpr uint8_t shipKind = targetKindCount;

struct Target {
    uint8_t kind;
    int index; // in its pool
    Placed place;
    // Rounding moves each side by half a pixel at most, so a point outside the
    // rectangle (left, top)-(right, bottom), a pixel clear of the picture's, can
    // be passed without the exact test.
    double left, top, right, bottom;
    // The picture's bits of opaque pixels (nullptr when it has none) and their
    // words per row; its size as unsigned, so one comparison tests both sides.
    const uint64_t* bits;
    int64_t words;
    uint64_t width, height;
};

constexpr int targetCapacity = capacityOfKinds([](const auto& kind) { return shot(kind); }) + 1;

// Every target of this update, and the grid of their rectangles around the
// screen: scratch space of the thread's world, as the world is the thread's.
thread_local constinit Target targets[targetCapacity]{};
thread_local constinit BoxGrid<targetCapacity> grid{};

// Where a picture without pixels points its bits: nothing there is opaque.
constexpr uint64_t noBits = 0;

Target target(uint8_t kind, int index, const Sprite& picture, double x, double y) {
    const uint64_t* bits = picture.solid.empty() ? nullptr : picture.solid.data();
    if (picture.empty()) bits = &noBits;
    return {kind,
            index,
            placed(picture, x, y),
            x - 1,
            y - 1,
            x + picture.width,
            y + picture.height,
            bits,
            picture.solidWords(),
            static_cast<uint64_t>(std::max(picture.width, 0)),
            static_cast<uint64_t>(std::max(picture.height, 0))};
}

// Calls visit(kind, index, picture, x, y) for every target of the world, in
// the order they are tested: kind by kind as targetKinds lists them, each in
// pool order, and the ship last.
template <class Visit> void forEachTarget(Visit visit) {
    forEachTargetKind([&](uint8_t k, const auto& kind) {
        if (!shot(kind)) return;
        const auto& pool = world.*kind.pool;
        for (int i = 0; i < pool.count; i++)
            visit(k, i, targetPicture(kind, pool[i]), pool[i].x, pool[i].y);
    });
    visit(shipKind, 0, picture(Pic::player), world.player.x, world.player.y);
}

// Where the missiles on the grid are tested once they have moved, the box
// around all their points: only a target whose rectangle meets it can be hit.
struct Box {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

    // A side unknown as NaN rules nothing out.
    bool meets(double x1, double y1, double x2, double y2) const {
        return !(x1 > right || x2 < left || y1 > bottom || y2 < top);
    }
};

Box missilesBox() {
    Box box;
    for (const Missile& m : world.missiles) {
        double x = m.x + m.vx; // as the update moves it
        if (!grid.holds(x, m.y)) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, m.y);
        box.bottom = std::max(box.bottom, m.y);
    }
    return box;
}

// Nothing a missile hits moves while the missiles fly, so the list holds for
// the whole update. Only targets that may hold a missile on the grid are
// listed: a missile outside it (there is none in play) looks at every target
// of the world.
void listTargets() {
    grid.clear(world.game.cameraX - 256, -64);
    const Box box = missilesBox();
    forEachTarget([&](uint8_t kind, int index, const Sprite& picture, double x, double y) {
        if (!box.meets(x - 1, y - 1, x + picture.width, y + picture.height)) return;
        const Target& t = targets[grid.count] = target(kind, index, picture, x, y);
        grid.add(t.left, t.top, t.right, t.bottom);
    });
    // Listing them cell by cell costs about as much as four looks a cell: it
    // pays only when many missiles look among many targets.
    if (long{world.missiles.count} * grid.count >= 4L * grid.cellCount) grid.finish();
}

// Whether the missile's point, at (px, py) on the pixel grid, lies on the target.
// From the picture's bits, the exact test alone and without branches (a word is
// read even for a point off the picture): most candidates fail one side or
// another, and which one cannot be guessed. Without them, the rectangle first.
// (A side unknown as NaN fails no test.)
bool under(const Missile& m, int px, int py, const Target& t) {
    if (!t.bits) {
        bool inside = !(m.x < t.left) & !(m.y < t.top) & !(m.x > t.right) & !(m.y > t.bottom);
        return inside && pointOnPicture(*t.place.picture, t.place.x, t.place.y, px, py);
    }
    int64_t x = int64_t{px} - t.place.x, y = int64_t{py} - t.place.y;
    bool on = (static_cast<uint64_t>(x) < t.width) & (static_cast<uint64_t>(y) < t.height);
    uint64_t word = t.bits[on ? y * t.words + (x >> 6) : 0];
    return on & static_cast<bool>(word >> (x & 63) & 1);
}

template <class Kind> void hit(Missile& m, const Kind& kind, int index) {
    auto& record = (world.*kind.pool)[index];
    const MissileHit effect = kind.missile;
    if (effect.change == Change::set) record.*effect.field = yes;
    if (effect.change == Change::lessOne)
        record.*effect.field = saturatingAdd(record.*effect.field, -1);
    if (effect.end == MissileEnd::bursts) return burst(m);
    m.dead = yes;
    DamageMarks::spawn(nearest(m.x), nearest(m.y - half(picture(Pic::damageMark).height)));
}

template <size_t K> void hitKind(Missile& m, int index) {
    hit(m, std::get<K>(targetKinds), index);
}

void hitShip(Missile& m, int) {
    world.player.hitFlag = yes;
    m.dead = yes;
}

// What a hit does, by the target's kind: the kinds in the table's order, then the ship.
template <size_t... K> constexpr auto hitTable(std::index_sequence<K...>) {
    return std::array<void (*)(Missile&, int), sizeof...(K) + 1>{hitKind<K>..., hitShip};
}
constexpr auto hits = hitTable(std::make_index_sequence<targetKindCount>{});

void hit(Missile& m, const Target& t) {
    hits[t.kind](m, t.index);
}

// A missile hits every target under its point, each with its full effect; a hit
// does not stop the tests. The targets are tested kind by kind in the order of
// the list above, each kind in pool order.
void hitTargets(Missile& m) {
    int px = nearest(m.x), py = nearest(m.y);
    if (!grid.holds(m.x, m.y)) {
        forEachTarget([&](uint8_t kind, int index, const Sprite& picture, double x, double y) {
            Target t = target(kind, index, picture, x, y);
            if (under(m, px, py, t)) hit(m, t);
        });
        return;
    }
    grid.forEachCandidate(m.x, m.y, [&](int n) {
        if (under(m, px, py, targets[n])) hit(m, targets[n]);
    });
}

} // namespace

void spawn(int x, int y, double speed) {
    if (speed == 0.0) return;
    if (Missile* m = world.missiles.spawn()) *m = {speed, double(x), double(y), no};
}

void update() {
    if (world.missiles.count == 0) return;
    listTargets();
    for (int i = 0, n = world.missiles.count; i < n; i++) {
        Missile& m = world.missiles[i];
        m.x += m.vx;
        hitTargets(m);
        double onScreen = m.x - world.game.cameraX;
        if (onScreen < 0 || onScreen > 799) m.dead = yes;
    }
    world.missiles.removeFlagged(&Missile::dead);
}

void draw() {
    for (const Missile& m : world.missiles) {
        double x = m.x - world.game.cameraX;
        drawLine(Platform::screen(), static_cast<float>(x), static_cast<float>(m.y),
                 static_cast<float>(x - m.vx), static_cast<float>(m.y), opaqueBlack);
    }
}

} // namespace Missiles
