// The level outcome.
#include "level_outcome.h"

#include "audio/sound.h"
#include "world/numbers.h"
#include "world/world.h"

namespace {

constexpr int lastLevel = 17;
constexpr int levelBonus = 10;

int levelScore() {
    const Ship& s = world.player;
    return saturatingAdd(saturatingAdd(s.gems, progress.totalScore), s.health);
}

} // namespace

void levelOutcome() {
    Sound::playEffect(Sound::explodeSample, nearest(world.player.x));
    if (world.game.quitRequested) return;
    if (world.game.gameOver) {
        progress.totalScore = 0;
    } else if (progress.currentLevel == lastLevel) {
        progress.currentLevel = 1;
        progress.totalScore = 0;
    } else {
        progress.currentLevel = saturatingAdd(progress.currentLevel, 1);
        progress.totalScore = saturatingAdd(levelScore(), levelBonus);
    }
}
