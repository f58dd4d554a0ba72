// The editor's boxes.
#include "dialogs.h"

#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/pad_keys.h"
#include "platform/platform.h"
#include "view.h"

#include <algorithm>

namespace Dialogs {

namespace {

using EditorView::Rect;

// Runs the editor's boxes, each a loop that takes all input until it is answered. choose and
// enterText empty the waiting keys, then the mouse events, look whether the window is closing, and
// only then call pass, which draws the caller's screen and the box over it under one screen lock
// and sleeps 20 ms. The text box's places are worked out once by textBox; drawing and clicks both
// ask its cell, rowCount and columns, so what is lit and what is hit agree.
void pass(const Under& under, const std::function<void()>& box) {
    Platform::lockScreen();
    under();
    box();
    Platform::unlockScreen();
    Platform::sleepMs(20);
}

bool chooses(const KeyText& k) {
    return k.is(KeyCode::enter) || k.is(' ');
}

// Home and End give steps longer than a list is expected to be and rely on choose to clamp the
// sum. A key that moves nothing gives 0, so choose can add the answer for every key.
int listMove(const KeyText& k, int rows) {
    if (k.isExtended(Scan::up)) return -1;
    if (k.isExtended(Scan::down)) return 1;
    if (k.isExtended(Scan::pageUp)) return -rows;
    if (k.isExtended(Scan::pageDown)) return rows;
    if (k.isExtended(Scan::home)) return -1000000;
    if (k.isExtended(Scan::end)) return 1000000;
    return 0;
}

// The list's item under a point, or -1.
int itemAt(const EditorView::ListBox& box, int first, int count, int x, int y) {
    // Points above the first item are turned away before the division, which rounds toward zero
    // and would give them row 0.
    if (!box.frame.contains(x, y) || y < box.firstItemY - 2) return -1;
    // An item's row is 12 px high and begins 2 px above its text: firstItemY - 2 is row 0,
    // firstItemY + 10 is row 1.
    int row = (y - box.firstItemY + 2) / 12;
    return row < box.rows && first + row < count ? first + row : -1;
}

// The box's own keys: letters, digits and signs, then what they do.
struct Keypad {
    // One character for each key. The actions are not among these rows; TextBox counts them as one
    // row more, the last.
    std::vector<std::string> rows;
    // press knows the actions by their place here, and columns by their number, so a change here
    // needs one in both.
    static constexpr const char* actions[] = {"Space", "Delete", "OK", "Cancel"};
};

Keypad keypadOf(bool digitsOnly) {
    if (digitsOnly) return {{"0123456789"}};
    return {{"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "0123456789.,!", "?:;-'\"()/+=#*"}};
}

constexpr int cellWidth = 28, cellHeight = 16, actionWidth = 84;

struct TextBox {
    Keypad pad;
    Rect frame;
    int gridLeft, gridTop;

    int rowCount() const { return static_cast<int>(pad.rows.size()) + 1; }
    int columns(int row) const {
        return row < static_cast<int>(pad.rows.size()) ? static_cast<int>(pad.rows[row].size()) : 4;
    }
    // Each cell is a little smaller than its pitch, which leaves a gap where a click hits nothing.
    Rect cell(int row, int column) const {
        if (row < static_cast<int>(pad.rows.size()))
            return {gridLeft + column * cellWidth, gridTop + row * cellHeight, cellWidth - 2,
                    cellHeight - 2};
        return {gridLeft + column * actionWidth, gridTop + row * cellHeight, actionWidth - 4,
                cellHeight - 2};
    }
};

TextBox textBox(bool digitsOnly) {
    TextBox b{keypadOf(digitsOnly), {}, 0, 0};
    // Four rows of characters and the actions make 56 + 5 * 16 = 136 px; digits alone make 88.
    int h = 56 + b.rowCount() * cellHeight;
    b.frame = {60, (Platform::screenHeight - h) / 2, 680, h};
    // Centres thirteen columns on x 400, the frame's middle: 400 - 182 = 218. The shorter row of
    // digits starts there too.
    b.gridLeft = 400 - 13 * cellWidth / 2;
    b.gridTop = b.frame.y + 44;
    return b;
}

// The far corner goes out as the last pixel inside: x 0 and width 10 give 0 to 9.
void fill(const Rect& r, uint32_t color) {
    fillBox(Platform::screen(), static_cast<float>(r.x), static_cast<float>(r.y),
            static_cast<float>(r.x + r.width - 1), static_cast<float>(r.y + r.height - 1), color);
}

void label(int x, int y, std::string_view t, uint32_t color) {
    drawText(Platform::screen(), static_cast<float>(x), static_cast<float>(y), t, color);
}

void drawTextBox(const TextBox& b, const std::string& title, const std::string& text, int row,
                 int column) {
    fill(b.frame, opaqueBlack);
    const Rect& f = b.frame;
    drawBox(Platform::screen(), static_cast<float>(f.x), static_cast<float>(f.y),
            static_cast<float>(f.x + f.width - 1), static_cast<float>(f.y + f.height - 1),
            opaqueWhite);
    label(f.x + 8, f.y + 8, title, 0xFFFFE040);
    // At 8 px a character, 680 / 8 - 3 = 82 fit with the cursor mark after them. A longer text
    // shows its end, where the typing happens.
    size_t shown = static_cast<size_t>(f.width / 8 - 3);
    std::string tail = text.size() > shown ? text.substr(text.size() - shown) : text;
    label(f.x + 8, f.y + 24, tail + "_", opaqueWhite);
    for (int r = 0; r < b.rowCount(); r++)
        for (int c = 0; c < b.columns(r); c++) {
            Rect cell = b.cell(r, c);
            bool lit = r == row && c == column;
            fill(cell, lit ? opaqueWhite : 0xFF404040);
            std::string name = r < static_cast<int>(b.pad.rows.size())
                                   ? std::string(1, b.pad.rows[r][static_cast<size_t>(c)])
                                   : Keypad::actions[c];
            label(cell.x + (cell.width - 8 * static_cast<int>(name.size())) / 2, cell.y + 3, name,
                  lit ? opaqueBlack : opaqueWhite);
        }
}

// What a key or click did to the box: nothing keeps it open, the other two close it.
enum class Pressed { nothing, done, cancelled };

// A key of the box pressed: its character typed, or its action done.
Pressed press(const TextBox& b, int row, int column, std::string& text, size_t longest) {
    // At the longest length a further character is dropped without a word, while Delete still
    // works.
    if (row < static_cast<int>(b.pad.rows.size())) {
        if (text.size() < longest) text += b.pad.rows[row][static_cast<size_t>(column)];
        return Pressed::nothing;
    }
    if (column == 0 && text.size() < longest) text += ' ';
    if (column == 1 && !text.empty()) text.pop_back();
    return column == 2 ? Pressed::done : column == 3 ? Pressed::cancelled : Pressed::nothing;
}

bool typable(const KeyText& k, bool digitsOnly) {
    if (k.length != 1 || k.bytes[0] < 32 || k.bytes[0] >= 127) return false;
    return !digitsOnly || (k.bytes[0] >= '0' && k.bytes[0] <= '9');
}

// The arrows move round the box's keys; a row of fewer keys keeps the column in it.
void moveOnKeypad(const TextBox& b, const KeyText& k, int& row, int& column) {
    int rows = b.rowCount();
    if (k.isExtended(Scan::up)) row = (row + rows - 1) % rows;
    if (k.isExtended(Scan::down)) row = (row + 1) % rows;
    if (k.isExtended(Scan::left)) column--;
    if (k.isExtended(Scan::right)) column++;
    int n = b.columns(row);
    // Brings the column into the new row, also from below zero: -1 in a row of 4 becomes 3, and
    // column 12 of the letters becomes 0 among the actions.
    column = (column % n + n) % n;
}

} // namespace

int choose(const Under& under, const std::string& title, const std::vector<std::string>& items,
           int highlighted, const std::string& foot) {
    int count = static_cast<int>(items.size());
    // An empty list must leave here, as the clamps below would get an upper bound of -1, under
    // their lower one.
    if (count == 0) return -1;
    EditorView::ListBox box = EditorView::listBox(count);
    int first = 0;
    // Callers may pass a place outside the list, such as one past the end for a name not found;
    // that lights the last item.
    highlighted = std::clamp(highlighted, 0, count - 1);
    for (;;) {
        for (KeyText k = Platform::nextKey(); !k.empty(); k = Platform::nextKey()) {
            if (chooses(k)) return highlighted;
            if (k.is(KeyCode::escape)) return -1;
            highlighted = std::clamp(highlighted + listMove(k, box.rows), 0, count - 1);
        }
        for (auto e = Platform::nextMouseEvent(); e.kind != Platform::MouseEvent::none;
             e = Platform::nextMouseEvent()) {
            if (e.kind == Platform::MouseEvent::wheel)
                highlighted = std::clamp(highlighted - 3 * e.notches, 0, count - 1);
            if (e.kind != Platform::MouseEvent::press) continue;
            // first is still that of the last pass drawn, so a click is judged by the list as the
            // player saw it.
            int item = itemAt(box, first, count, e.x, e.y);
            if (item >= 0) return item;
            // A click inside the frame but on no item, as on the title, changes nothing.
            if (!box.frame.contains(e.x, e.y)) return -1;
        }
        if (Platform::closeRequested()) return -1;
        // Scrolls no further than needed to show the highlight: with 10 rows, first 0 and
        // highlight 15, first becomes 6.
        first = std::clamp(first, highlighted - box.rows + 1, highlighted);
        pass(under, [&] { EditorView::drawList(title, items, first, highlighted, foot); });
    }
}

bool enterText(const Under& under, const std::string& title, std::string& text, bool digitsOnly,
               size_t longest) {
    TextBox b = textBox(digitsOnly);
    // Typing works on a copy, so cancelling needs nothing undone.
    std::string typed = text;
    const int actionRow = b.rowCount() - 1;
    int row = actionRow, column = 0; // on Space: the keyboard's Space types a blank
    for (;;) {
        Pressed done = Pressed::nothing;
        while (done == Pressed::nothing) {
            KeyText k = Platform::nextKey();
            if (k.empty()) break;
            if (k.is(KeyCode::enter)) done = Pressed::done;
            if (k.is(KeyCode::escape)) done = Pressed::cancelled;
            if (k.is(KeyCode::backspace) || k.isExtended(Scan::del) ||
                k.isExtended(Scan::count + static_cast<int>(PadKeys::Button::west)))
                press(b, actionRow, 1, typed, longest);
            // Space presses the lit key of the box, and so types a blank only while Space itself
            // is lit.
            if (k.is(' '))
                done = press(b, row, column, typed, longest);
            else if (typable(k, digitsOnly)) {
                if (typed.size() < longest) typed += static_cast<char>(k.bytes[0]);
                // Back to Space after each typed character, so that the keyboard's next blank is a
                // blank and not the key lit before.
                row = actionRow, column = 0;
            }
            moveOnKeypad(b, k, row, column);
        }
        while (done == Pressed::nothing) {
            Platform::MouseEvent e = Platform::nextMouseEvent();
            if (e.kind == Platform::MouseEvent::none) break;
            if (e.kind != Platform::MouseEvent::press) continue;
            for (int r = 0; r < b.rowCount(); r++)
                for (int c = 0; c < b.columns(r); c++)
                    if (b.cell(r, c).contains(e.x, e.y)) {
                        row = r, column = c;
                        done = press(b, r, c, typed, longest);
                    }
        }
        // Closing the window wins even over an OK in the same pass, and the caller's text stays.
        if (Platform::closeRequested()) done = Pressed::cancelled;
        if (done == Pressed::done) text = typed;
        if (done != Pressed::nothing) return done == Pressed::done;
        pass(under, [&] { drawTextBox(b, title, typed, row, column); });
    }
}

} // namespace Dialogs
