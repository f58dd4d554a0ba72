// The world: what each kind of thing in a level is (its picture, its record,
// its pool, what missiles and explosions do to it) and the level-play state of
// all of them in one plain record, so that a snapshot of the game is a copy
// and two games can be compared. The pictures themselves are not part of the
// record: they are loaded once.
#pragma once

#include "level_texts.h"
#include "pool.h"
#include "random.h"
#include "state.h"

#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

// ---- Pictures ----------------------------------------------------------------

constexpr int obstaclePictureCapacity = 32;

// Every picture of the game. The obstacle list's pictures follow `obstacles`
// as entries 1 to 32 in the list's order.
namespace Pic {
enum Id {
    alien,
    background,
    beamup,
    bomb,
    explosion,
    energy, // the bonus types 1 to 4 in order
    gem,
    health,
    missilePack,
    boss,
    bubble,
    bubbleMaker,
    damageMark,
    flame,
    obstacles,
    player = obstacles + obstaclePictureCapacity + 1,
    fuelBar,
    missileBar,
    healthBar,
    gemBar,
    portal,
    // Seen, never touched: the title, the levels' own backgrounds and the bars' labels.
    title,
    skyBackground,
    cavesBackground,
    canyonBackground,
    duskBackground,
    furnaceBackground,
    deepBackground,
    nightBackground,
    baseBackground,
    fuelLabel,
    healthLabel,
    missileLabel,
    gemLabel,
    softExplosion, // the fire ball as drawn with reduced flashing
    count
};
} // namespace Pic

// How start-up gets a picture: from a BMP file, every picture of a list file,
// or drawn by the game itself.
enum class PictureSource { file, list, explosion, softExplosion, bar };

struct PictureEntry {
    Pic::Id id;
    const char* name;
    PictureSource source;
    const char* path;   // file and list only
    uint32_t color = 0; // bars only
    // Whether its size or pixels take part in play (contacts, placements); a
    // replay holds a hash of each such picture, as a changed one changes results.
    bool inPlay = true;
    // Whether start-up only checks its file and counts it, leaving it to be
    // decoded when a level that shows it is loaded (the levels' own
    // backgrounds: most programs never show one).
    bool whenShown = false;
};

// Every picture, in the order start-up loads or makes them.
inline constexpr PictureEntry pictureTable[] = {
    {Pic::alien, "alien", PictureSource::file, "data/gfx/misc/alien.bmp"},
    {Pic::background, "background", PictureSource::file, "data/gfx/misc/background.bmp", 0, false},
    {Pic::beamup, "beam-up", PictureSource::file, "data/gfx/misc/beamup.bmp"},
    {Pic::bomb, "bomb", PictureSource::file, "data/gfx/misc/bomb.bmp"},
    {Pic::explosion, "explosion", PictureSource::explosion, nullptr},
    {Pic::energy, "energy", PictureSource::file, "data/gfx/bonus/energy.bmp"},
    {Pic::gem, "gem", PictureSource::file, "data/gfx/bonus/gem.bmp"},
    {Pic::health, "health", PictureSource::file, "data/gfx/bonus/health.bmp"},
    {Pic::missilePack, "missile pack", PictureSource::file, "data/gfx/bonus/missile.bmp"},
    {Pic::boss, "boss", PictureSource::file, "data/gfx/misc/boss.bmp"},
    {Pic::bubble, "bubble", PictureSource::file, "data/gfx/misc/bubble.bmp"},
    {Pic::bubbleMaker, "bubble maker", PictureSource::file, "data/gfx/misc/bubblemaker.bmp"},
    {Pic::damageMark, "damage mark", PictureSource::file, "data/gfx/misc/damage.bmp"},
    {Pic::flame, "flame", PictureSource::file, "data/gfx/misc/flame.bmp"},
    {Pic::obstacles, "obstacle", PictureSource::list, "data/gfx/obstacles/list.dat"},
    {Pic::player, "ship", PictureSource::file, "data/gfx/misc/player.bmp"},
    {Pic::fuelBar, "fuel bar", PictureSource::bar, nullptr, 0xFFFF0000, false},
    {Pic::missileBar, "missile bar", PictureSource::bar, nullptr, 0xFFFFFFFF, false},
    {Pic::healthBar, "health bar", PictureSource::bar, nullptr, 0xFF88FF88, false},
    {Pic::gemBar, "gem bar", PictureSource::bar, nullptr, 0xFF8888FF, false},
    {Pic::portal, "portal", PictureSource::file, "data/gfx/misc/portal.bmp"},
    {Pic::title, "title", PictureSource::file, "data/gfx/misc/title.bmp", 0, false},
    {Pic::skyBackground, "sky background", PictureSource::file, "data/gfx/backgrounds/sky.bmp", 0,
     false, true},
    {Pic::cavesBackground, "caves background", PictureSource::file,
     "data/gfx/backgrounds/caves.bmp", 0, false, true},
    {Pic::canyonBackground, "canyon background", PictureSource::file,
     "data/gfx/backgrounds/canyon.bmp", 0, false, true},
    {Pic::duskBackground, "dusk background", PictureSource::file, "data/gfx/backgrounds/dusk.bmp",
     0, false, true},
    {Pic::furnaceBackground, "furnace background", PictureSource::file,
     "data/gfx/backgrounds/furnace.bmp", 0, false, true},
    {Pic::deepBackground, "deep background", PictureSource::file, "data/gfx/backgrounds/deep.bmp",
     0, false, true},
    {Pic::nightBackground, "night background", PictureSource::file,
     "data/gfx/backgrounds/night.bmp", 0, false, true},
    {Pic::baseBackground, "base background", PictureSource::file, "data/gfx/backgrounds/base.bmp",
     0, false, true},
    {Pic::fuelLabel, "fuel label", PictureSource::file, "data/gfx/readout/fuel.bmp", 0, false},
    {Pic::healthLabel, "health label", PictureSource::file, "data/gfx/readout/health.bmp", 0,
     false},
    {Pic::missileLabel, "missile label", PictureSource::file, "data/gfx/readout/missiles.bmp", 0,
     false},
    {Pic::gemLabel, "gem label", PictureSource::file, "data/gfx/readout/gems.bmp", 0, false},
    {Pic::softExplosion, "soft explosion", PictureSource::softExplosion, nullptr, 0, false},
};

// ---- Records -----------------------------------------------------------------
// Each record's fields by name, for the JSON writer and the world's checksum:
// fields(record, visit) calls visit(name, value) for each in the record's order.

struct Ship {
    double vx, vy;
    int fuel, missiles, health, gems;
    double trail[10]; // recorded y positions, [0] the newest
    int hitFlag;
    double x, y;
};

template <class Visit> void fields(const Ship& s, Visit f) {
    f("vx", s.vx), f("vy", s.vy), f("fuel", s.fuel), f("missiles", s.missiles);
    f("health", s.health), f("gems", s.gems), f("trail", s.trail), f("hitFlag", s.hitFlag);
    f("x", s.x), f("y", s.y);
}

struct Missile {
    double vx, x, y;
    int dead;
};

template <class Visit> void fields(const Missile& m, Visit f) {
    f("vx", m.vx), f("x", m.x), f("y", m.y), f("dead", m.dead);
}

struct Alien {
    double vy, x, y;
    int dead;
};

template <class Visit> void fields(const Alien& a, Visit f) {
    f("vy", a.vy), f("x", a.x), f("y", a.y), f("dead", a.dead);
}

struct Boss {
    int health;
    double vy, x, y;
    int dead;
};

template <class Visit> void fields(const Boss& b, Visit f) {
    f("health", b.health), f("vy", b.vy), f("x", b.x), f("y", b.y), f("dead", b.dead);
}

struct Bomb {
    double x, y;
    int triggered;
};

template <class Visit> void fields(const Bomb& b, Visit f) {
    f("x", b.x), f("y", b.y), f("triggered", b.triggered);
}

struct Explosion {
    int timer;
    double x, y;
    int dead;
};

template <class Visit> void fields(const Explosion& e, Visit f) {
    f("timer", e.timer), f("x", e.x), f("y", e.y), f("dead", e.dead);
}

struct Flame {
    double x, y;
    int dead;
};

template <class Visit> void fields(const Flame& e, Visit f) {
    f("x", e.x), f("y", e.y), f("dead", e.dead);
}

struct Bubble {
    double vx, vy, x, y;
    int popped;
};

template <class Visit> void fields(const Bubble& b, Visit f) {
    f("vx", b.vx), f("vy", b.vy), f("x", b.x), f("y", b.y), f("popped", b.popped);
}

struct BubbleMaker {
    double x, y;
    int dead;
};

template <class Visit> void fields(const BubbleMaker& e, Visit f) {
    f("x", e.x), f("y", e.y), f("dead", e.dead);
}

struct Obstacle {
    int picture; // 1 to 32 in the obstacle list's order
    int falling;
    double vy, x, y;
    int dead;
};

template <class Visit> void fields(const Obstacle& o, Visit f) {
    f("picture", o.picture), f("falling", o.falling), f("vy", o.vy), f("x", o.x), f("y", o.y);
    f("dead", o.dead);
}

struct Bonus {
    enum Type { energy = 1, gem = 2, healthPack = 3, missilePack = 4 };
    int type;
    double x, y;
    int dead;
};

template <class Visit> void fields(const Bonus& b, Visit f) {
    f("type", b.type), f("x", b.x), f("y", b.y), f("dead", b.dead);
}

struct Portal {
    double x, y;
    int dead;
};

template <class Visit> void fields(const Portal& e, Visit f) {
    f("x", e.x), f("y", e.y), f("dead", e.dead);
}

struct Beamup {
    double x, y;
    int dead;
};

template <class Visit> void fields(const Beamup& e, Visit f) {
    f("x", e.x), f("y", e.y), f("dead", e.dead);
}

// A message's text, whole, is among the level's texts; the record says where.
struct Message {
    int textStart, length;
    double x, y;
    int dead;

    std::string_view view() const { return LevelTexts::at(textStart, length); }
};

template <class Visit> void fields(const Message& m, Visit f) {
    f("text", m.view()), f("x", m.x), f("y", m.y), f("dead", m.dead);
}

struct Burst {
    double radius;
    int life;
    double x, y;
    int dead;
};

template <class Visit> void fields(const Burst& b, Visit f) {
    f("radius", b.radius), f("life", b.life), f("x", b.x), f("y", b.y), f("dead", b.dead);
}

struct DamageMark {
    int life;
    double x, y;
    int dead;
};

template <class Visit> void fields(const DamageMark& m, Visit f) {
    f("life", m.life), f("x", m.x), f("y", m.y), f("dead", m.dead);
}

// The level's background is not among them: it changes nothing in play. The
// assists are, while any is on: a game played by the plain rules sums as one
// that has no such field.
template <class Visit> void fields(const GameState& g, Visit f) {
    f("quitRequested", g.quitRequested), f("levelComplete", g.levelComplete);
    f("gameOver", g.gameOver), f("frameCount", g.frameCount), f("cameraX", g.cameraX);
    f("heldKeys", g.heldKeys), f("frameKeyLength", g.frameKey.length);
    f("frameKey", g.frameKey.bytes);
    if (g.assists) f("assists", g.assists);
}

// What the sound module keeps over a level. When each effect was last heard
// only shows (its visual cue): play never reads it, so it is not among the
// fields.
constexpr int effectKinds = 4;
struct SoundState {
    int lastFireSoundFrame;      // the frame the ship's fire sound last played
    int heardFrame[effectKinds]; // by Sound::Effect; 0 for not yet
};

template <class Visit> void fields(const SoundState& s, Visit f) {
    f("lastFireSoundFrame", s.lastFireSoundFrame);
}

// ---- The world ---------------------------------------------------------------

struct World {
    GameState game;
    Ship player;
    int graceFrames; // frames since the last counted hit; kept from level to level
    SoundState sound;
    Random random;
    Pool<Alien, 64> aliens;
    Pool<Beamup, 32> beamups;
    Pool<Bomb, 32> bombs;
    Pool<Explosion, 8> explosions;
    Pool<Bonus, 256> bonuses;
    Pool<Boss, 2> bosses;
    Pool<Bubble, 256> bubbles;
    Pool<BubbleMaker, 16> bubbleMakers;
    Pool<DamageMark, 128> damageMarks;
    Pool<Flame, 32> flames;
    Pool<Message, 8> messages;
    Pool<Missile, 1024> missiles;
    Pool<Obstacle, 256> obstacles;
    Pool<Burst, 128> bursts;
    Pool<Portal, 8> portals;
};

static_assert(std::is_trivially_copyable_v<World>, "a snapshot of the world is a plain copy");

// A pool of the world, by its name.
template <class P> struct PoolMember {
    const char* name;
    P World::*member;
};

template <class P> PoolMember(const char*, P World::*) -> PoolMember<P>;

// Every pool of the world, in the record's order.
inline constexpr std::tuple worldPools{
    PoolMember{"aliens", &World::aliens},
    PoolMember{"beamups", &World::beamups},
    PoolMember{"bombs", &World::bombs},
    PoolMember{"explosions", &World::explosions},
    PoolMember{"bonuses", &World::bonuses},
    PoolMember{"bosses", &World::bosses},
    PoolMember{"bubbles", &World::bubbles},
    PoolMember{"bubbleMakers", &World::bubbleMakers},
    PoolMember{"damageMarks", &World::damageMarks},
    PoolMember{"flames", &World::flames},
    PoolMember{"messages", &World::messages},
    PoolMember{"missiles", &World::missiles},
    PoolMember{"obstacles", &World::obstacles},
    PoolMember{"bursts", &World::bursts},
    PoolMember{"portals", &World::portals},
};

constexpr int poolCount = std::tuple_size_v<decltype(worldPools)>;

// Calls visit(name, pool) for every pool of a world, in the record's order.
template <class W, class Visit> void forEachPool(W& w, Visit visit) {
    std::apply([&](const auto&... pool) { (visit(pool.name, w.*pool.member), ...); }, worldPools);
}

// Calls visit(name, value) for everything of a world outside its pools that
// play reads on, in the record's order; the game state and the ship are each
// one value, a record with fields of its own. What the world would hold
// outside this list and the pools is not play state: the checksum skips it.
template <class W, class Visit> void forEachPlayField(W& w, Visit visit) {
    visit("game", w.game);
    visit("player", w.player);
    visit("graceFrames", w.graceFrames);
    visit("sound", w.sound);
    visit("random", w.random.state);
}

// ---- What missiles and explosions hit ---------------------------------------
// Each kind they reach, in the order they test the kinds, and what a hit does to
// its record; the ship, which both reach, comes after every kind.

// What a hit does to a field of the record: sets it (a flag), takes one from it
// (a count), or nothing.
enum class Change : uint8_t { none, set, lessOne };

// What becomes of a missile that hits: it bursts at its point, or leaves a
// damage mark there; or it passes, as the kind is no missile's target.
enum class MissileEnd : uint8_t { passes, bursts, marks };

template <class R> struct MissileHit {
    Change change;
    int R::*field;
    MissileEnd end;
};

template <class R> struct ExplosionHit {
    int R::*flag; // set on the record; nullptr when explosions do not reach the kind
    bool burst;   // a burst shows at the record's centre
};

template <class R, int N> struct TargetKind {
    static constexpr int capacity = N;
    Pool<R, N> World::*pool;
    Pic::Id picture;
    int R::*listEntry; // for a kind without one picture: the record's entry of the obstacle list
    MissileHit<R> missile;
    ExplosionHit<R> explosion;
};

// The record's type and the capacity from the pool; the rest follows them.
template <class R, int N>
TargetKind(Pool<R, N> World::*, Pic::Id, std::type_identity_t<int R::*>, MissileHit<R>,
           ExplosionHit<R>) -> TargetKind<R, N>;

// A row: the pool and its picture (or the record's own entry of the obstacle
// list); what a missile does to the record, and what becomes of the missile;
// what an explosion sets, and whether a burst shows.
// clang-format off
inline constexpr std::tuple targetKinds{
    TargetKind{&World::aliens,    Pic::alien,     nullptr,
               {Change::set,     &Alien::dead,     MissileEnd::bursts}, {&Alien::dead,       true}},
    TargetKind{&World::bombs,     Pic::bomb,      nullptr,
               {Change::set,     &Bomb::triggered, MissileEnd::bursts}, {&Bomb::triggered,   true}},
    TargetKind{&World::bosses,    Pic::boss,      nullptr,
               {Change::lessOne, &Boss::health,    MissileEnd::bursts}, {nullptr,            false}},
    TargetKind{&World::bubbles,   Pic::bubble,    nullptr,
               {Change::set,     &Bubble::popped,  MissileEnd::bursts}, {&Bubble::popped,    false}},
    TargetKind{&World::obstacles, Pic::obstacles, &Obstacle::picture,
               {Change::none,    nullptr,          MissileEnd::marks},  {&Obstacle::falling, false}},
};
// clang-format on

constexpr int targetKindCount = std::tuple_size_v<decltype(targetKinds)>;

// How many records the kinds that pass the test may hold in all.
template <class Test> constexpr int capacityOfKinds(Test test) {
    return std::apply([&](const auto&... kind) { return ((test(kind) ? kind.capacity : 0) + ...); },
                      targetKinds);
}

// Calls visit(k, kind) for every kind of targetKinds, k counting from 0.
template <class Visit> void forEachTargetKind(Visit visit) {
    int k = 0;
    std::apply([&](const auto&... kind) { (visit(k++, kind), ...); }, targetKinds);
}

// The world being played. Each thread has its own, so that a tool can play many
// games at once (the autopilot's search); the game itself has one thread and
// one world. Constant-initialised and defined here, so that reading it costs
// nothing more than reading a plain global (and g++'s sanitizers, which see a
// null pointer in an extern thread_local, see none).
inline thread_local constinit World world{};
