// The level loader.
#include "loader.h"

#include "directives.h"
#include "entities/background.h"
#include "entities/player.h"
#include "io/files.h"
#include "world/level_texts.h"
#include "world/numbers.h"
#include "world/presentation.h"
#include "world/world.h"

namespace LevelLoader {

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

// Every pool empties, and the messages' texts with them; the game state (the
// level's background with it), the sound's and the ship start afresh. The
// grace counter and the random source go on.
void clear() {
    forEachPool(world, [](const char*, auto& pool) { pool.clear(); });
    LevelTexts::clear();
    world.game = GameState{};
    world.sound = SoundState{};
    Player::reset();
}

void loadFile(const std::string& fileName) {
    std::string text;
    readFile(fileName, text, FileKind::level);
    loadText(text);
}

// The game shows the level's own background: its picture is decoded now, before play.
void loadText(const std::string& text) {
    clear();
    LevelLineReader reader;
    int distance = 0;
    forEachLine(text, [&](std::string_view raw) {
        LevelLine line = reader.read(raw);
        if (!line.skipped) apply(line, distance);
    });
    if (Presentation::on) Background::decodeLevelPicture();
}

namespace {
std::string lastText;
}

void load(unsigned assists) {
    lastText.clear();
    readFile(levelFileName(progress.currentLevel), lastText, FileKind::level);
    loadText(lastText);
    world.game.assists = assists;
}

void loadRun(int level, int graceFrames, int randomSkip, unsigned assists) {
    world.graceFrames = graceFrames;
    world.random = Random{};
    for (int i = 0; i < randomSkip; i++) nextRandom(world.random);
    progress.currentLevel = level;
    load(assists);
}

const std::string& loadedText() {
    return lastText;
}

} // namespace LevelLoader
