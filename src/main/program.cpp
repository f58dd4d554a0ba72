// The program: start-up, the main loop and shut-down.
#include "program.h"

#include "audio/sound.h"
#include "editor/editor.h"
#include "editor/level_chooser.h"
#include "flow/ghost_choice.h"
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/notice_screen.h"
#include "flow/online.h"
#include "flow/options_screen.h"
#include "flow/packs.h"
#include "flow/records_screen.h"
#include "flow/replay_files.h"
#include "flow/settings.h"
#include "io/paths.h"
#include "io/quote.h"
#include "io/save_lock.h"
#include "pack_choice.h"
#include "packs_screen.h"
#include "platform/platform.h"
#include "progress.h"
#include "scores/high_scores.h"
#include "start_checks.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/presentation.h"
#include "world/world.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <utility>

void loadModules() {
    Pictures::loadAll();
    MenuScreen::initMenus();
    HighScores::load();
}

namespace {

void saveHighScores() {
    std::string why;
    if (!HighScores::save(why))
        std::fprintf(stderr, "zyndrax: could not save the high scores to %s: %s\n",
                     Paths::highScoresFile().c_str(), why.c_str());
}

void saveProgress() {
    std::string why;
    if (!writeProgress(progress, why))
        std::fprintf(stderr, "zyndrax: could not save the progress to %s: %s\n",
                     Paths::progressFile().c_str(), why.c_str());
}

// Both files whenever either changes, unless another copy holds the saves.
void keepBoth() {
    if (!Paths::saving()) return;
    saveProgress();
    saveHighScores();
}

} // namespace

void freeModules(bool saveScores) {
    Pictures::freeAll();
    if (saveScores) saveHighScores();
}

namespace {

void readSettings(const CommandLine& line) {
    Settings::load();
    Settings::overrideForRun(line.settings);
}

// A ghost that does not read is named, and the game plays without it.
void readGhost(const std::string& file) {
    std::string why;
    if (!file.empty() && !GhostChoice::useFile(file, why))
        std::fprintf(stderr, "zyndrax: --ghost %s: %s\n", printable(file).c_str(), why.c_str());
}

// Without a sound device the game plays in silence, and says so once here and
// at the foot of the main menu; --mute asks for that and needs no word.
void startSound(bool mute) {
    if (Sound::start(!mute) || mute) return;
    std::fprintf(stderr,
                 "zyndrax: no sound device could be opened: the game plays without sound\n");
    MenuScreen::mainMenu.foot[1] = "No sound device: the game plays without sound";
}

} // namespace

bool useFolders(const CommandLine& line, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    if (!line.contentFolder.empty() && !fs::is_directory(line.contentFolder, failure))
        return error = "--data " + line.contentFolder + ": no such folder", false;
    if (!line.saveFolder.empty() && !fs::is_directory(line.saveFolder, failure) &&
        !fs::create_directories(line.saveFolder, failure))
        return error = "--save-dir " + line.saveFolder + ": " + failure.message(), false;
    Paths::setContentFolder(line.contentFolder);
    Paths::setSaveFolder(line.saveFolder);
    std::string why;
    if (!Packs::use(line.pack, why)) return error = "--pack " + line.pack + ": " + why, false;
    return true;
}

bool levelReached(int level) {
    return ReplayFiles::practisable(level, readProgress().currentLevel);
}

// The game shows the levels' backgrounds and the readout, in play, practice
// and replays alike; the tools do not.
namespace {

// Another copy of the game playing with the same saves would have them undone
// by whichever quits last: this one plays without saving, or quits.
bool holdSaves() {
    if (SaveLock::take(Paths::saveLockFile())) return true;
    std::fprintf(stderr, "zyndrax: another copy of the game is playing with the saves of %s\n",
                 Paths::saveLockFile().c_str());
    MenuScreen::Menu choice{{"Play without saving", "Quit"},
                            2,
                            {"Another copy of Zyndrax is playing with these saves:",
                             "this one can play, but keeps nothing."}};
    if (MenuScreen::run(choice, true) != 1 || Platform::closeRequested()) return false;
    Paths::setSaving(false);
    return true;
}

} // namespace

bool readyToPlay(const CommandLine& line, int& status) {
    StartUp started = startUp(line);
    if (started == StartUp::quit) shutDown(false);
    status = started == StartUp::failed ? 1 : 0;
    return started == StartUp::play;
}

StartUp startUp(const CommandLine& line) {
    Presentation::on = true;
    Paths::setSaving(true);
    readSettings(line);
    if (!Platform::openWindow()) return StartUp::failed;
    MenuScreen::screenCopy = makeImage(Platform::screenWidth, Platform::screenHeight);
    loadModules();
    startSound(line.mute);
    reportMissingContent();
    if (!holdSaves()) return StartUp::quit;
    removeStaleSaves();
    if (Paths::saving()) Packs::removeLeftovers();
    progress = readProgress();
    PackChoice::remember(line.mute);
    readGhost(line.ghostFile);
    return StartUp::play;
}

void shutDown(bool save) {
    save = save && Paths::saving();
    setSavesKeeper(nullptr);
    Settings::followWindow();
    freeSprite(MenuScreen::screenCopy);
    freeModules(save);
    Sound::stop();
    if (save) saveProgress();
    Platform::closeWindow();
    SaveLock::release();
}

namespace {

// A file handed to the game at the main menu, which opens the packs' screen for it.
std::string handedFile;

bool opensPacks(const KeyText& key) {
    if (key.isExtended(Scan::functionKey(3))) return true;
    handedFile = Platform::takeHandedFile();
    return !handedFile.empty();
}

// From the help screen of the main menu; in play, and on its own screens, the
// help screen has no such item.
void openPacks(const Sprite& backdrop) {
    OptionsScreen::setLevelPacks(nullptr);
    PacksScreen::run(backdrop);
    OptionsScreen::setLevelPacks(openPacks);
}

// The score of a run left unfinished is offered to the table first, unless
// the run was played with an assist.
void startNewGame() {
    int carried = progress.assists ? 0 : progress.totalScore;
    progress = {1, 0};
    keepSaves();
    if (carried > 0) HighScores::enter(carried);
    playLevel();
}

// The high-score table, then, with the online records on, the board's
// records of the level the player is at.
void showScores() {
    HighScores::show();
    if (Online::on() && !Platform::closeRequested()) RecordsScreen::show(progress.currentLevel);
}

// Until "Quit", or until the window is closed on any screen.
void mainLoop() {
    using namespace MenuScreen;
    mainMenu.leaves = opensPacks;
    for (;;) {
        PackChoice::showInMenu();
        OptionsScreen::setLevelPacks(openPacks);
        int choice = run(mainMenu, true);
        OptionsScreen::setLevelPacks(nullptr);
        if (Platform::closeRequested() || choice == MainItem::quit) return;
        if (choice == 0)
            PacksScreen::run(picture(Pic::background), std::exchange(handedFile, ""));
        else if (choice == MainItem::continueGame)
            playLevel();
        else if (choice == MainItem::newGame)
            startNewGame();
        else if (choice == MainItem::highScores)
            showScores();
    }
}

} // namespace

int runGame(const CommandLine& line) {
    if (int status = 0; !readyToPlay(line, status)) return status;
    setSavesKeeper(keepBoth);
    MenuScreen::setEditorScreen(LevelChooser::run);
    Sound::playSong(1);
    if (!line.packFile.empty()) PacksScreen::run(picture(Pic::background), line.packFile);
    mainLoop();
    shutDown();
    return 0;
}

namespace {

// Opened from a file manager, the game has no terminal to say it in: the
// notice says it in the window as well.
void tellReplayProblem(const std::string& path, int status, const std::string& problem) {
    std::string what = status == 2 ? "cannot play " : "cannot play back exactly ";
    std::fprintf(stderr, "zyndrax: %s%s: %s\n", what.c_str(), printable(path).c_str(),
                 problem.c_str());
    std::string name = std::filesystem::path(path).filename().string();
    std::string reason = NoticeScreen::printable(problem, 240);
    if (!reason.empty())
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    const std::string lines[] = {status == 2 ? "This replay cannot be played:"
                                             : "This replay cannot be played back exactly:",
                                 "", NoticeScreen::printable(name, 120), "", reason};
    NoticeScreen::show(lines);
}

} // namespace

// Watching and practising change neither the progress nor the high scores, so
// nothing is saved; a practice's replay is kept as any attempt's.
int watchReplay(const CommandLine& line) {
    if (int status = 0; !readyToPlay(line, status)) return status;
    Sound::playSong(1);
    std::string problem;
    int status = ReplayFiles::watch(line.replayFile, problem, GhostChoice::file());
    if (status != 0) tellReplayProblem(line.replayFile, status, problem);
    shutDown(false);
    return status;
}

// The pack is read and checked whole before anything is written, the lock
// of the saves too.
int installPack(const CommandLine& line) {
    Pack::Contents pack;
    std::string why;
    auto refused = [&] {
        std::fprintf(stderr, "zyndrax: %s: refused: %s\n", printable(line.packFile).c_str(),
                     why.c_str());
        return 1;
    };
    if (!Packs::read(line.packFile, pack, why)) return refused();
    if (!SaveLock::take(Paths::saveLockFile())) {
        std::fprintf(stderr,
                     "zyndrax: another copy of the game is playing with the saves of %s: "
                     "install the pack from its Level packs screen\n",
                     Paths::saveLockFile().c_str());
        return 1;
    }
    Pictures::loadAll();
    bool installed = Packs::install(pack, why);
    Pictures::freeAll();
    SaveLock::release();
    if (!installed) return refused();
    const Pack::Info& i = pack.info;
    std::printf("zyndrax: installed the level pack %s, \"%s\" by %s (%d levels), in %s/%s\n",
                i.id.c_str(), i.title.c_str(), i.author.c_str(), pack.levelCount,
                Paths::packsFolder().c_str(), i.id.c_str());
    return 0;
}

int practiseLevel(const CommandLine& line) {
    if (int status = 0; !readyToPlay(line, status)) return status;
    Sound::playSong(1);
    progress = {line.level, 0};
    playLevel(true);
    if (Online::on() && !Platform::closeRequested()) RecordsScreen::show(line.level);
    shutDown(false);
    return 0;
}

// The editor changes neither the progress nor the high scores.
int editLevel(const CommandLine& line) {
    std::string text, why;
    if (!Editor::readLevel(line.editFile, text, why)) {
        std::fprintf(stderr, "zyndrax: cannot edit %s: %s\n", printable(line.editFile).c_str(),
                     why.c_str());
        return 2;
    }
    if (int status = 0; !readyToPlay(line, status)) return status;
    Sound::playSong(1);
    Editor::Session session = Editor::open(line.editFile, text);
    Editor::run(session);
    shutDown(false);
    return 0;
}
