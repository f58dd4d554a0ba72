// A scene test: a fresh game in a scratch folder with a level written on the
// spot, pictures of known sizes set on the modules, the four sound effects
// (empty files), and frames run one by one.
#pragma once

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
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "world/world.h"

#include <string>

class SceneTest : public GameTest {
  protected:
    ScratchDir dir;

    void SetUp() override;
    // Loads the level text as level 1; the ship has no grace left unless told.
    void loadLevel(const std::string& text, int graceFrames = 100);
    // Runs whole frames (update and draw).
    void frames(int n);
    // Runs updates only.
    void updates(int n);
};
