// The editor's screen.
#include "view.h"

#include "edit_history.h"
#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/platform.h"
#include "world/numbers.h"

#include <algorithm>

namespace EditorView {

namespace {

using Editor::Session;
using LevelScene::Thing;

constexpr uint32_t red = 0xFFFF3030, yellow = 0xFFFFE040, grey = 0xFFA0A0A0;
constexpr int width = Platform::screenWidth, height = Platform::screenHeight;

Image& screen() {
    return Platform::screen();
}

float fx(int x) {
    return static_cast<float>(x);
}

void text(int x, int y, std::string_view t, uint32_t color) {
    drawText(screen(), fx(x), fx(y), t, color);
}

// The box's corners lie one pixel outside the area, so the outline surrounds a picture without
// covering its edge. For x 20 and w 10 the picture fills columns 20 to 29 and the outline stands
// at 19 and 30.
void frame(int x, int y, int w, int h, uint32_t color) {
    drawBox(screen(), fx(x - 1), fx(y - 1), fx(x + w), fx(y + h), color);
}

void drawBackground(const Session& s) {
    fillBox(screen(), 0, 0, fx(width - 1), fx(height - 1), opaqueBlack);
    const Sprite& tile = *s.scene.background;
    // The width below is both a divisor and the loop's step, and zero would do for neither.
    if (tile.empty()) return;
    // C++'s remainder takes the sign of viewX, so the width is added and the remainder taken again
    // to keep the offset from 0 to width - 1. With a tile 640 wide and viewX -10, the remainder
    // -10 becomes 630 and the first copy starts at -630, leaving no gap at the left.
    int offset = ((s.viewX % tile.width) + tile.width) % tile.width;
    for (int x = -offset; x < width; x += tile.width) drawBlended(screen(), tile, fx(x), 0, 255);
}

// A thing as the game draws it; where the game places nothing, a red box.
void drawThing(const Thing& t, int x, int y) {
    if (t.picture) {
        drawKeyed(screen(), *t.picture, fx(x), fx(y));
    } else if (t.placed) {
        text(x, y, t.text, opaqueBlack);
    } else {
        drawBox(screen(), fx(x), fx(y), fx(x + t.width - 1), fx(y + t.height - 1), red);
        text(x + 4, y + 4, "?", red);
    }
}

bool visible(int x, int w, int viewX) {
    // Both x and viewX are level coordinates, and a thing that only meets the edge is out: at x 90
    // and 10 wide it ends where a view at 100 begins.
    return x + w > viewX && x < viewX + width;
}

void drawThings(const Session& s) {
    for (const Thing& t : s.scene.things) {
        // A thing being moved is left out here because drawHand shows it at the cursor. When a
        // copy is held, the original stays in its place.
        if (s.grab.on && !s.grab.copy && t.line == s.grab.line) continue;
        if (visible(t.x, t.width, s.viewX)) drawThing(t, t.x - s.viewX, t.y);
    }
}

void drawFindings(const Session& s) {
    for (const LevelScene::Finding& f : s.scene.findings) {
        // Findings count lines from 1 and the scene from 0. A finding on a line that made no thing
        // still gets a mark, of markerSize.
        int thing = LevelScene::thingOfLine(s.scene, f.finding.line - 1);
        int w = thing >= 0 ? s.scene.things[thing].width : LevelScene::markerSize;
        int h = thing >= 0 ? s.scene.things[thing].height : LevelScene::markerSize;
        if (!visible(f.x, w, s.viewX)) continue;
        frame(f.x - s.viewX, f.y, w, h, red);
        text(f.x - s.viewX, f.y, "!", red);
    }
}

// The kind in hand where it would go, or the thing picked up where it will go.
void drawHand(const Session& s) {
    int x = s.cursorX - s.viewX, y = s.cursorY;
    // A grab takes precedence over the kind in hand, so only one of them is ever shown at the
    // cursor. The offsets keep the thing held by the point where it was taken: picked up at 110
    // with its left edge at 100, dx is -10 and it stays 10 to the left of the cursor.
    if (s.grab.on) {
        int t = LevelScene::thingOfLine(s.scene, s.grab.line);
        if (t < 0) return;
        const Thing& thing = s.scene.things[t];
        drawThing(thing, x + s.grab.dx, y + s.grab.dy);
        frame(x + s.grab.dx, y + s.grab.dy, thing.width, thing.height, yellow);
        return;
    }
    const Sprite* p = Palette::pictureOf(s.hand);
    const Directive* d = Palette::directiveOf(s.hand.kind);
    // A kind may have no picture, or an empty one. A text kind then shows its message in capitals,
    // or TEXT while the message is empty, and other kinds show nothing but the cursor.
    if (p && !p->empty())
        drawBlended(screen(), *p, fx(x), fx(y), 110);
    else if (d && d->third == ThirdField::text)
        text(x, y, s.hand.message.empty() ? "TEXT" : upperCase(s.hand.message), grey);
}

void drawCursor(const Session& s) {
    int under = Editor::underCursor(s);
    // While something is held, drawHand already frames it, and a second yellow frame would confuse
    // the two.
    if (under >= 0 && !s.grab.on) {
        const Thing& t = s.scene.things[under];
        frame(t.x - s.viewX, t.y, t.width, t.height, yellow);
    }
    float x = fx(s.cursorX - s.viewX), y = fx(s.cursorY);
    // Black strokes on both sides keep the white cross visible over bright pictures. They must
    // come before the white ones, since each black arm crosses the other arm's middle line.
    for (int d : {-1, 1}) {
        drawLine(screen(), x - 7, y + fx(d), x + 7, y + fx(d), opaqueBlack);
        drawLine(screen(), x + fx(d), y - 7, x + fx(d), y + 7, opaqueBlack);
    }
    drawLine(screen(), x - 7, y, x + 7, y, opaqueWhite);
    drawLine(screen(), x, y - 7, x, y + 7, opaqueWhite);
}

void bar(int top) {
    fillBox(screen(), 0, fx(top), fx(width - 1), fx(top + barHeight - 1), opaqueBlack);
}

void drawKinds(const Session& s) {
    bar(0);
    for (int k = 0; k < Palette::kindCount(); k++) {
        Rect r = kindRect(k);
        bool held = k == s.hand.kind;
        if (held)
            fillBox(screen(), fx(r.x), fx(r.y), fx(r.x + r.width - 1), fx(r.y + r.height - 1),
                    opaqueWhite);
        text(r.x + 4, 2, Palette::keywordOf(k), held ? opaqueBlack : opaqueWhite);
    }
}

std::string statusText(const Session& s) {
    std::string t = s.name + (EditHistory::unsaved(s.history) ? "*" : "") + "  x " +
                    decimal(s.cursorX) + " y " + decimal(s.cursorY) + "  " +
                    Palette::describe(s.hand);
    // The step is named only when it differs from 8, the value a session starts with.
    if (s.step != 8) t += "  step " + decimal(s.step);
    // Findings the scene counts but does not list are added, so the number can be larger than the
    // number of marks in the level.
    size_t findings = s.scene.findings.size() + static_cast<size_t>(s.scene.unlistedFindings);
    if (findings > 0) t += "  " + decimal(static_cast<int>(findings)) + " findings (L)";
    return t;
}

void drawProof(const Proof::Status& proof, int x) {
    if (proof.state != Proof::Status::searching) return;
    text(x, statusTop + 2, "Proving", yellow);
    // "Proving" takes 7 letters of 8 pixels, 56 in all, and 8 more separate it from the bar. The
    // fill grows with progress, so 0.5 ends it halfway between left and right.
    int left = x + 64, right = width - 4,
        fill = left + static_cast<int>((right - left) * proof.progress);
    drawBox(screen(), fx(left), fx(statusTop + 2), fx(right), fx(statusTop + 9), grey);
    fillBox(screen(), fx(left), fx(statusTop + 2), fx(fill), fx(statusTop + 9), yellow);
}

void drawFoot(const Session& s, const Proof::Status& proof) {
    bar(statusTop);
    std::string status = statusText(s);
    text(4, statusTop + 2, status, opaqueWhite);
    // The notice starts 16 pixels after the status text, at 8 pixels a letter: a status of 40
    // letters puts it at 4 + 320 + 16 = 340.
    int right = 4 + 8 * static_cast<int>(status.size()) + 16;
    // A notice hides the proof's bar until its time is up. The bar starts at 560 unless the status
    // reaches further, so it holds still while the status changes length up to 67 letters.
    bool noticed = Platform::clockSeconds() < s.noticeUntil && !s.notice.empty();
    if (noticed)
        text(right, statusTop + 2, s.notice, yellow);
    else
        drawProof(proof, std::max(right, 560));
    bar(helpTop);
    text(4, helpTop + 2, helpLine(), grey);
    Rect m = menuButton();
    fillBox(screen(), fx(m.x), fx(m.y), fx(m.x + m.width - 1), fx(m.y + m.height - 1), grey);
    text(m.x + 4, m.y + 2, "Menu", opaqueBlack);
}

} // namespace

// A cell is as wide as its keyword at 8 pixels a letter plus 8, which leaves 4 on each side of the
// text drawKinds puts in it. Its x is the sum of the cells before it, so a 5-letter first kind
// puts the second at 48. Drawing and hit testing must both use this one rule.
Rect kindRect(int kind) {
    int x = 0;
    for (int k = 0; k < kind; k++)
        x += 8 * static_cast<int>(std::string_view(Palette::keywordOf(k)).size()) + 8;
    int w = 8 * static_cast<int>(std::string_view(Palette::keywordOf(kind)).size()) + 8;
    return {x, 0, w, barHeight};
}

Rect menuButton() {
    return {width - 44, helpTop, 44, barHeight};
}

bool inLevel(int screenY) {
    return screenY >= barHeight && screenY < statusTop;
}

const char* helpLine() {
    return "Arrows:move Tab:kind Enter:place Del:delete ^Z:undo ^Y:redo ^S:save F5:play F1:keys "
           "Esc:leave";
}

void draw(const Session& s, const Proof::Status& proof) {
    // Later layers cover earlier ones. The bars come last so that things, marks and the cursor
    // reaching into their rows are hidden.
    drawBackground(s);
    drawThings(s);
    drawFindings(s);
    drawHand(s);
    drawCursor(s);
    drawKinds(s);
    drawFoot(s, proof);
}

ListBox listBox(int itemCount) {
    // An empty list still gets one row, and a long one stops at 26, with the rest reached through
    // first. Three items make a box 40 + 36 = 76 high; the 40 holds the title above and the foot
    // below.
    int rows = std::clamp(itemCount, 1, 26);
    int h = 40 + 12 * rows;
    return {{100, (height - h) / 2, 600, h}, (height - h) / 2 + 24, rows};
}

void drawList(const std::string& title, const std::vector<std::string>& items, int first,
              int highlighted, const std::string& foot) {
    ListBox box = listBox(static_cast<int>(items.size()));
    Rect f = box.frame;
    fillBox(screen(), fx(f.x), fx(f.y), fx(f.x + f.width - 1), fx(f.y + f.height - 1), opaqueBlack);
    drawBox(screen(), fx(f.x), fx(f.y), fx(f.x + f.width - 1), fx(f.y + f.height - 1), opaqueWhite);
    text(f.x + f.width / 2 - 4 * static_cast<int>(title.size()), f.y + 8, title, yellow);
    // Rows past the last item stay blank. Only the upper end is checked, so first must not be
    // negative.
    for (int r = 0; r < box.rows && first + r < static_cast<int>(items.size()); r++) {
        int i = first + r, y = box.firstItemY + 12 * r;
        if (i == highlighted)
            fillBox(screen(), fx(f.x + 4), fx(y - 2), fx(f.x + f.width - 5), fx(y + 9),
                    opaqueWhite);
        // A line is cut to what fits: 600 / 8 - 3 = 72 letters take 576 pixels, which from the
        // 12-pixel indent leaves 12 at the right.
        std::string line = items[i].substr(0, static_cast<size_t>(f.width / 8 - 3));
        text(f.x + 12, y, line, i == highlighted ? opaqueBlack : opaqueWhite);
    }
    text(f.x + f.width / 2 - 4 * static_cast<int>(foot.size()), f.y + f.height - 12, foot, grey);
}

} // namespace EditorView
