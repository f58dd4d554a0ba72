// Notices.
#include "notice_screen.h"

#include "gfx/text.h"
#include "platform/key_release.h"
#include "platform/platform.h"
#include "world/pictures.h"
#include "world/screen_frame.h"

#include <vector>

namespace NoticeScreen {

namespace {

// Inside the frame, 8 pixels of margin on either side.
constexpr size_t lineWidth = (650 - 150 - 16) / 8;
constexpr int firstLineY = 116, lineStep = 12;

// Breaks at blanks where it can, else in the middle of a word.
std::vector<std::string> wrapped(std::span<const std::string> lines) {
    std::vector<std::string> out;
    for (std::string_view rest : lines) {
        do {
            // The search includes the index just past a full row, so 60 characters followed by a
            // blank stay on one row.
            size_t cut = rest.size() <= lineWidth ? rest.size() : rest.rfind(' ', lineWidth);
            // A blank at index 0 would give an empty row before a long word, so the word is cut at
            // 60 instead; an empty line keeps its 0 and becomes one blank row.
            if (cut == std::string_view::npos || cut == 0) cut = std::min(rest.size(), lineWidth);
            out.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(cut);
            if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
        } while (!rest.empty());
    }
    return out;
}

void drawCentred(Image& screen, std::string_view text, int y) {
    // Half an 8-pixel character is 4: a full row of 60 starts at 400 - 240 = 160.
    drawText(screen, 400 - 4.0f * static_cast<float>(text.size()), static_cast<float>(y), text,
             opaqueBlack);
}

} // namespace

std::string printable(std::string_view text, size_t longest) {
    std::string out;
    for (char c : text.substr(0, longest)) out += c >= 32 && c < 127 ? c : '?';
    if (text.size() > longest) out += "...";
    return out;
}

void show(std::span<const std::string> lines) {
    std::vector<std::string> rows = wrapped(lines);
    waitForKeyRelease();
    for (;;) {
        beginPanelPass(picture(Pic::background), "- Zyndrax -");
        Image& screen = Platform::screen();
        int y = firstLineY;
        for (const std::string& row : rows) {
            // Rows go from 116 to 356, 21 in all; later ones are dropped, clear of the prompt at
            // 376.
            if (y > 360) break;
            drawCentred(screen, row, y);
            y += lineStep;
        }
        drawCentred(screen, "Press a key", 376);
        if (!endScreenPass().empty() || Platform::closeRequested()) return;
    }
}

} // namespace NoticeScreen
