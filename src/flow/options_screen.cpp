// The help and options screen.
#include "options_screen.h"

#include "audio/sound.h"
#include "gfx/text.h"
#include "platform/key_bindings.h"
#include "platform/one_switch.h"
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "settings.h"
#include "world/numbers.h"
#include "world/screen_frame.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace OptionsScreen {

namespace {

using KeyBindings::Action;
using Settings::Option, Settings::Values;
using Table = std::span<const Option>;

// Markers are drawn at left and labels at itemLeft, 16 further on, so the highlight moves without
// shifting any text. The values and the scroll arrows have columns of their own.
constexpr float left = 158, itemLeft = 174, valueLeft = 350, moreLeft = 634;
constexpr char marker[] = "\x01";

// A row of a page: an option of the table, another page, the key bindings'
// screen or Back.
enum class Kind { option, page, bindings, back };

// The kind says which pointer is set: option for Kind::option, page for Kind::page, neither for
// the other two. Both point to what the table holds, so the table must outlive the items.
struct Item {
    Kind kind;
    const Option* option = nullptr;
    const char* page = nullptr;
};

// Pages are compared by their text, not by pointer, so two options that spell a page alike share
// it. An option without a label or a page is on no page at all.
bool onPage(const Option& o, std::string_view page) {
    return o.label && o.page && page == o.page;
}

// The pages after the help screen's own, in the order the table names them.
std::vector<const char*> laterPages(Table table) {
    std::vector<const char*> pages;
    for (size_t i = 0; i < table.size(); i++) {
        const char* page = table[i].page;
        if (!table[i].label || !page || std::string_view(page) == Settings::helpPage) continue;
        // A page is added at the first option that names it, when no earlier option is on it:
        // options on pages A, B, A give the list A, B.
        if (std::none_of(table.begin(), table.begin() + i,
                         [&](const Option& o) { return onPage(o, page); }))
            pages.push_back(page);
    }
    return pages;
}

// Back is added last on every page, so the list is never empty and highlight 0 is a valid index.
// Only the help page lists other pages, which keeps the pages one level deep.
std::vector<Item> itemsOf(Table table, std::string_view page) {
    std::vector<Item> items;
    for (const Option& o : table)
        if (onPage(o, page)) items.push_back({Kind::option, &o});
    if (page == Settings::helpPage) {
        items.push_back({Kind::bindings});
        for (const char* later : laterPages(table)) items.push_back({Kind::page, nullptr, later});
    }
    items.push_back({Kind::back});
    return items;
}

// Where a page's items are drawn: from top, room rows at a time, the first
// shown scrolled so that the highlighted one is in view.
struct List {
    float top;
    int room;
    int first = 0;
};

// A list shorter than its room is shown whole. Otherwise the callers rely on first + room staying
// within the items, which holds because runPage moves first only as far as the highlight needs.
int shownCount(const List& list, const std::vector<Item>& items) {
    return std::min(list.room, static_cast<int>(items.size()));
}

float rowY(const List& list, int row) {
    return list.top + 16.0f * static_cast<float>(row);
}

// A number is shown as it is. A choice is shown by its label, or by its word when it has none, and
// a value that is not among the shown choices gives an empty text.
std::string valueShown(const Option& o, const Values& v) {
    int value = o.field.get(v);
    if (o.choices.empty()) return decimal(value);
    for (const Settings::Choice& c : Settings::shownChoices(o))
        if (c.value == value) return c.label ? c.label : c.word;
    return "";
}

// A step to the left (-1) or to the right (+1): a number stops at its ends,
// or with wrap goes round to its lowest; choices go round.
void step(const Option& o, Values& v, int direction, bool wrap) {
    int value = o.field.get(v);
    if (o.choices.empty()) {
        int next = value + direction * o.step;
        // With low 0, high 10 and step 3, a step right from 9 makes 12: it is clamped to 10, or
        // with wrap becomes 0. Wrap looks at the high end only, as changeOption asks for it just
        // with direction +1.
        o.field.set(v, wrap && next > o.high ? o.low : std::clamp(next, o.low, o.high));
        return;
    }
    std::vector<Settings::Choice> shown = Settings::shownChoices(o);
    int count = static_cast<int>(shown.size()), at = 0;
    while (at < count && shown[at].value != value) at++;
    // Adding count keeps the index from going negative: of 3 choices, left from 0 gives (0 - 1 +
    // 3) % 3 = 2. A value not found leaves at == count, which at % count turns into 0, so the step
    // starts from the first choice. There must be at least one shown choice, as count is the
    // divisor.
    o.field.set(v, shown[(at % count + direction + count) % count].value);
}

// The bindings' screen: the play keys, then these two.
constexpr int resetItem = KeyBindings::actionCount, bindingsBack = resetItem + 1;

// Text that is already as wide or wider is kept whole, never cut, and then pushes the next column
// to the right.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string padName(const KeyBindings::Binding& b) {
    std::string_view name = KeyBindings::padButtonName(b.padButton);
    return name.empty() ? "-" : std::string(name);
}

// The widths 14 and 13 are also those of the headings in drawControls and drawBindings; change
// them together or the columns part.
std::string bindingRow(Action a, const KeyBindings::Binding& b) {
    return padded(KeyBindings::actionName(a), 14) +
           padded(std::string(KeyBindings::keyName(b.key)), 13) + padName(b);
}

void line(float x, float y, const std::string& text) {
    drawText(Platform::screen(), x, y, text, opaqueBlack);
}

void drawMarker(bool on, float y) {
    if (on) line(left, y, marker);
}

void drawControls(const Values& v) {
    line(left, 76, padded("Play keys", 14) + padded("Keyboard", 13) + "Pad");
    // Rows start at 90 and are 12 apart, and the fixed lines below begin at 156. Five rows fit,
    // the fifth at 138; a sixth, at 150, would run into them.
    for (int a = 0; a < KeyBindings::actionCount; a++)
        line(left, static_cast<float>(90 + 12 * a), bindingRow(Action(a), v.keys.of[a]));
    line(left, 156, "Menus: Up, Down, 1 to 9, Enter, Space, Escape;");
    line(left, 168, "       pad: D-pad, A chooses, B or Start goes back");
    line(left, 180, "F11 or Alt+Enter: fullscreen    F12: screenshot");
}

// The label is not null here, since onPage lets no option without one into the items.
std::string labelOf(const Item& item) {
    if (item.kind == Kind::option) return item.option->label;
    if (item.kind == Kind::page) return item.page;
    return item.kind == Kind::bindings ? "Key bindings" : "Back";
}

// The help screen's own page under the controls; every other page alone.
List listOf(std::string_view page) {
    // The first number is the top, the second the room; first stays 0. Ten rows from 204 end at
    // 348 and fourteen from 100 end at 308, with the two lines of help still to come below.
    return page == Settings::helpPage ? List{204, 10} : List{100, 14};
}

void drawItems(const std::vector<Item>& items, const List& list, int highlighted) {
    const Values& v = Settings::values();
    int shown = shownCount(list, items);
    for (int row = 0; row < shown; row++) {
        // row counts places on the screen, list.first + row counts items. The highlight is an
        // item's index, so it is compared with the sum.
        const Item& item = items[list.first + row];
        float y = rowY(list, row);
        drawMarker(list.first + row == highlighted, y);
        line(itemLeft, y, labelOf(item));
        if (item.kind == Kind::option) line(valueLeft, y, valueShown(*item.option, v));
    }
    // The arrows tell that items are hidden: "^" beside the first row when some lie above, "v"
    // beside the last when some lie below.
    if (list.first > 0) line(moreLeft, rowY(list, 0), "^");
    if (list.first + shown < static_cast<int>(items.size()))
        line(moreLeft, rowY(list, shown - 1), "v");
}

void drawPage(const Sprite& backdrop, std::string_view page, const std::vector<Item>& items,
              const List& list, int highlighted) {
    beginPanelPass(backdrop, "- " + std::string(page) + " -");
    bool help = page == Settings::helpPage;
    if (help) drawControls(Settings::values());
    drawItems(items, list, highlighted);
    // The help lines follow the last row shown, so they move up under a short list.
    float y = rowY(list, shownCount(list, items));
    line(left, y + 12, "Up, Down: choose   Left, Right, Enter: change");
    line(left, y + 24, help ? "Escape or F1: close" : "Escape or F1: back");
}

void drawBindings(const Sprite& backdrop, int highlighted, int waiting) {
    beginPanelPass(backdrop, "- Key Bindings -");
    const KeyBindings::Table& keys = Settings::values().keys;
    line(itemLeft, 100, padded("", 14) + padded("Keyboard", 13) + "Pad");
    for (int i = 0; i <= bindingsBack; i++) {
        float y = static_cast<float>(116 + 16 * i);
        drawMarker(i == highlighted, y);
        // The order of the tests matters: the two extra items come after the play keys and must be
        // caught before i is used as an Action or as an index of keys.of. With waiting at -1 no
        // row shows the prompt.
        std::string text = i == resetItem      ? "Reset to defaults"
                           : i == bindingsBack ? "Back"
                           : i == waiting      ? padded(KeyBindings::actionName(Action(i)), 14) +
                                                "press a key or a pad button"
                                          : bindingRow(Action(i), keys.of[i]);
        line(itemLeft, y, text);
    }
    line(left, 320, "A key or button bound to another play key");
    line(left, 332, "swaps with it. Menus keep their own keys.");
    line(left, 356, waiting >= 0 ? "F1: keep it as it was" : "Escape or F1: back");
}

bool isKey(const KeyText& key, int scanCode) {
    return key.isExtended(scanCode);
}

// A request to close the window counts as Escape, so nested screens close one after another.
bool closes(const KeyText& key) {
    return key.is(KeyCode::escape) || isKey(key, Scan::f1) || Platform::closeRequested();
}

// Up and Down move the highlight; the other keys say what they do to the item:
// 0 nothing, -1 Left, +1 Right, 2 Enter or Space.
int move(const KeyText& key, int& highlighted, int count) {
    // The highlight stops at both ends. Moving it gives action 0, so the callers just draw again.
    if (isKey(key, Scan::up)) highlighted = std::max(highlighted - 1, 0);
    if (isKey(key, Scan::down)) highlighted = std::min(highlighted + 1, count - 1);
    if (isKey(key, Scan::left)) return -1;
    if (isKey(key, Scan::right)) return 1;
    return key.is(KeyCode::enter) || key.is(' ') ? 2 : 0;
}

void changeOption(const Option& option, int action) {
    Values v = Settings::values();
    // Enter and Space step right with wrap, so that one key alone reaches the low values again;
    // Left and Right stop at a number's ends.
    step(option, v, action == 2 ? 1 : action, action == 2);
    Settings::change(v);
    // Played after the change, so that the sample is heard with the new value.
    if (option.heard) SoundDevice::playEffect(Sound::bonusSample);
}

// The control pressed while a play key waits for one: a key, or a pad button.
bool bind(Action a, int control) {
    Values v = Settings::values();
    // Keys and pad buttons share one range of numbers, the buttons from padControl(0) up. Taking
    // that base away gives the button's index: padControl(0) + 3 is button 3.
    bool bound = control >= KeyBindings::padControl(0)
                     ? KeyBindings::bindPadButton(v.keys, a, control - KeyBindings::padControl(0))
                     : KeyBindings::bindKey(v.keys, a, control);
    if (bound) Settings::change(v);
    return bound;
}

// Works on a copy of all the values, so the other options keep theirs.
void resetBindings() {
    Values v = Settings::values();
    v.keys = KeyBindings::defaults();
    Settings::change(v);
}

// The loop has two states: waiting is -1 while an item is being chosen, or the index of the play
// key that waits for its new control.
void runBindings(const Sprite& backdrop) {
    int highlighted = 0, waiting = -1;
    OneSwitch::Scan scan = OneSwitch::Scan::start();
    KeyText key;
    for (;;) {
        // The one-switch highlight stands still while a key is waited for, or it would leave the
        // row being bound.
        if (waiting < 0) highlighted = scan.next(highlighted, bindingsBack + 1);
        drawBindings(backdrop, highlighted, waiting);
        key = endScreenPass();
        // Tested before the waiting branch, which goes on without calling closes and would
        // otherwise keep the screen open.
        if (Platform::closeRequested()) return;
        if (waiting >= 0) {
            // Every key waited for also types: only the press itself counts.
            int control = KeyBindings::takePress();
            // No press gives 0 and the wait goes on, as it does when bind refuses the control. F1
            // ends the wait with the binding unchanged, so it can't be bound here.
            if (control == Scan::f1 || (control && bind(Action(waiting), control))) waiting = -1;
            continue;
        }
        int action = OneSwitch::pressed() ? 2 : 0;
        if (action == 0 && closes(key)) return;
        if (action == 0) action = move(key, highlighted, bindingsBack + 1);
        // Left and Right give an action other than 0 too, so on this screen they choose the item
        // just as Enter does.
        if (action == 0) continue;
        if (highlighted == bindingsBack) return;
        if (highlighted == resetItem) {
            resetBindings();
        } else {
            waiting = highlighted;
            // The result is dropped on purpose: the press that chose this row must not be taken as
            // its new key on the next pass.
            KeyBindings::takePress();
        }
    }
}

// A page until Back, Escape or F1; its items open the pages they name.
void runPage(const Sprite& backdrop, Table table, std::string_view page) {
    std::vector<Item> items = itemsOf(table, page);
    List list = listOf(page);
    int highlighted = 0, count = static_cast<int>(items.size());
    OneSwitch::Scan scan = OneSwitch::Scan::start();
    for (;;) {
        highlighted = scan.next(highlighted, count);
        // Scrolls by the least that brings the highlight into view: with room 10, first 0 and
        // highlight 12, the lower bound 12 - 10 + 1 = 3 makes items 3 to 12 show. Going up past
        // the first row, the upper bound pulls first down to the highlight.
        list.first = std::clamp(list.first, highlighted - list.room + 1, highlighted);
        drawPage(backdrop, page, items, list, highlighted);
        KeyText key = endScreenPass();
        // The switch is asked before the keys. When it is pressed, whatever the key would have
        // meant, closing included, is passed over.
        int action = OneSwitch::pressed() ? 2 : 0;
        if (action == 0 && closes(key)) return;
        if (action == 0) action = move(key, highlighted, count);
        list.first = std::clamp(list.first, highlighted - list.room + 1, highlighted);
        if (action == 0) continue;
        const Item& item = items[highlighted];
        if (item.kind == Kind::back) return;
        if (item.kind == Kind::option) changeOption(*item.option, action);
        // The called page has its own highlight and scrolling, so on return this one stands where
        // it was.
        if (item.kind == Kind::page) runPage(backdrop, table, item.page);
        if (item.kind == Kind::bindings) runBindings(backdrop);
        // A request to close made inside the screen just opened ends this one as well, without
        // drawing it again.
        if (Platform::closeRequested()) return;
    }
}

} // namespace

void run(const Sprite& backdrop) {
    runWith(backdrop, Settings::options);
}

void runWith(const Sprite& backdrop, std::span<const Settings::Option> table) {
    // Done before the first page is built, since the pages draw from Settings::values().
    Settings::followWindow();
    runPage(backdrop, table, Settings::helpPage);
}

} // namespace OptionsScreen
