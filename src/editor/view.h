// The editor's screen: the level as it will play (its background, every thing
// with its own picture at its place) scrolled to the view, the linter's
// findings marked where they are, the cursor with the kind in hand, and three
// bars over it: the kinds to choose from at the top, the status and the help
// line at the foot.
#pragma once

#include "proof.h"
#include "session.h"

namespace EditorView {

struct Rect {
    int x, y, width, height;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

constexpr int barHeight = 12;
constexpr int statusTop = 456; // the status bar, then the help line under it
constexpr int helpTop = 468;

// The kinds' names in the top bar, and the menu's button at the foot's right.
Rect kindRect(int kind);
Rect menuButton();
// Whether a point of the screen is the level's, not a bar's.
bool inLevel(int screenY);
// The help line's text: the keyboard's main keys.
const char* helpLine();

// The whole screen, drawn into the platform's screen (locked by the caller).
void draw(const Editor::Session& s, const Proof::Status& proof);

// A box of lines over the editor: a title, items, one of them highlighted;
// first is the item shown at the top. The box's place, for the mouse.
struct ListBox {
    Rect frame;
    int firstItemY, rows;
};
ListBox listBox(int itemCount);
void drawList(const std::string& title, const std::vector<std::string>& items, int first,
              int highlighted, const std::string& foot);

} // namespace EditorView
