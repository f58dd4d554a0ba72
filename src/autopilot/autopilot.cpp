// The autopilot's search. A beam of game states, each a copy of the world, is
// carried forward one span of frames at a time: every state tries every choice of
// keys, states that are alike (same height, vertical speed and horizontal speed)
// keep only their best, and the best of those go on. When every state has died,
// the search goes back to an earlier checkpoint with a wider beam.
#include "autopilot.h"

#include "audio/sound.h"
#include "flow/frame.h"
#include "flow/play_keys.h"
#include "level/loader.h"
#include "packed_world.h"
#include "workers.h"
#include "world/pictures.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <unordered_map>

namespace {

// The vertical part of a span: no thrust, thrust in every other frame (the
// vertical speed holds), or thrust throughout.
enum Vertical { fall, hover, climb };
constexpr int choiceCount = 12; // 3 vertical x right or not x fire or not

struct Choice {
    Vertical vertical;
    bool right, fire;
};

Choice choiceOf(int c) {
    return {static_cast<Vertical>(c % 3), (c / 3) % 2 == 1, c / 6 == 1};
}

// One-switch play chooses only whether the switch is held over a span: no
// hover (a switch pressed in every other frame), no Right, no fire of its own.
constexpr int oneSwitchChoices[] = {0, 2}; // fall, climb

unsigned keysInFrame(const Choice& c, int frameInSpan) {
    unsigned keys = 0;
    if (c.vertical == climb || (c.vertical == hover && frameInSpan % 2 == 0)) keys |= HeldKey::up;
    if (c.right) keys |= HeldKey::right;
    if (c.fire) keys |= HeldKey::space;
    return keys;
}

// One span taken: the tree of these gives every state's keys.
struct Step {
    int parent; // -1 for the first span
    int choice;
    int frames;
};

// A state of the beam: its world, the step that led to it, and what it is worth.
struct Candidate {
    PackedWorld state;
    int step;
    double score;
    bool targetAhead; // firing is worth trying from it
};

// One choice of keys tried from one state of the beam, and what came of it.
struct Trial {
    int parent, choice; // in the beam; choiceOf
    int frames;         // played before the span ended, or the level
    bool gameOver, levelComplete;
    int health;
    double x;
    long long bucket;
    double score;
    bool targetAhead;
    PackedWorld state; // kept when the state may go on
};

// A trial that went on to the next beam: the best of its bucket so far.
struct Child {
    int trial;
    double score;
};

// How much a state is worth beyond its distance, in pixels of distance. A
// missile on its way to a boss or an alien counts before it lands, or states
// that fire would lose to their twins that do not.
constexpr double healthWorth = 400;
constexpr double fuelWorth = 0.05;
constexpr int fuelCounted = 3000;
constexpr double missileWorth = 1;
constexpr double bossHealthWorth = 60;
constexpr double alienWorth = 20;
constexpr double landingShare = 0.5;
constexpr double marginWorth = 1.5;
constexpr double marginCounted = 32;

bool onCourse(const Missile& m, double x, double y, const Sprite& target) {
    return m.vx > 0 && m.x < x + target.width && m.y >= y && m.y < y + target.height;
}

double landingWorth(const World& w, const Missile& m) {
    for (const Boss& b : w.bosses)
        if (onCourse(m, b.x, b.y, picture(Pic::boss))) return bossHealthWorth;
    for (const Alien& a : w.aliens)
        if (onCourse(m, a.x, a.y, picture(Pic::alien))) return alienWorth;
    return 0;
}

// How close the ship is to harm: the playfield's edges, and the rectangles of the
// obstacles, bubbles and enemy missiles near it, those ahead counting at half
// their distance since the ship closes in on them.
struct Clearance {
    const Ship& ship;
    double width = picture(Pic::player).width, height = picture(Pic::player).height;
    double margin = std::min(ship.y, 480 - (ship.y + height));

    void add(double x, double y, double w, double h) {
        double ahead = x - (ship.x + width), behind = ship.x - (x + w);
        double gapX = std::max(ahead * 0.5, behind);
        double gapY = std::max(y - (ship.y + height), ship.y - (y + h));
        margin = std::min(margin, std::max(gapX, gapY));
    }
};

double clearanceOf(const World& w) {
    Clearance c{w.player};
    for (const Obstacle& o : w.obstacles) {
        const Sprite& p = obstaclePicture(o.picture);
        c.add(o.x, o.y, p.width, p.height);
    }
    for (const Bubble& b : w.bubbles)
        c.add(b.x, b.y, picture(Pic::bubble).width, picture(Pic::bubble).height);
    for (const Missile& m : w.missiles)
        if ((m.vx < 0) == (m.x > w.player.x)) c.add(m.x, m.y, 1, 1);
    return std::min(c.margin, marginCounted);
}

double scoreOf(const World& w) {
    const Ship& s = w.player;
    double score = s.x + healthWorth * s.health + fuelWorth * std::min(s.fuel, fuelCounted) +
                   missileWorth * s.missiles - alienWorth * w.aliens.count;
    for (const Boss& b : w.bosses) score -= bossHealthWorth * b.health;
    for (const Missile& m : w.missiles) score += landingShare * landingWorth(w, m);
    return score + marginWorth * clearanceOf(w);
}

// States alike enough that only the best of them needs to go on.
long long bucketOf(const World& w) {
    const Ship& s = w.player;
    long long y = static_cast<long long>(std::floor(s.y / 8));
    long long vy = std::clamp(static_cast<long long>(std::lround(s.vy / 0.4)), -40LL, 40LL);
    long long vx = std::lround(s.vx);
    return (y * 100 + vy + 50) * 10 + vx;
}

// Firing is worth trying only when something that missiles hit is ahead on the screen.
bool targetAhead(const World& w) {
    double from = w.player.x, to = w.game.cameraX + 800;
    auto ahead = [&](double x) { return x > from && x < to; };
    for (const Alien& a : w.aliens)
        if (ahead(a.x)) return true;
    for (const Bomb& b : w.bombs)
        if (ahead(b.x)) return true;
    for (const Boss& b : w.bosses)
        if (ahead(b.x)) return true;
    for (const Bubble& b : w.bubbles)
        if (ahead(b.x)) return true;
    return false;
}

bool levelOver() {
    return world.game.levelComplete || world.game.gameOver;
}

// The keys the game plays in the next frame from those held: one-switch
// play adds its fire.
unsigned played(const AutopilotSettings& s, unsigned held) {
    if (s.oneSwitchFire == 0) return held;
    return PlayKeys::oneSwitchKeys(held, world.game.frameCount + 1, s.oneSwitchFire);
}

struct Checkpoint {
    int depth;
    std::vector<Candidate> beam;
};

// Every state of the beam tries its choices at once, each trial on a thread of
// its own with its own world; the trials are then weighed one by one in the order
// of the beam and the choices, so that what the search keeps, and the keys it
// finds, do not depend on how many threads played the trials.
class BeamSearch {
  public:
    BeamSearch(const AutopilotSettings& s, Workers& w)
        : settings(s), workers(w), width(s.beamWidth) {}

    // From the world as it stands.
    void begin();
    // One span; false once the search is over.
    bool step();
    // The keys to the finish; false when none was found.
    bool keys(std::vector<unsigned>& keys) const;
    long long simulated() const { return framesSimulated; }
    double furthest() const { return furthestX; }

  private:
    const AutopilotSettings& settings;
    Workers& workers;
    int width;
    std::vector<Step> steps;
    std::vector<Candidate> beam, nextBeam;
    std::vector<Trial> trials; // never shrinks, so that its packed worlds keep their memory
    int trialCount = 0;
    std::vector<Child> children;
    std::unordered_map<long long, int> buckets;
    std::deque<Checkpoint> checkpoints;
    long long framesSimulated = 0;
    int finished = -1; // the step that completed the level
    int finishedHealth = 0;
    int retries = 0, deepestCollapse = -1;
    int depth = 0;
    bool over = false;
    double furthestX = 0;

    // A checkpoint keeps the best states of its beam, at most as many as the
    // narrowest beam.
    static constexpr int checkpointEvery = 6;
    static constexpr int checkpointsKept = 8;
    static constexpr int widest = 512;

    int choicesFrom(const Candidate& c) const;
    void tryChoices();
    void play(Trial& t) const;
    int add(const Step& step);
    void weigh(int trial);
    void select();
    bool backtrack();
    void keepCheckpoint();
    std::vector<unsigned> keysOf(int step) const;
};

int BeamSearch::add(const Step& step) {
    steps.push_back(step);
    return static_cast<int>(steps.size()) - 1;
}

// One trial on this thread's world, from its parent's state; nobody hears it.
void BeamSearch::play(Trial& t) const {
    Sound::Unheard unheard;
    beam[t.parent].state.unpack(world);
    Choice choice = choiceOf(t.choice);
    int frames = 0;
    while (frames < settings.spanFrames && !levelOver()) {
        updateAll(played(settings, keysInFrame(choice, frames)));
        frames++;
    }
    t.frames = frames;
    t.gameOver = world.game.gameOver;
    t.levelComplete = world.game.levelComplete;
    t.health = world.player.health;
    t.x = world.player.x;
    if (t.gameOver || t.levelComplete) return;
    t.score = scoreOf(world);
    t.bucket = bucketOf(world);
    t.targetAhead = targetAhead(world);
    t.state.pack(world);
}

// Firing is tried only with a target ahead; one-switch play fires on its own.
int BeamSearch::choicesFrom(const Candidate& c) const {
    if (settings.oneSwitchFire > 0) return static_cast<int>(std::size(oneSwitchChoices));
    return c.targetAhead ? choiceCount : choiceCount / 2;
}

void BeamSearch::tryChoices() {
    int count = 0;
    for (const Candidate& c : beam) count += choicesFrom(c);
    trialCount = count;
    if (static_cast<int>(trials.size()) < count) trials.resize(count);
    int t = 0;
    for (int parent = 0; parent < static_cast<int>(beam.size()); parent++) {
        int choices = choicesFrom(beam[parent]);
        for (int c = 0; c < choices; c++, t++) {
            trials[t].parent = parent;
            trials[t].choice = settings.oneSwitchFire > 0 ? oneSwitchChoices[c] : c;
        }
    }
    workers.run(count, [this](int i) { play(trials[i]); });
}

// States alike keep the best of them, the first of equals; the step that
// completed the level with the most health left is the first of those.
void BeamSearch::weigh(int i) {
    const Trial& t = trials[i];
    framesSimulated += t.frames;
    if (t.gameOver) return;
    if (t.levelComplete) {
        if (finished < 0 || t.health > finishedHealth) {
            finished = add({beam[t.parent].step, t.choice, t.frames});
            finishedHealth = t.health;
        }
        return;
    }
    auto [slot, isNew] = buckets.try_emplace(t.bucket, static_cast<int>(children.size()));
    if (isNew)
        children.push_back({i, t.score});
    else if (children[slot->second].score < t.score)
        children[slot->second] = {i, t.score};
}

// The best states go on, one per bucket.
void BeamSearch::select() {
    std::vector<int> order(children.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
    size_t kept = std::min(order.size(), static_cast<size_t>(width));
    std::partial_sort(order.begin(), order.begin() + kept, order.end(),
                      [&](int a, int b) { return children[a].score > children[b].score; });
    nextBeam.resize(kept);
    for (size_t i = 0; i < kept; i++) {
        Trial& t = trials[children[order[i]].trial];
        Candidate& c = nextBeam[i];
        std::swap(c.state, t.state);
        c.step = add({beam[t.parent].step, t.choice, t.frames});
        c.score = t.score;
        c.targetAhead = t.targetAhead;
        furthestX = std::max(furthestX, t.x);
    }
    std::swap(beam, nextBeam);
}

// Every state has died: back to a checkpoint further back each time, with a wider beam.
bool BeamSearch::backtrack() {
    retries++;
    deepestCollapse = std::max(deepestCollapse, depth);
    if (checkpoints.empty() || width >= widest) return false;
    width = std::min(width * 2, widest);
    size_t back = std::min(static_cast<size_t>(retries), checkpoints.size());
    while (back-- > 1) checkpoints.pop_back();
    depth = checkpoints.back().depth;
    beam = checkpoints.back().beam;
    return true;
}

std::vector<unsigned> BeamSearch::keysOf(int step) const {
    std::vector<const Step*> path;
    for (int s = step; s >= 0; s = steps[s].parent) path.push_back(&steps[s]);
    std::vector<unsigned> keys;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        for (int f = 0; f < (*it)->frames; f++)
            keys.push_back(keysInFrame(choiceOf((*it)->choice), f));
    return keys;
}

void BeamSearch::begin() {
    beam.resize(1);
    beam[0].state.pack(world);
    beam[0].step = -1;
    beam[0].score = 0.0;
    beam[0].targetAhead = targetAhead(world);
    furthestX = world.player.x;
}

void BeamSearch::keepCheckpoint() {
    if (depth % checkpointEvery != 0 || (!checkpoints.empty() && checkpoints.back().depth >= depth))
        return;
    size_t kept = std::min(beam.size(), static_cast<size_t>(settings.beamWidth));
    checkpoints.push_back({depth, {beam.begin(), beam.begin() + kept}});
    if (static_cast<int>(checkpoints.size()) > checkpointsKept) checkpoints.pop_front();
}

bool BeamSearch::step() {
    over = over || framesSimulated >= settings.budgetFrames ||
           depth * settings.spanFrames >= settings.maxFrames;
    if (over) return false;
    keepCheckpoint();
    tryChoices();
    children.clear();
    buckets.clear();
    for (int i = 0; i < trialCount; i++) weigh(i);
    if (finished >= 0) return over = true, false;
    if (children.empty()) return over = !backtrack(), !over;
    select();
    depth++;
    if (depth > deepestCollapse + 2 * checkpointEvery && retries > 0) {
        retries = 0;
        width = settings.beamWidth;
    }
    return true;
}

bool BeamSearch::keys(std::vector<unsigned>& keys) const {
    if (finished < 0) return false;
    keys = keysOf(finished);
    return true;
}

// The keys played from the start world; what came of them.
bool replayFrom(const PackedWorld& start, const AutopilotSettings& settings,
                const std::vector<unsigned>& keys, AutopilotResult& result) {
    Sound::Unheard unheard;
    start.unpack(world);
    result.healthLost = 0;
    while (world.game.frameCount < settings.maxFrames && !levelOver()) {
        int health = world.player.health;
        size_t frame = static_cast<size_t>(world.game.frameCount);
        updateAll(played(settings, frame < keys.size() ? keys[frame] : 0));
        if (world.player.health < health) result.healthLost += health - world.player.health;
    }
    result.frames = world.game.frameCount;
    result.fuel = world.player.fuel;
    result.missiles = world.player.missiles;
    return world.game.levelComplete && !world.game.gameOver;
}

void loadStart(const AutopilotSettings& settings) {
    LevelLoader::loadRun(settings.level, settings.graceFrames, settings.randomSkip,
                         settings.assists);
}

} // namespace

struct AutopilotSearch::Search {
    AutopilotSettings settings;
    PackedWorld start;
    Workers workers;
    BeamSearch beam;

    explicit Search(const AutopilotSettings& s)
        : settings(s), workers(s.jobs > 0 ? s.jobs : Workers::machineThreads()),
          beam(settings, workers) {
        start.pack(world);
        beam.begin();
    }
};

AutopilotSearch::AutopilotSearch(const AutopilotSettings& settings)
    : search(std::make_unique<Search>(settings)) {}

AutopilotSearch::~AutopilotSearch() = default;

bool AutopilotSearch::step() {
    return search->beam.step();
}

double AutopilotSearch::furthest() const {
    return search->beam.furthest();
}

long long AutopilotSearch::framesSimulated() const {
    return search->beam.simulated();
}

AutopilotResult AutopilotSearch::result() {
    AutopilotResult result;
    result.framesSimulated = search->beam.simulated();
    std::vector<unsigned> keys;
    if (!search->beam.keys(keys)) return result;
    result.found = replayFrom(search->start, search->settings, keys, result);
    result.replayDiffered = !result.found;
    if (result.found) result.keys = keys;
    return result;
}

bool replayKeys(const AutopilotSettings& settings, const std::vector<unsigned>& keys,
                AutopilotResult& result) {
    loadStart(settings);
    PackedWorld start;
    start.pack(world);
    return replayFrom(start, settings, keys, result);
}

AutopilotResult findKeyScript(const AutopilotSettings& settings) {
    loadStart(settings);
    AutopilotSearch search(settings);
    while (search.step()) {}
    return search.result();
}
