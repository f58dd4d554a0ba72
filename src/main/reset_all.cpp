// The one list of the modules' resets.
#include "reset_all.h"

#include "audio/sound.h"
#include "entities/background.h"
#include "flow/ghost_choice.h"
#include "flow/race.h"
#include "flow/settings.h"
#include "gfx/blits.h"
#include "io/paths.h"
#include "io/save_lock.h"
#include "program.h"
#include "scores/high_scores.h"
#include "world/level_texts.h"
#include "world/presentation.h"
#include "world/world.h"

void resetAll() {
    Paths::reset();
    SaveLock::release();
    Settings::reset();
    // The default saveScores of false keeps the high scores from being written out;
    // HighScores::clear() below then drops them from memory.
    freeModules();
    useDrawPath(bestDrawPath());
    Presentation::on = false;
    Background::reset();
    // A whole fresh object is assigned, so fields added to World later are reset here too.
    world = World{};
    LevelTexts::clear();
    progress = Progress{};
    setSavesKeeper(nullptr);
    HighScores::clear();
    Sound::reset();
    Race::reset();
    GhostChoice::reset();
}
