// Playing the game's own levels or a level pack.
#include "pack_choice.h"

#include "audio/sound.h"
#include "flow/menu_screen.h"
#include "flow/notice_screen.h"
#include "flow/packs.h"
#include "io/paths.h"
#include "level/level_lines.h"
#include "progress.h"
#include "scores/high_scores.h"
#include "world/numbers.h"
#include "world/pictures.h"

#include <cstdio>

namespace PackChoice {

namespace {

// The saves as they were read, and the sound's wish.
std::string progressRead, scoresRead, title;
bool muted = false;

void report(const char* what, const std::string& file, const std::string& why) {
    std::fprintf(stderr, "zyndrax: could not save the %s to %s: %s\n", what, file.c_str(),
                 why.c_str());
}

// Each file is written only if the present state's text differs from the text remember() kept, so
// a visit that changed nothing writes nothing. A failed write is reported and the switch still
// goes on.
void writeChangedSaves() {
    if (!Paths::saving()) return;
    std::string why;
    if (progressText(progress) != progressRead && !writeProgress(progress, why))
        report("progress", Paths::progressFile(), why);
    if (HighScores::tableText() != scoresRead && !HighScores::save(why))
        report("high scores", Paths::highScoresFile(), why);
}

void reloadFiles() {
    Pictures::freeAll();
    Pictures::loadAll();
    Sound::stop();
    Sound::start(!muted);
    Sound::playSong(1);
}

// The title stays empty when no installed pack matches, and showInMenu() then leaves its line
// blank.
void rememberTitle() {
    Packs::Installed pack;
    title = Packs::find(Packs::inUse(), pack) ? pack.info.title : "";
}

// A pack updated to fewer levels than the player reached goes on at its last.
void fitProgress() {
    if (!Packs::inUse().empty() && progress.currentLevel > levelCount())
        progress.currentLevel = levelCount();
}

} // namespace

// The level is fitted before the texts are kept, so that lowering it does not by itself count as a
// change to be written.
void remember(bool mute) {
    muted = mute;
    fitProgress();
    progressRead = progressText(progress);
    scoresRead = HighScores::tableText();
    rememberTitle();
}

bool choose(const std::string& id, std::string& why) {
    if (id == Packs::inUse()) return true;
    Packs::Installed pack;
    if (!id.empty() && !Packs::find(id, pack)) return why = "it is no longer installed", false;
    // The saves left behind must be written while their pack is still in force and their values
    // are still in memory, since the steps below replace both.
    writeChangedSaves();
    if (!Packs::use(id, why)) return false;
    reloadFiles();
    HighScores::clear();
    HighScores::load();
    progress = readProgress();
    remember(muted);
    showInMenu();
    return true;
}

// Falls back to the game's own levels if the pack cannot be used. The texts kept by remember()
// stay as they were, so progress made since then, or a level lowered here, still counts as changed
// when the pack is left.
void reloadInUse() {
    std::string why;
    if (!Packs::use(Packs::inUse(), why)) Packs::use("", why);
    fitProgress();
    reloadFiles();
    rememberTitle();
    showInMenu();
}

void showInMenu() {
    MenuScreen::Menu& menu = MenuScreen::mainMenu;
    menu.items[0] = "Continue Game (Level: " + decimal(progress.currentLevel) +
                    " Score: " + decimal(progress.totalScore) + ")";
    menu.foot[2] = title.empty() ? "" : "Level pack: " + NoticeScreen::printable(title, 48);
}

} // namespace PackChoice
