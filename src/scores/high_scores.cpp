// The high-score table and its screens.
#include "high_scores.h"

#include "gfx/shapes.h"
#include "gfx/text.h"
#include "io/files.h"
#include "io/paths.h"
#include "platform/key_release.h"
#include "platform/one_switch.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/screen_frame.h"
#include "world/state.h"

#include <vector>

namespace HighScores {

HighScoreEntry highScores[entryCount];

namespace {

// Drawn at the start of every pass of both screens. The screen is never
// cleared, so what it showed before, and a character taken back with
// Backspace, fades into the background over some twenty passes.
void drawFrame() {
    beginScreenPass(picture(Pic::background), "- High Score -");
}

// Around the name and the score: what they are for, where the next character
// goes, and how to end.
void drawNameHelp(const std::string& name) {
    Image& screen = Platform::screen();
    drawText(screen, 158, 84, "Your score made the table of the eight best!", opaqueBlack);
    if (name.size() < nameCapacity)
        drawText(screen, 158 + 8.0f * static_cast<float>(8 + name.size()), 116, "_", opaqueBlack);
    drawText(screen, 158, 164, "Type your name (up to " + decimal(nameCapacity) + " characters).",
             opaqueBlack);
    drawText(screen, 158, 180, "Backspace takes a character back.", opaqueBlack);
    drawText(screen, 158, 196, "Enter or Escape ends it (B or Start on a pad).", opaqueBlack);
}

// In one-switch play a name is typed by scanning: the letters and a space,
// then an item that takes a character back and one that ends the name; the
// highlight moves on every second and the switch takes what it is on.
constexpr std::string_view scannedLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
constexpr int takeBackItem = static_cast<int>(scannedLetters.size()), endItem = takeBackItem + 1,
              scannedItems = endItem + 1;

void drawScannedItems(int highlighted) {
    Image& screen = Platform::screen();
    for (int i = 0; i < scannedItems; i++) {
        bool letter = i < takeBackItem;
        float x =
            letter ? 158.0f + 16.0f * static_cast<float>(i) : 158.0f + 48.0f * (i - takeBackItem);
        float y = letter ? 228.0f : 248.0f;
        std::string_view text = letter ? scannedLetters.substr(i, 1) : i == endItem ? "End" : "Del";
        drawText(screen, x, y, text, opaqueBlack);
        if (i == highlighted)
            drawBox(screen, x - 3, y - 3, x + 8.0f * static_cast<float>(text.size()) + 2, y + 10,
                    opaqueBlack);
    }
    drawText(screen, 158, 272, "The switch takes the highlighted letter.", opaqueBlack);
}

void drawNameScreen(const std::string& name, int score, int scanned) {
    drawFrame();
    drawText(Platform::screen(), 158, 116, "Player: " + name, opaqueBlack);
    drawText(Platform::screen(), 158, 132, "Score: " + decimal(score), opaqueBlack);
    drawNameHelp(name);
    if (OneSwitch::on) drawScannedItems(scanned);
}

// What the switch types: the highlighted letter, or a Backspace.
KeyText scannedKey(int item) {
    if (item == takeBackItem) return KeyText::character(KeyCode::backspace);
    return KeyText::character(static_cast<unsigned char>(scannedLetters[item]));
}

// Escape does not cancel: like Enter, and like closing the window, it enters
// the score with the name typed so far.
std::string typedName(int score) {
    waitForKeyRelease();
    std::string name;
    KeyText key;
    OneSwitch::Scan scan = OneSwitch::Scan::start();
    int scanned = 0;
    for (;;) {
        typeKey(name, key);
        scanned = scan.next(scanned, scannedItems);
        drawNameScreen(name, score, scanned);
        key = endScreenPass();
        if (OneSwitch::pressed()) {
            if (scanned == endItem) return name;
            key = scannedKey(scanned);
        }
        if (key.is(KeyCode::enter) || key.is(KeyCode::escape) || Platform::closeRequested())
            return name;
    }
}

void drawTable() {
    drawFrame();
    for (int k = 1; k <= entryCount; k++)
        drawText(Platform::screen(), 158, static_cast<float>(100 + 16 * k),
                 rowText(highScores[k - 1]), opaqueBlack);
    drawText(Platform::screen(), 158, 260,
             "Enter, Space or Escape goes on (A, B or Start on a pad).", opaqueBlack);
}

std::string_view trimLeadingSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// A name from the file as typing could have made it.
std::string typedForm(std::string_view line) {
    std::string name;
    for (char c : line) {
        if (name.size() == nameCapacity) break;
        if (nameCharacter(static_cast<unsigned char>(c))) name += c;
    }
    return name;
}

} // namespace

// Control characters never enter a name: a line feed would split the name's
// line in the file and shift every entry after it.
bool nameCharacter(unsigned char c) {
    return c >= 32 && c != 127;
}

void clear() {
    for (HighScoreEntry& e : highScores) e = {"", 0};
}

void readTable(const std::string& text) {
    std::vector<std::string_view> lines;
    forEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    for (size_t k = 0; k < entryCount && 2 * k < lines.size(); k++) {
        highScores[k].name = typedForm(lines[2 * k]);
        highScores[k].score =
            2 * k + 1 < lines.size() ? numberValue(trimLeadingSpaces(lines[2 * k + 1])) : 0;
    }
}

void load() {
    std::string text;
    if (readFile(Paths::highScoresFile(), text, FileKind::highScores)) readTable(text);
}

std::string tableText() {
    std::string text;
    for (const HighScoreEntry& e : highScores)
        text += e.name + "\r\n" + fileDecimal(e.score) + "\r\n";
    return text;
}

bool save(std::string& why) {
    return replaceFile(Paths::highScoresFile(), tableText(), why);
}

// A score equal to the lowest entry does not enter.
bool qualifies(int score) {
    return score > highScores[entryCount - 1].score;
}

void insert(std::string_view name, int score) {
    int p = 0;
    while (p < entryCount && highScores[p].score >= score) p++;
    if (p == entryCount) return;
    for (int k = entryCount - 1; k > p; k--) highScores[k] = highScores[k - 1];
    highScores[p] = {std::string(name), score};
}

void typeKey(std::string& name, const KeyText& key) {
    if (key.is(KeyCode::backspace)) {
        if (!name.empty()) name.pop_back();
        return;
    }
    if (key.length != 1 || name.size() >= nameCapacity) return;
    unsigned char c = key.bytes[0];
    if (nameCharacter(c)) name += static_cast<char>(c);
}

void enter(int score) {
    if (qualifies(score)) {
        insert(typedName(score), score);
        keepSaves();
    }
    show();
}

std::string rowText(const HighScoreEntry& entry) {
    return ("[" + decimal(entry.score) + "]     ").substr(0, 8) + entry.name;
}

void show() {
    waitForKeyRelease();
    OneSwitch::forgetPress();
    KeyText key;
    do {
        drawTable();
        key = endScreenPass();
    } while (!key.is(KeyCode::enter) && !key.is(KeyCode::escape) && !key.is(' ') &&
             !OneSwitch::pressed() && !Platform::closeRequested());
}

} // namespace HighScores
