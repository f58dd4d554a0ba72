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

#include <cstdio>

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

void updateAll(unsigned heldKeys) {
    world.game.heldKeys = heldKeys;
    world.game.frameCount++;
    Aliens::update();
    Beamups::update();
    Bombs::update();
    Explosions::update();
    Bonuses::update();
    Bosses::update();
    Bubbles::update();
    BubbleMakers::update();
    DamageMarks::update();
    Flames::update();
    Messages::update();
    Missiles::update();
    Obstacles::update();
    Bursts::update();
    Player::update();
    Portals::update();
    Sound::updateMusic();
    world.game.cameraX = world.player.x + -shipScreenX;
}

void runFrame(const FrameInput& input) {
    world.game.frameKey = input.key;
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
    if (cue.pause) Platform::sleepMs(2000);
    Sound::playSong(cue.song);
}

FramePacer FramePacer::start() {
    return {Platform::clockSeconds() + frameSeconds};
}

void FramePacer::sleepOutFrame() {
    double now = Platform::clockSeconds();
    if (now > due) due = now;
    Platform::sleepUntil(due);
    due += frameSeconds;
}

void drawAll() {
    Platform::lockScreen();
    drawWorld();
    Platform::unlockScreen();
}

void drawWorld() {
    Background::draw();
    Explosions::draw();
    Beamups::draw();
    Bubbles::draw();
    Flames::draw();
    Portals::draw();
    BubbleMakers::draw();
    Obstacles::draw();
    Bombs::draw();
    Bonuses::draw();
    Aliens::draw();
    Bosses::draw();
    Missiles::draw();
    Player::draw();
    DamageMarks::draw();
    Bursts::draw();
    Messages::draw();
}
