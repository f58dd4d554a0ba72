// The level loader.
#include "loader.h"

#include "audio/sound.h"
#include "directives.h"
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
#include "io/files.h"
#include "world/numbers.h"
#include "world/world.h"

namespace LevelLoader {

namespace {

void resetModules() {
    Aliens::reset();
    Beamups::reset();
    Bombs::reset();
    Explosions::reset();
    Bonuses::reset();
    Bosses::reset();
    Bubbles::reset();
    BubbleMakers::reset();
    DamageMarks::reset();
    Flames::reset();
    Messages::reset();
    Missiles::reset();
    Obstacles::reset();
    Bursts::reset();
    Player::reset();
    Portals::reset();
    Sound::reset();
}

} // namespace

// Every entity stands at the running distance, at the height its line gives.
// BACKGROUND places nothing and moves nothing: it only names the picture.
int distanceAfter(const LevelLine& line, int distance) {
    return line.keyword == "SPACE" ? saturatingAdd(distance, numberValue(line.value)) : distance;
}

void apply(const LevelLine& line, int& distance) {
    int y = numberValue(line.value);
    if (line.keyword == "SPACE")
        distance = distanceAfter(line, distance);
    else if (line.keyword == "BACKGROUND")
        Background::choose(line.value);
    else if (const Directive* d = findDirective(line.keyword))
        d->place(distance, y, line.third);
}

void clear() {
    resetModules();
    Background::reset();
    world.game = GameState{};
}

void loadFile(const std::string& fileName) {
    std::string text;
    readFile(fileName, text, FileKind::level);
    loadText(text);
}

void loadText(const std::string& text) {
    clear();
    LevelLineReader reader;
    int distance = 0;
    forEachLine(text, [&](std::string_view raw) {
        LevelLine line = reader.read(raw);
        if (!line.skipped) apply(line, distance);
    });
}

namespace {
std::string lastText;
}

void load() {
    lastText.clear();
    readFile(levelFileName(progress.currentLevel), lastText, FileKind::level);
    loadText(lastText);
}

void loadRun(int level, int graceFrames, int randomSkip) {
    world.graceFrames = graceFrames;
    world.random = Random{};
    for (int i = 0; i < randomSkip; i++) nextRandom(world.random);
    progress.currentLevel = level;
    load();
}

const std::string& loadedText() {
    return lastText;
}

} // namespace LevelLoader
