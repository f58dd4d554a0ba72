// The status readout.
#include "status_readout.h"

#include "entities/player.h"
#include "frame.h"
#include "gfx/blits.h"
#include "gfx/text.h"
#include "platform/platform.h"
#include "race.h"
#include "visual_cues.h"
#include "world/pictures.h"
#include "world/presentation.h"
#include "world/world.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace StatusReadout {

bool enabled = true;

namespace {

// Beside the bars, clear of the boss's health box at the right edge.
constexpr float textX = 60, levelY = 4, scoreY = 16, lineHeight = scoreY - levelY;
constexpr Pic::Id labels[] = {Pic::fuelLabel, Pic::healthLabel, Pic::missileLabel, Pic::gemLabel};

// A label and a number in the caller's buffer: level play allocates nothing.
std::string_view withNumber(char (&buffer)[24], std::string_view label, int n) {
    std::memcpy(buffer, label.data(), label.size());
    char* end = std::to_chars(buffer + label.size(), buffer + sizeof buffer, n).ptr;
    return {buffer, static_cast<size_t>(end - buffer)};
}

// White inside a black outline reads over the palest and the darkest background.
void drawOutlined(Image& screen, float x, float y, std::string_view text,
                  uint32_t color = opaqueWhite) {
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (dx != 0 || dy != 0) drawText(screen, x + dx, y + dy, text, opaqueBlack);
    drawText(screen, x, y, text, color);
}

// Each label hangs a pixel below the end of its bar, or at the top while the
// bar is empty, and never leaves the screen.
void drawLabels(Image& screen) {
    const auto bars = Player::statusBars();
    for (size_t i = 0; i < bars.size(); i++) {
        const Player::StatusBar& bar = bars[i];
        const Sprite& label = picture(labels[i]);
        int shown = bar.value > 0 ? std::clamp(bar.length, 0, Platform::screenHeight) : 0;
        int y = std::min(shown + 1, Platform::screenHeight - label.height);
        drawKeyed(screen, label, static_cast<float>(bar.x), static_cast<float>(y));
    }
}

// "ASSIST FUEL SHIELD": the assists the level is played with, none shown
// when it has none.
std::string_view assistsText(char (&buffer)[48], unsigned assists) {
    std::string_view text = "ASSIST";
    std::memcpy(buffer, text.data(), text.size());
    size_t length = text.size();
    for (const AssistName& a : assistNames) {
        if (!(assists & a.bit)) continue;
        buffer[length++] = ' ';
        for (const char* c = a.name; *c; c++)
            buffer[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return {buffer, length};
}

// The race's clock and splits, from line y down.
void drawRaceLines(Image& screen, float y) {
    Race::Line lines[2];
    int count = Race::readoutLines(lines);
    for (int i = 0; i < count; i++)
        drawOutlined(screen, textX, y + lineHeight * static_cast<float>(i), lines[i].text,
                     lines[i].color);
}

} // namespace

void draw() {
    if (!Presentation::on) return;
    Image& screen = Platform::screen();
    Race::drawGhost(screen);
    if (!enabled) return;
    drawLabels(screen);
    char buffer[24];
    drawOutlined(screen, textX, levelY, withNumber(buffer, "LEVEL ", progress.currentLevel));
    drawOutlined(screen, textX, scoreY, withNumber(buffer, "SCORE ", progress.totalScore));
    // The assists on their line under the score, the race's lines under them.
    float y = scoreY + lineHeight;
    char assists[48];
    if (world.game.assists) {
        drawOutlined(screen, textX, y, assistsText(assists, world.game.assists));
        y += lineHeight;
    }
    drawRaceLines(screen, y);
}

void drawPlayFrame() {
    Platform::lockScreen();
    drawWorld();
    draw();
    VisualCues::draw();
    Platform::unlockScreen();
}

} // namespace StatusReadout
