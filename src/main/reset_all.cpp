// The one list of the modules' resets.
#include "reset_all.h"

#include "audio/sound.h"
#include "entities/background.h"
#include "flow/settings.h"
#include "gfx/blits.h"
#include "io/paths.h"
#include "program.h"
#include "scores/high_scores.h"
#include "world/presentation.h"
#include "world/world.h"

void resetAll() {
    Paths::reset();
    Settings::reset();
    freeModules();
    useDrawPath(bestDrawPath());
    Presentation::on = false;
    Background::reset();
    world = World{};
    progress = Progress{};
    HighScores::clear();
    Sound::reset();
}
