// The frame orders. Which update comes first decides which module sees a flag
// in the same frame and which in the next; the draw order is the stacking.
#include "frame.h"

#include "audio/sound.h"
#include "entities/aliens.h"
#include "entities/background.h"
#include "entities/beamups.h"
#include "entities/bombs.h"
#include "entities/bonuses.h"
#include "entities/bosses.h"
#include "entities/bubble_makers.h"
#include "entities/bubbles.h"
#include "entities/bursts.h"
#include "entities/damage_marks.h"
#include "entities/explosions.h"
#include "entities/flames.h"
#include "entities/messages.h"
#include "entities/missiles.h"
#include "entities/obstacles.h"
#include "entities/player.h"
#include "entities/portals.h"
#include "gfx/text.h"
#include "platform/platform.h"
#include "world/world.h"

#include <algorithm>
#include <cstdio>

// The table pairs each key's scan code with its HeldKey bit, since the two are separate
// numberings; with up and space down the result is HeldKey::up | HeldKey::space. Level play passes
// this through PlayKeys::frameKeys before the updates get it.
unsigned heldGameKeys() {
    struct Key {
        int scanCode;
        unsigned bit;
    };
    static constexpr Key keys[] = {{Scan::up, HeldKey::up},
                                   {Scan::right, HeldKey::right},
                                   {Scan::space, HeldKey::space},
                                   {Scan::digit0, HeldKey::zero}};
    unsigned held = 0;
    for (const Key& k : keys)
        if (Platform::keyHeld(k.scanCode)) held |= k.bit;
    return held;
}

namespace {

// Portals run after bosses and obstacles, so when the update of one of those removes the last one,
// Portals::update finds the counts at zero in the same frame. Moving a step changes what the world
// does, and with it whether recorded runs still play the same.
constexpr FrameStep updates[] = {
    {"aliens", Aliens::update},
    {"beamups", Beamups::update},
    {"bombs", Bombs::update},
    {"explosions", Explosions::update},
    {"bonuses", Bonuses::update},
    {"bosses", Bosses::update},
    {"bubbles", Bubbles::update},
    {"bubbleMakers", BubbleMakers::update},
    {"damageMarks", DamageMarks::update},
    {"flames", Flames::update},
    {"messages", Messages::update},
    {"missiles", Missiles::update},
    {"obstacles", Obstacles::update},
    {"bursts", Bursts::update},
    {"player", Player::update},
    {"portals", Portals::update},
    {"music", Sound::updateMusic},
};

// Explosions behind everything, messages on top.
constexpr FrameStep draws[] = {
    {"background", Background::draw},
    {"explosions", Explosions::draw},
    {"beamups", Beamups::draw},
    {"bubbles", Bubbles::draw},
    {"flames", Flames::draw},
    {"portals", Portals::draw},
    {"bubbleMakers", BubbleMakers::draw},
    {"obstacles", Obstacles::draw},
    {"bombs", Bombs::draw},
    {"bonuses", Bonuses::draw},
    {"aliens", Aliens::draw},
    {"bosses", Bosses::draw},
    {"missiles", Missiles::draw},
    {"player", Player::draw},
    {"damageMarks", DamageMarks::draw},
    {"bursts", Bursts::draw},
    {"messages", Messages::draw},
};

} // namespace

std::span<const FrameStep> updateOrder() {
    return updates;
}

std::span<const FrameStep> drawOrder() {
    return draws;
}

void updateAll(unsigned heldKeys) {
    // The keys and the new frame number are in place before the first step, so all the updates
    // read the same ones. takeInput passes frameCount + 1 for this reason.
    world.game.heldKeys = heldKeys;
    world.game.frameCount++;
    for (const FrameStep& step : updates) step.run();
    // The camera follows only after the last step: during the updates cameraX is still the
    // previous frame's, and the drawing gets the new one.
    world.game.cameraX = world.player.x + -shipScreenX;
}

void runFrame(const FrameInput& input) {
    world.game.frameKey = input.key;
    // The flag is only ever set here, and the frame's updates still run; the play loop tests it
    // afterwards.
    if (input.quit) world.game.quitRequested = yes;
    updateAll(input.held);
}

// The number is drawn over the frame before, as the next frame's drawing
// blends the background over it.
void followMusicCue() {
    const Sound::MusicCue& cue = Sound::musicCue();
    if (!cue.due) return;
    char number[16];
    std::snprintf(number, sizeof number, " %d", cue.song);
    drawText(Platform::screen(), 0, 32, number, opaqueWhite);
    // This holds up the whole loop for two seconds. The pacer then finds its due time past and
    // starts counting afresh, so no frames are rushed to catch up.
    if (cue.pause) Platform::sleepMs(2000);
    Sound::playSong(cue.song);
}

FramePacer FramePacer::start(int speedPercent) {
    // The clamp also keeps the divisor from zero: 100 gives 0.025 s, 50 gives 0.05 s, and 20
    // counts as 50.
    double seconds = frameSeconds * (100.0 / std::clamp(speedPercent, 50, 100));
    return {Platform::clockSeconds() + seconds, seconds};
}

void FramePacer::sleepOutFrame() {
    double now = Platform::clockSeconds();
    // With due at 1.000 and the clock at 1.010, due becomes 1.010, the sleep has nothing left to
    // wait for, and the next frame is due at 1.035 at full speed. On time, due advances from its
    // own old value and not from the waking time.
    if (now > due) due = now;
    Platform::sleepUntil(due);
    due += seconds;
}

void drawAll() {
    Platform::lockScreen();
    drawWorld();
    Platform::unlockScreen();
}

// The caller holds the screen lock, as drawAll and levelOutcome do, and may draw more before
// unlocking.
void drawWorld() {
    for (const FrameStep& step : draws) step.run();
}
