// The level editor.
#include "editor.h"

#include "commands.h"
#include "dialogs.h"
#include "flow/level_play.h"
#include "io/files.h"
#include "io/paths.h"
#include "level/loader.h"
#include "platform/platform.h"
#include "version.h"
#include "view.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/world.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace Editor {

namespace {

using EditorCommands::Command;
using LevelScene::Thing;

// Runs an editing session on a level kept as lines of text. Edits make a new set of lines and pass
// it to change, which records the difference for undo and rebuilds the scene, the things drawn and
// clicked, from the lines. run is the loop: keys, mouse, a chosen file, held arrows, then pass
// draws. Keys become commands that perform looks up in the actions table, and the menu takes the
// same way. The Session carries all that the steps share, and pointers into its scene last only
// until the next rescan.
constexpr double noticeSeconds = 4;
constexpr int grid = 8;
constexpr int screenWidth = Platform::screenWidth;

// There is one notice at a time, and a later one replaces it: after a save that stopped a proof,
// the save's own words are what stays.
void tell(Session& s, const std::string& notice) {
    s.notice = notice;
    s.noticeUntil = Platform::clockSeconds() + noticeSeconds;
}

// Must follow every change of the lines, as things and findings hold line numbers. The old scene
// goes, and with it pointers to its things.
void rescan(Session& s) {
    s.scene = LevelScene::sceneOf(s.lines);
}

// The lines as a change leaves them, kept in the history; false when they did not change.
bool change(Session& s, const LevelDocument::Lines& after, const std::string& what) {
    // record puts the edit into s.lines itself, so on success only the scene is left to renew.
    if (!EditHistory::record(s.history, s.lines, LevelEdits::difference(s.lines, after))) {
        tell(s, "Nothing changed");
        return false;
    }
    rescan(s);
    tell(s, what);
    return true;
}

int floorTo(int v, int step) {
    // Rounds down below zero too, where plain division rounds toward zero: with step 8, 13 gives
    // 8, -3 gives -8 and -8 stays.
    return (v >= 0 ? v / step : -((-v + step - 1) / step)) * step;
}

// Steps of the grid land on it, from wherever the cursor was; a step of 1 is free.
int stepped(int v, int direction, int step) {
    if (direction == 0) return v;
    if (step == 1) return v + direction;
    // Rounds against the direction first, so a cursor off the grid goes to the next line and not
    // past it: from 13 by 8, right is 8 + 8 = 16 and left is 16 - 8 = 8. The base is the grid of 8
    // for steps of 64 too, so 13 goes right to 72.
    int base = direction > 0 ? floorTo(v, grid) : -floorTo(-v, grid);
    return base + direction * step;
}

// The view follows the cursor when it would leave the screen; the cursor goes
// up to ten screens beyond the level's end, room for a new one.
void follow(Session& s) {
    // The cursor is clamped before the view is moved, so the view never follows it to a place it
    // may not have. It may also go one screen before the level's start.
    s.cursorY = std::clamp(s.cursorY, 0, Platform::screenHeight - 1);
    s.cursorX = std::clamp(s.cursorX, -screenWidth, s.scene.end + 10 * screenWidth);
    if (s.cursorX < s.viewX + grid) s.viewX = s.cursorX - grid;
    if (s.cursorX > s.viewX + screenWidth - 64) s.viewX = s.cursorX - screenWidth + 64;
}

void moveCursor(Session& s, int dx, int dy, unsigned modifiers) {
    // Alt wins over Shift when both are held; with neither, the step chosen in the session counts.
    int step = modifiers & Modifier::alt ? 1 : modifiers & Modifier::shift ? 64 : s.step;
    s.cursorX = stepped(s.cursorX, dx, step);
    s.cursorY = stepped(s.cursorY, dy, step);
    follow(s);
}

// View and cursor move by the same amount, so the cursor keeps its place on the screen until
// follow stops it at either end.
void scroll(Session& s, int by) {
    s.viewX += by;
    s.cursorX += by;
    follow(s);
}

// Tells the player when nothing is there, so callers only test for null. The pointer is into the
// scene and ends with the next change.
const Thing* thingUnderCursor(Session& s) {
    int t = underCursor(s);
    if (t < 0) tell(s, "Nothing under the cursor");
    return t < 0 ? nullptr : &s.scene.things[t];
}

// Holds the session by reference, so it must not outlive it. Each pass of a box polls the proof,
// which keeps it going while the box is open.
Dialogs::Under under(Session& s) {
    return [&s] { EditorView::draw(s, Proof::poll()); };
}

int choose(Session& s, const std::string& title, const std::vector<std::string>& items,
           int highlighted = 0) {
    return Dialogs::choose(under(s), title, items, highlighted);
}

bool askText(Session& s, const std::string& title, std::string& text) {
    return Dialogs::enterText(under(s), title, text, false, 96);
}

bool askNumber(Session& s, const std::string& title, int& number) {
    std::string digits = decimal(number);
    // Nine digits at most, so the largest is 999999999, within a 32-bit int. An emptied box counts
    // as left, and number keeps its value.
    if (!Dialogs::enterText(under(s), title, digits, true, 9) || digits.empty()) return false;
    number = numberValue(digits);
    return true;
}

// ---- Placing, and the things under the cursor ---------------------------------

void place(Session& s) {
    const Directive* d = Palette::directiveOf(s.hand.kind);
    // The background is the kind without a directive: it belongs to the whole level, so the
    // cursor's place plays no part.
    if (!d) {
        std::string name = Palette::thirdOf(s.hand);
        change(s, LevelEdits::withBackground(s.lines, s.style, name),
               name.empty() ? "No background of its own" : "Background " + name);
        return;
    }
    // The text is asked for only while the hand has none; later messages are placed with the same
    // one. Leaving the box places nothing.
    if (d->third == ThirdField::text && s.hand.message.empty() &&
        !askText(s, "The message's text", s.hand.message))
        return;
    std::string line = Palette::lineOf(s.hand, s.style, s.cursorY);
    change(s, LevelEdits::placed(s.lines, s.style, s.cursorX, line),
           std::string("Placed ") + Palette::describe(s.hand));
}

void removeThing(Session& s) {
    // The notice is put together before change runs, while t still points into the scene that
    // change replaces.
    if (const Thing* t = thingUnderCursor(s))
        change(s, LevelEdits::removed(s.lines, s.style, t->line),
               std::string("Deleted the ") + t->directive->name);
}

void pickUp(Session& s, const Thing& t, bool copy, bool byMouse, int fromX, int fromY) {
    // The level stays as it is until putDown; only the line and the offset from the cursor are
    // kept. A thing at x 100 taken at 104 has dx -4, and put down with the cursor at 204 lands at
    // 200.
    s.grab = {true, copy, byMouse, t.line, t.x - fromX, t.y - fromY};
    tell(s, std::string(copy ? "A copy of the " : "The ") + t.directive->name +
                " follows the cursor: Enter puts it down, Escape back");
}

void putDown(Session& s) {
    Grab g = s.grab;
    s.grab.on = false;
    int x = s.cursorX + g.dx, y = s.cursorY + g.dy;
    auto after = g.copy ? LevelEdits::copied(s.lines, s.style, g.line, x, y)
                        : LevelEdits::moved(s.lines, s.style, g.line, x, y);
    change(s, after, g.copy ? "Copied" : "Moved");
}

void grab(Session& s, bool copy) {
    // The same key picks up and puts down. While something is carried, copy is not looked at: it
    // goes down as it was picked up.
    if (s.grab.on) return putDown(s);
    if (const Thing* t = thingUnderCursor(s)) pickUp(s, *t, copy, false, s.cursorX, s.cursorY);
}

// A kind's third field chosen from its list, asked as a number, or typed;
// false when the player left the box.
bool chooseThird(Session& s, int kind, std::string& third) {
    const Directive* d = Palette::directiveOf(kind);
    std::vector<std::string> names = Palette::variantNames(kind);
    if (!names.empty()) {
        // A name not in the list gives the place past the end, which the box clamps to its last
        // item.
        auto at = std::find(names.begin(), names.end(), third);
        int c = choose(s, Palette::keywordOf(kind), names, static_cast<int>(at - names.begin()));
        if (c >= 0) third = names[c];
        return c >= 0;
    }
    if (d && d->third == ThirdField::health) {
        int health = numberValue(third);
        if (!askNumber(s, "The boss's health", health)) return false;
        third = decimal(health);
        return true;
    }
    if (d && d->third == ThirdField::text) return askText(s, "The message's text", third);
    tell(s, std::string(Palette::keywordOf(kind)) + " has no third field");
    return false;
}

void editThing(Session& s) {
    const Thing* t = thingUnderCursor(s);
    if (!t) return;
    // The line and kind are noted first; the box that follows only draws and polls, so t stays
    // good until change.
    int line = t->line, kind = Palette::kindOf(t->directive);
    std::string third = LevelDocument::readAll(s.lines)[line].thirdAsWritten;
    if (!chooseThird(s, kind, third)) return;
    // Names are written in the file's own style; a message's text and a health go in as entered.
    if (t->directive->third != ThirdField::text && t->directive->third != ThirdField::health)
        third = LevelDocument::styledName(s.style, third);
    change(s, LevelEdits::withThird(s.lines, s.style, line, third), "Changed");
}

void chooseHandsThird(Session& s) {
    std::string third = Palette::thirdOf(s.hand);
    const Directive* d = Palette::directiveOf(s.hand.kind);
    // The hand has an empty name for no background, while the list needs a word to start its
    // highlight on.
    if (!d && third.empty()) third = "none";
    if (!chooseThird(s, s.hand.kind, third)) return;
    std::vector<std::string> names = Palette::variantNames(s.hand.kind);
    auto at = std::find(names.begin(), names.end(), third);
    // Messages and healths have no list of names, so the search ends at the end and the lines
    // below set the hand instead.
    if (at != names.end()) Palette::chooseVariant(s.hand, static_cast<int>(at - names.begin()));
    if (d && d->third == ThirdField::health) s.hand.bossHealth = numberValue(third);
    if (d && d->third == ThirdField::text) s.hand.message = third;
}

void chooseKind(Session& s) {
    std::vector<std::string> kinds;
    for (int k = 0; k < Palette::kindCount(); k++) kinds.push_back(Palette::keywordOf(k));
    int c = choose(s, "The kind in hand", kinds, s.hand.kind);
    if (c >= 0) s.hand.kind = c;
}

void chooseBackground(Session& s) {
    // Works on a copy of the hand, so that choosing a background leaves the kind in hand alone.
    Palette::Hand h = s.hand;
    // The background is the palette's last kind.
    h.kind = Palette::kindCount() - 1;
    std::vector<std::string> names = Palette::variantNames(h.kind);
    int c = choose(s, "The level's background", names, Palette::variantOf(h));
    if (c < 0) return;
    // The first item stands for no background, which is written as an empty name.
    std::string name = c == 0 ? "" : names[c];
    change(s, LevelEdits::withBackground(s.lines, s.style, name),
           name.empty() ? "No background of its own" : "Background " + name);
}

// ---- The file ------------------------------------------------------------------

// A game level's copy goes to the player's levels folder, under a name no file has.
std::string freeNameFor(const std::string& stem) {
    std::error_code error;
    // Tries stem.dat, stem-2.dat, stem-3.dat and so on. With the error argument exists gives false
    // on a failure instead of throwing, so a folder that can't be read ends the loop and write
    // reports the trouble.
    for (int n = 1;; n++) {
        std::string path =
            Paths::levelsFolder() + "/" + stem + (n == 1 ? "" : "-" + decimal(n)) + ".dat";
        if (!fs::exists(path, error)) return path;
    }
}

bool write(Session& s, std::string path) {
    std::string why;
    std::error_code error;
    // The folder may not be there yet. A failure here is not looked at, since replaceFile then
    // fails and gives its reason.
    if (s.copyOfGameLevel) fs::create_directories(Paths::levelsFolder(), error);
    if (!replaceFile(path, LevelDocument::join(s.lines), why)) {
        tell(s, "Not saved: " + why);
        return false;
    }
    // The session changes only once the file is written, so after a failure it keeps its old path
    // and still counts as unsaved. The level number stays as open set it, also for a game level's
    // copy under a new name.
    s.path = path;
    s.name = fs::path(path).filename().string();
    s.copyOfGameLevel = false;
    EditHistory::markSaved(s.history);
    tell(s, "Saved " + path);
    return true;
}

bool save(Session& s) {
    if (Proof::searching()) {
        Proof::stop();
        tell(s, "Proving stopped: the level changed");
    }
    // Only the first save of a game level looks for a free name; write clears the flag, and later
    // saves go to that same file.
    std::string path = s.copyOfGameLevel ? freeNameFor(fs::path(s.path).stem().string()) : s.path;
    return write(s, path);
}

int levelEnd(const Session& s) {
    int end = s.scene.end;
    // A portal's x wins over the scene's end, the last portal's if there are several. The keyword
    // is wrapped so that its letters are compared and not its address.
    for (const Thing& t : s.scene.things)
        if (std::string_view(t.directive->keyword) == "PORTAL") end = t.x;
    return end;
}

void prove(Session& s) {
    if (Proof::searching()) {
        Proof::stop();
        tell(s, "Proving stopped");
        return;
    }
    // Saves first, so that the replay's path, made from s.path, belongs to a file with the very
    // lines being proved. A failed save starts no search.
    if ((EditHistory::unsaved(s.history) || s.copyOfGameLevel) && !save(s)) return;
    Proof::start(LevelDocument::join(s.lines), s.levelNumber, levelEnd(s),
                 Proof::replayPathOf(s.path));
    tell(s, "Proving: the autopilot looks for a way through (P stops it)");
}

// Throws away what was typed or clicked earlier, such as the keys of a trial just played, which
// would otherwise act as editor commands.
void drainInput() {
    while (!Platform::nextKey().empty()) {}
    while (Platform::nextMouseEvent().kind != Platform::MouseEvent::none) {}
}

// The level from the cursor: the ship there with full stores and its first
// moments without harm, as at the program's start.
void play(Session& s) {
    // Takes the lines as they stand, so unsaved changes are played too and no file is written.
    LevelLoader::loadText(LevelDocument::join(s.lines));
    world.graceFrames = 0;
    int shipHeight = picture(Pic::player).height;
    // Keeps the whole ship on the screen: with the cursor at the bottom it starts a ship's height
    // higher. The max keeps clamp's upper bound from falling below 0.
    int y = std::clamp(s.cursorY, 0, std::max(0, Platform::screenHeight - shipHeight));
    world.player.x = s.cursorX;
    world.player.y = y;
    // Set from the ship's new x, so that the ship stands at shipScreenX from the first frame.
    world.game.cameraX = world.player.x - shipScreenX;
    playTrial();
    // Read straight after the trial, while the world still holds how it ended.
    s.trial = {true,
               s.cursorX,
               y,
               static_cast<int>(world.player.x),
               world.game.frameCount,
               Replay::outcomeNow()};
    drainInput();
    tell(s, "Played from x " + decimal(s.cursorX) + " to " + decimal(s.trial.toX) + ": " +
                Replay::outcomeName(s.trial.outcome) + " after " + decimal(s.trial.frames) +
                " frames");
}

void showFindings(Session& s) {
    std::vector<std::string> items;
    for (const LevelScene::Finding& f : s.scene.findings)
        items.push_back("line " + decimal(f.finding.line) + ": " + f.finding.message);
    // This line comes after the findings, so its index equals their number, and choosing it goes
    // nowhere.
    if (s.scene.unlistedFindings > 0)
        items.push_back("and " + decimal(s.scene.unlistedFindings) + " more");
    if (items.empty()) return tell(s, "The linter finds nothing");
    int c = choose(s, "The linter's findings (Enter goes there)", items);
    if (c < 0 || c >= static_cast<int>(s.scene.findings.size())) return;
    s.cursorX = s.scene.findings[c].x;
    s.cursorY = s.scene.findings[c].y;
    follow(s);
}

std::string safeStem(const std::string& name) {
    std::string stem;
    // Only letters, digits, - and _ stay: "My level (2).dat" becomes Mylevel2. The cast is needed
    // because isalnum is not defined for negative values. A name with nothing left becomes
    // "imported".
    for (char c : fs::path(name).stem().string())
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') stem += c;
    return stem.empty() ? "imported" : stem.substr(0, 40);
}

void importLevel(Session& s, const Platform::ChosenFile& file) {
    // takeChosenFile was given the size limit, so fewer bytes than the file's size means it went
    // over.
    if (file.bytes.size() != file.size)
        return tell(s, file.name + " is larger than a level may be: not imported");
    std::string why, path = freeNameFor(safeStem(file.name));
    std::error_code error;
    fs::create_directories(Paths::levelsFolder(), error);
    if (!replaceFile(path, file.bytes, why)) return tell(s, "Not imported: " + why);
    // Replaces the whole session, undo history and hand included. The new history begins with
    // nothing done and nothing to save, which fits the file just written.
    s = open(path, file.bytes);
    tell(s, "Imported as " + path);
}

void leave(Session& s) {
    // Leaving goes by steps: while a thing is carried, the first Escape only lets go of it, and
    // the level was never changed.
    if (s.grab.on) {
        s.grab.on = false;
        return tell(s, "Put back");
    }
    if (!EditHistory::unsaved(s.history)) {
        s.leaving = true;
        return;
    }
    int c = choose(s, "This level has unsaved changes",
                   {"Save and leave", "Leave without saving", "Stay"});
    // A save that fails keeps the session open. Stay and leaving the box, -1, both go on editing.
    s.leaving = (c == 0 && save(s)) || c == 1;
}

// Declared ahead, as the menu runs commands and is one itself.
void perform(Session& s, Command c, unsigned modifiers);

void menu(Session& s) {
    std::vector<Command> listed;
    std::vector<std::string> items;
    for (const EditorCommands::CommandRow& r : EditorCommands::commands()) {
        // Export and import are listed only where the platform can trade files with the player.
        bool trade = r.command == Command::exportFile || r.command == Command::importFile;
        if (!r.inMenu || (trade && !Platform::tradesFiles())) continue;
        // listed and items grow together, so the index chosen in one finds the command in the
        // other.
        listed.push_back(r.command);
        std::string keys = r.keys;
        items.push_back(std::string(r.does) + (keys.empty() ? "" : "  (" + keys + ")"));
    }
    int c = choose(s, "Editor", items);
    if (c >= 0) perform(s, listed[c], 0);
}

void help(Session& s) {
    std::vector<std::string> items;
    auto column = [](std::string text, size_t width) {
        // Adds blanks and then cuts, so that every column has the same width: F5 gets twelve
        // blanks after it.
        return (text + std::string(width, ' ')).substr(0, width);
    };
    items.push_back(column("Keys", 14) + column("Pad", 14) + "Does");
    for (const EditorCommands::CommandRow& r : EditorCommands::commands()) {
        if (!*r.does) continue;
        items.push_back(column(*r.keys ? r.keys : "(menu)", 14) + column(r.pad, 14) + r.does);
    }
    items.push_back("Mouse: click places, drag moves, right click deletes, wheel scrolls,");
    items.push_back("  Shift or Ctrl held: no grid; the top bar chooses the kind");
    // The answer is dropped: choosing a line only closes the list.
    choose(s, "The editor's keys", items);
}

void turnKind(Session& s, int by) {
    int n = Palette::kindCount();
    // Adding n keeps the remainder from going negative: from kind 0 one back is n - 1.
    s.hand.kind = (s.hand.kind + by + n) % n;
}

void history(Session& s, bool undo) {
    bool done =
        undo ? EditHistory::undo(s.history, s.lines) : EditHistory::redo(s.history, s.lines);
    if (done) rescan(s);
    // A carried thing is known by its line number, which an undo or redo may shift, so it is let
    // go.
    s.grab.on = false;
    const char* said = done   ? (undo ? "Undone" : "Redone")
                       : undo ? "Nothing to undo"
                              : "Nothing to redo";
    tell(s, said);
}

void jump(Session& s, int x) {
    s.cursorX = x;
    follow(s);
}

void turnStep(Session& s) {
    s.step = s.step == 8 ? 64 : s.step == 64 ? 1 : 8;
    tell(s, "The cursor steps " + decimal(s.step) + " px");
}

void offer(Session& s) {
    // Sends the lines as they stand, saved or not, and leaves the history's saved mark alone.
    Platform::offerFile(s.name, LevelDocument::join(s.lines));
    tell(s, "Offered " + s.name + " as a download");
}

// What each command does; the arrows' steps follow the modifiers held.
struct Action {
    Command command;
    // A plain function pointer, which lambdas that capture nothing turn into. Only the four arrows
    // use the modifiers.
    void (*run)(Session& s, unsigned modifiers);
};

// clang-format off
const Action actions[] = {
    {Command::left, [](Session& s, unsigned m) { moveCursor(s, -1, 0, m); }},
    {Command::right, [](Session& s, unsigned m) { moveCursor(s, 1, 0, m); }},
    {Command::up, [](Session& s, unsigned m) { moveCursor(s, 0, -1, m); }},
    {Command::down, [](Session& s, unsigned m) { moveCursor(s, 0, 1, m); }},
    {Command::pageBack, [](Session& s, unsigned) { scroll(s, -screenWidth); }},
    {Command::pageOn, [](Session& s, unsigned) { scroll(s, screenWidth); }},
    {Command::levelStart, [](Session& s, unsigned) { jump(s, 0); }},
    {Command::levelEnd, [](Session& s, unsigned) { jump(s, s.scene.end); }},
    {Command::nextKind, [](Session& s, unsigned) { turnKind(s, 1); }},
    {Command::previousKind, [](Session& s, unsigned) { turnKind(s, -1); }},
    {Command::chooseKind, [](Session& s, unsigned) { chooseKind(s); }},
    {Command::nextVariant, [](Session& s, unsigned) { Palette::stepVariant(s.hand, 1); }},
    {Command::previousVariant, [](Session& s, unsigned) { Palette::stepVariant(s.hand, -1); }},
    {Command::chooseVariant, [](Session& s, unsigned) { chooseHandsThird(s); }},
    {Command::place, [](Session& s, unsigned) { s.grab.on ? putDown(s) : place(s); }},
    {Command::remove, [](Session& s, unsigned) { removeThing(s); }},
    {Command::grab, [](Session& s, unsigned) { grab(s, false); }},
    {Command::duplicate, [](Session& s, unsigned) { grab(s, true); }},
    {Command::editThing, [](Session& s, unsigned) { editThing(s); }},
    {Command::background, [](Session& s, unsigned) { chooseBackground(s); }},
    {Command::undo, [](Session& s, unsigned) { history(s, true); }},
    {Command::redo, [](Session& s, unsigned) { history(s, false); }},
    {Command::save, [](Session& s, unsigned) { save(s); }},
    {Command::play, [](Session& s, unsigned) { play(s); }},
    {Command::prove, [](Session& s, unsigned) { prove(s); }},
    {Command::findings, [](Session& s, unsigned) { showFindings(s); }},
    {Command::stepSize, [](Session& s, unsigned) { turnStep(s); }},
    {Command::exportFile, [](Session& s, unsigned) { offer(s); }},
    {Command::importFile, [](Session& s, unsigned) { askForImport(s); }},
    {Command::menu, [](Session& s, unsigned) { menu(s); }},
    {Command::help, [](Session& s, unsigned) { help(s); }},
    {Command::leave, [](Session& s, unsigned) { leave(s); }},
};
// clang-format on

void perform(Session& s, Command c, unsigned modifiers) {
    // Command::none has no row, so a key without a command ends here with nothing done.
    for (const Action& a : actions)
        if (a.command == c) return a.run(s, modifiers);
}

// ---- Input ---------------------------------------------------------------------

bool isArrow(Command c) {
    return c == Command::left || c == Command::right || c == Command::up || c == Command::down;
}

void takeKeys(Session& s) {
    for (KeyText k = Platform::nextKey(); !k.empty() && !s.leaving; k = Platform::nextKey()) {
        unsigned modifiers = Platform::keyModifiers();
        Command c = EditorCommands::commandOf(k, modifiers);
        // Noted for repeatHeld. A held keyboard arrow keeps sending keys and so keeps renewing
        // this time.
        if (isArrow(c)) s.lastArrowKey = Platform::clockSeconds();
        perform(s, c, modifiers);
    }
}

// A pad's D-pad or stick held goes on stepping, as a key held does on its own.
void repeatHeld(Session& s) {
    constexpr double delay = 0.5, every = 0.06;
    constexpr struct {
        int scanCode;
        int dx, dy;
    } arrows[] = {{Scan::left, -1, 0}, {Scan::right, 1, 0}, {Scan::up, 0, -1}, {Scan::down, 0, 1}};
    double now = Platform::clockSeconds();
    // An arrow key at 10.0 s lets the first repeat come at 10.5, and further ones at least 0.06 s
    // apart. While arrow keys still arrive closer together than the delay, nothing is added to
    // them.
    if (now - s.lastArrowKey < delay || now - s.lastRepeat < every) return;
    // Every direction held is stepped in the same pass, so two of them move the cursor diagonally.
    for (const auto& a : arrows)
        if (Platform::keyIsDown(a.scanCode)) {
            moveCursor(s, a.dx, a.dy, 0);
            s.lastRepeat = now;
        }
}

// The pointer's place in the level, on the grid unless Shift or Ctrl is held.
void pointAt(Session& s, int screenX, int screenY) {
    bool free = Platform::keyIsDown(Scan::leftShift) || Platform::keyIsDown(Scan::rightShift) ||
                Platform::keyIsDown(Scan::ctrl);
    int x = s.viewX + screenX, y = screenY;
    // Half a grid is added before rounding down, which gives the nearest line: 11 goes to 8, 13 to
    // 16.
    s.cursorX = free ? x : floorTo(x + grid / 2, grid);
    s.cursorY = std::clamp(free ? y : floorTo(y + grid / 2, grid), 0, Platform::screenHeight - 1);
    // From here on it is about a drag: the button went down on a thing and nothing is carried yet.
    if (!s.press.on || s.grab.on || s.press.thing < 0) return;
    // Less than 4 px in all is still a click, so a shaking hand moves nothing.
    if (std::abs(s.cursorX - s.press.x) + std::abs(s.cursorY - s.press.y) < grid / 2) return;
    // The offset is taken from where the button went down, not from the cursor now, so the drag's
    // first stretch counts: a thing at 100 pressed at 104 stands at 108 once the cursor is at 112.
    pickUp(s, s.scene.things[s.press.thing], false, true, s.press.x, s.press.y);
}

void clickBars(Session& s, int x, int y) {
    if (EditorView::menuButton().contains(x, y)) return menu(s);
    for (int k = 0; k < Palette::kindCount(); k++) {
        if (!EditorView::kindRect(k).contains(x, y)) continue;
        // A click on the kind already in hand opens its list of pictures, types or the like; a
        // first click only takes it.
        if (s.hand.kind == k) return chooseHandsThird(s);
        s.hand.kind = k;
    }
}

void mousePress(Session& s, const Platform::MouseEvent& e) {
    if (!EditorView::inLevel(e.y)) {
        if (e.button == Platform::MouseButton::left) clickBars(s, e.x, e.y);
        return;
    }
    // The cursor goes to the pointer before anything else, as the deleting, putting down and
    // pressing below all act at the cursor.
    pointAt(s, e.x, e.y);
    if (e.button == Platform::MouseButton::right) return removeThing(s);
    if (e.button != Platform::MouseButton::left) return;
    // No press is begun here, so the button's release does not place a new thing as well.
    if (s.grab.on) return putDown(s);
    // Nothing is placed yet: on a thing this press may become a drag, and mouseRelease decides.
    s.press = {true, s.cursorX, s.cursorY, underCursor(s)};
}

void mouseRelease(Session& s, const Platform::MouseEvent& e) {
    if (e.button != Platform::MouseButton::left || !s.press.on) return;
    s.press.on = false;
    // Three ends of a press: a dragged thing is put down, a press on an empty place puts the
    // hand's kind there, and a plain click on a thing leaves only the cursor on it.
    if (s.grab.on && s.grab.byMouse) return putDown(s);
    if (s.press.thing < 0) place(s);
}

void takeMouse(Session& s) {
    Platform::Mouse m = Platform::mouse();
    // The pointer takes the cursor only when it has moved, so a mouse at rest does not pull it
    // back from where the keys took it.
    if (m.moves != s.mouseMoves) {
        s.mouseMoves = m.moves;
        if (m.over && EditorView::inLevel(m.y)) pointAt(s, m.x, m.y);
    }
    for (auto e = Platform::nextMouseEvent(); e.kind != Platform::MouseEvent::none && !s.leaving;
         e = Platform::nextMouseEvent()) {
        if (e.kind == Platform::MouseEvent::press) mousePress(s, e);
        if (e.kind == Platform::MouseEvent::release) mouseRelease(s, e);
        if (e.kind == Platform::MouseEvent::wheel) scroll(s, -64 * e.notches);
    }
}

void takeChosenFile(Session& s) {
    Platform::ChosenFile file;
    if (Platform::takeChosenFile(file, fileSizeLimit(FileKind::level))) importLevel(s, file);
}

void pass(Session& s) {
    Proof::Status proof = Proof::poll();
    // Told only when the state differs from the last pass's, as the end of a search would
    // otherwise renew its notice on every pass.
    if (proof.state != s.proofState && proof.state != Proof::Status::searching &&
        !proof.message.empty())
        tell(s, proof.message);
    s.proofState = proof.state;
    Platform::lockScreen();
    EditorView::draw(s, proof);
    Platform::unlockScreen();
    Platform::sleepMs(20);
}

} // namespace

void askForImport(Session& s) {
    // An import replaces the session, and unsaved changes would go with it. The file itself comes
    // later, through takeChosenFile in the loop.
    if (EditHistory::unsaved(s.history)) return tell(s, "Save or undo the changes first");
    Platform::askForFile();
    tell(s, "Choose a level file");
}

int underCursor(const Session& s) {
    return LevelScene::topmostAt(s.scene, s.cursorX, s.cursorY);
}

bool readLevel(const std::string& path, std::string& text, std::string& why) {
    // Cleared first, because it decides the answer: a read that fails without giving a reason
    // counts as an empty level, and one with a reason as a failure.
    why.clear();
    if (readFile(path, text, FileKind::level, why)) return true;
    text.clear();
    return why.empty();
}

int levelNumberOf(const std::string& path) {
    fs::path p(path);
    std::string stem = p.stem().string();
    // One to three digits before .dat: 7.dat gives 7, level7.dat gives 0. The folder is not looked
    // at, and 0 also stands for a number beyond the last level.
    if (p.extension() != ".dat" || stem.empty() || stem.size() > 3 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int n = numberValue(stem);
    return n >= 1 && n <= lastLevel ? n : 0;
}

Session open(const std::string& path, const std::string& text, bool copyOfGameLevel) {
    Session s;
    s.path = path;
    s.name = fs::path(path).filename().string();
    s.copyOfGameLevel = copyOfGameLevel;
    s.levelNumber = levelNumberOf(path);
    s.lines = LevelDocument::split(text);
    // The style is read from the lines just split and kept for the session, so that edits are
    // written as the file already is.
    s.style = LevelDocument::styleOf(s.lines);
    s.cursorY = 200;
    s.viewX = -grid;
    rescan(s);
    return s;
}

void run(Session& s) {
    Platform::claimBrowserKeys(true);
    drainInput();
    // Takes the moves so far as seen, so the pointer does not take the cursor before it is moved.
    s.mouseMoves = Platform::mouse().moves;
    while (!s.leaving && !Platform::closeRequested()) {
        takeKeys(s);
        takeMouse(s);
        takeChosenFile(s);
        // Comes after takeKeys, so an arrow key that has just arrived puts the repeat off.
        repeatHeld(s);
        if (!s.leaving) pass(s);
    }
    // Both ways out of the loop come through here, so no search outlasts the session and the
    // browser gets its keys back.
    Proof::stop();
    Platform::claimBrowserKeys(false);
}

} // namespace Editor
