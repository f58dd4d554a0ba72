// The help and options screen.
#include "options_screen.h"

#include "audio/sound.h"
#include "gfx/text.h"
#include "platform/key_bindings.h"
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "settings.h"
#include "world/screen_frame.h"

#include <algorithm>
#include <string>

namespace OptionsScreen {

namespace {

using KeyBindings::Action;
using Settings::Values;

constexpr float left = 158, itemLeft = 174, valueLeft = 350;
constexpr char marker[] = "\x01";

// One option: its name, its value as shown, and what a step to the left (-1)
// or to the right (+1) makes of it; Enter steps right, round to the first.
struct Option {
    const char* name;
    std::string (*shown)(const Values& v);
    void (*step)(Values& v, int direction, bool wrap);
};

void stepVolume(int& volume, int direction, bool wrap) {
    int next = volume + direction * Settings::volumeStep;
    volume = wrap && next > 100 ? 0 : std::clamp(next, 0, 100);
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

const Option options[] = {
    {"Music volume", [](const Values& v) { return std::to_string(v.musicVolume); },
     [](Values& v, int d, bool w) { stepVolume(v.musicVolume, d, w); }},
    {"Effects volume", [](const Values& v) { return std::to_string(v.effectsVolume); },
     [](Values& v, int d, bool w) { stepVolume(v.effectsVolume, d, w); }},
    {"Fullscreen", [](const Values& v) { return onOff(v.fullscreen); },
     [](Values& v, int, bool) { v.fullscreen = !v.fullscreen; }},
    {"Scaling",
     [](const Values& v) {
         return std::string(v.scaling == Platform::Scaling::fit ? "fit the window"
                                                                : "whole multiples");
     },
     [](Values& v, int, bool) {
         v.scaling = v.scaling == Platform::Scaling::fit ? Platform::Scaling::wholeMultiples
                                                         : Platform::Scaling::fit;
     }},
    {"Smoothing", [](const Values& v) { return std::string(v.smooth ? "smooth" : "sharp"); },
     [](Values& v, int, bool) { v.smooth = !v.smooth; }},
    {"Status readout", [](const Values& v) { return onOff(v.statusReadout); },
     [](Values& v, int, bool) { v.statusReadout = !v.statusReadout; }},
};

constexpr int optionCount = static_cast<int>(std::size(options));
constexpr int effectsItem = 1;
// After the options: the key bindings' screen, then Back.
constexpr int bindingsItem = optionCount, backItem = optionCount + 1, itemCount = optionCount + 2;

// The bindings' screen: the play keys, then these two.
constexpr int resetItem = KeyBindings::actionCount, bindingsBack = resetItem + 1;

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string padName(const KeyBindings::Binding& b) {
    std::string_view name = KeyBindings::padButtonName(b.padButton);
    return name.empty() ? "-" : std::string(name);
}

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
    for (int a = 0; a < KeyBindings::actionCount; a++)
        line(left, static_cast<float>(90 + 12 * a), bindingRow(Action(a), v.keys.of[a]));
    line(left, 156, "Menus: Up, Down, 1 to 9, Enter, Space, Escape;");
    line(left, 168, "       pad: D-pad, A chooses, B or Start goes back");
    line(left, 180, "F11 or Alt+Enter: fullscreen    F12: screenshot");
}

void drawOptions(const Sprite& backdrop, int highlighted) {
    beginScreenPass(backdrop, "- Help and Options -");
    const Values& v = Settings::values();
    drawControls(v);
    for (int i = 0; i < itemCount; i++) {
        float y = static_cast<float>(204 + 16 * i);
        drawMarker(i == highlighted, y);
        if (i < optionCount) {
            line(itemLeft, y, options[i].name);
            line(valueLeft, y, options[i].shown(v));
        } else {
            line(itemLeft, y, i == bindingsItem ? "Key bindings" : "Back");
        }
    }
    line(left, 344, "Up, Down: choose   Left, Right, Enter: change");
    line(left, 356, "Escape or F1: close");
}

void drawBindings(const Sprite& backdrop, int highlighted, int waiting) {
    beginScreenPass(backdrop, "- Key Bindings -");
    const KeyBindings::Table& keys = Settings::values().keys;
    line(itemLeft, 100, padded("", 14) + padded("Keyboard", 13) + "Pad");
    for (int i = 0; i <= bindingsBack; i++) {
        float y = static_cast<float>(116 + 16 * i);
        drawMarker(i == highlighted, y);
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

bool closes(const KeyText& key) {
    return key.is(KeyCode::escape) || isKey(key, Scan::f1) || Platform::closeRequested();
}

// Up and Down move the highlight; the other keys say what they do to the item:
// 0 nothing, -1 Left, +1 Right, 2 Enter or Space.
int move(const KeyText& key, int& highlighted, int count) {
    if (isKey(key, Scan::up)) highlighted = std::max(highlighted - 1, 0);
    if (isKey(key, Scan::down)) highlighted = std::min(highlighted + 1, count - 1);
    if (isKey(key, Scan::left)) return -1;
    if (isKey(key, Scan::right)) return 1;
    return key.is(KeyCode::enter) || key.is(' ') ? 2 : 0;
}

void changeOption(int item, int action) {
    Values v = Settings::values();
    options[item].step(v, action == 2 ? 1 : action, action == 2);
    Settings::change(v);
    if (item == effectsItem) SoundDevice::playEffect(Sound::bonusSample);
}

// The control pressed while a play key waits for one: a key, or a pad button.
bool bind(Action a, int control) {
    Values v = Settings::values();
    bool bound = control >= KeyBindings::padControl(0)
                     ? KeyBindings::bindPadButton(v.keys, a, control - KeyBindings::padControl(0))
                     : KeyBindings::bindKey(v.keys, a, control);
    if (bound) Settings::change(v);
    return bound;
}

void resetBindings() {
    Values v = Settings::values();
    v.keys = KeyBindings::defaults();
    Settings::change(v);
}

void runBindings(const Sprite& backdrop) {
    int highlighted = 0, waiting = -1;
    KeyText key;
    for (;;) {
        drawBindings(backdrop, highlighted, waiting);
        key = endScreenPass();
        if (Platform::closeRequested()) return;
        if (waiting >= 0) {
            // Every key waited for also types: only the press itself counts.
            int control = KeyBindings::takePress();
            if (control == Scan::f1 || (control && bind(Action(waiting), control))) waiting = -1;
            continue;
        }
        if (closes(key)) return;
        int action = move(key, highlighted, bindingsBack + 1);
        if (action == 0) continue;
        if (highlighted == bindingsBack) return;
        if (highlighted == resetItem) {
            resetBindings();
        } else {
            waiting = highlighted;
            KeyBindings::takePress();
        }
    }
}

} // namespace

void run(const Sprite& backdrop) {
    Settings::followWindow();
    int highlighted = 0;
    KeyText key;
    for (;;) {
        drawOptions(backdrop, highlighted);
        key = endScreenPass();
        if (closes(key)) return;
        int action = move(key, highlighted, itemCount);
        if (action == 0) continue;
        if (highlighted == backItem) return;
        if (highlighted == bindingsItem)
            runBindings(backdrop);
        else
            changeOption(highlighted, action);
        if (Platform::closeRequested()) return;
    }
}

} // namespace OptionsScreen
