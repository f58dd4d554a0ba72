// The player's settings and their file.
#include "settings.h"

#include "io/files.h"
#include "io/paths.h"
#include "platform/sound_device.h"
#include "status_readout.h"
#include "world/numbers.h"

#include <cctype>
#include <cstdio>

namespace Settings {

namespace {

using KeyBindings::Action;
using Platform::PresentPath;
using Platform::Scaling;

// The words a setting's value can be, the first written for it.
struct Word {
    const char* text;
    int value;
};

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <size_t n> bool readWord(std::string_view text, const Word (&words)[n], int& value) {
    std::string word = lowerCase(text);
    for (const Word& w : words)
        if (word == w.text) return value = w.value, true;
    return false;
}

template <size_t n> std::string wordOf(int value, const Word (&words)[n]) {
    for (const Word& w : words)
        if (w.value == value) return w.text;
    return words[0].text;
}

constexpr Word onOff[] = {{"on", 1}, {"off", 0}, {"yes", 1}, {"no", 0}, {"true", 1}, {"false", 0}};
constexpr Word scalings[] = {{"fit", static_cast<int>(Scaling::fit)},
                             {"whole", static_cast<int>(Scaling::wholeMultiples)}};
constexpr Word smoothings[] = {{"sharp", 0}, {"smooth", 1}};
constexpr Word presents[] = {{"auto", static_cast<int>(PresentPath::automatic)},
                             {"accelerated", static_cast<int>(PresentPath::accelerated)},
                             {"software", static_cast<int>(PresentPath::software)}};

bool readVolume(std::string_view text, int& volume) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) digits++;
    if (digits == 0 || digits != text.size() || digits > 3) return false;
    int v = numberValue(text);
    if (v > 100 || v % volumeStep != 0) return false;
    volume = v;
    return true;
}

template <class T> bool readEnum(std::string_view text, const auto& words, T& field) {
    int value = 0;
    if (!readWord(text, words, value)) return false;
    field = static_cast<T>(value);
    return true;
}

template <Action a> bool readKey(std::string_view text, Values& v) {
    return KeyBindings::bindKey(v.keys, a, KeyBindings::keyNamed(text));
}

template <Action a> bool readPad(std::string_view text, Values& v) {
    if (lowerCase(text) == "none") return v.keys.of[a].padButton = KeyBindings::noButton, true;
    return KeyBindings::bindPadButton(v.keys, a, KeyBindings::padButtonNamed(text));
}

template <Action a> std::string keyText(const Values& v) {
    return std::string(KeyBindings::keyName(v.keys.of[a].key));
}

template <Action a> std::string padText(const Values& v) {
    std::string_view name = KeyBindings::padButtonName(v.keys.of[a].padButton);
    return name.empty() ? "none" : std::string(name);
}

struct Setting {
    const char* name;
    const char* expected; // what a value must be, for the complaint
    bool (*read)(std::string_view text, Values& v);
    std::string (*write)(const Values& v);
};

template <Action a> constexpr Setting keySetting(const char* name) {
    return {name, "a key's name (Up, Space, A, F2 ...)", readKey<a>, keyText<a>};
}

template <Action a> constexpr Setting padSetting(const char* name) {
    return {name, "a pad button (D-pad up, A, B, X, Y, LB, RB, Back) or none", readPad<a>,
            padText<a>};
}

const Setting settings[] = {
    {"music_volume", "0 to 100 in steps of 10",
     [](std::string_view t, Values& v) { return readVolume(t, v.musicVolume); },
     [](const Values& v) { return decimal(v.musicVolume); }},
    {"effects_volume", "0 to 100 in steps of 10",
     [](std::string_view t, Values& v) { return readVolume(t, v.effectsVolume); },
     [](const Values& v) { return decimal(v.effectsVolume); }},
    {"fullscreen", "on or off",
     [](std::string_view t, Values& v) { return readEnum(t, onOff, v.fullscreen); },
     [](const Values& v) { return wordOf(v.fullscreen, onOff); }},
    {"scaling", "fit or whole",
     [](std::string_view t, Values& v) { return readEnum(t, scalings, v.scaling); },
     [](const Values& v) { return wordOf(static_cast<int>(v.scaling), scalings); }},
    {"smoothing", "sharp or smooth",
     [](std::string_view t, Values& v) { return readEnum(t, smoothings, v.smooth); },
     [](const Values& v) { return wordOf(v.smooth, smoothings); }},
    {"status_readout", "on or off",
     [](std::string_view t, Values& v) { return readEnum(t, onOff, v.statusReadout); },
     [](const Values& v) { return wordOf(v.statusReadout, onOff); }},
    {"present", "auto, accelerated or software",
     [](std::string_view t, Values& v) { return readEnum(t, presents, v.present); },
     [](const Values& v) { return wordOf(static_cast<int>(v.present), presents); }},
    keySetting<KeyBindings::climb>("key_climb"),
    padSetting<KeyBindings::climb>("pad_climb"),
    keySetting<KeyBindings::faster>("key_faster"),
    padSetting<KeyBindings::faster>("pad_faster"),
    keySetting<KeyBindings::fire>("key_fire"),
    padSetting<KeyBindings::fire>("pad_fire"),
    keySetting<KeyBindings::pause>("key_pause"),
    padSetting<KeyBindings::pause>("pad_pause"),
    keySetting<KeyBindings::nextSong>("key_next_song"),
    padSetting<KeyBindings::nextSong>("pad_next_song"),
};

constexpr int settingCount = static_cast<int>(std::size(settings));

constexpr const char* header =
    "# Zyndrax settings, NAME = VALUE on each line. The game writes this file when\n"
    "# a setting changes on its help and options screen (F1); it keeps every line\n"
    "# it does not know.\n";

struct State {
    Values stored, current;
    std::string text; // the file as last read or written
};

State s;

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return t;
}

bool ignored(std::string_view line) {
    std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#' || t.front() == ';';
}

// The setting a NAME = VALUE line names, or -1; value is what follows the '='.
int settingOf(std::string_view line, std::string_view& value) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return -1;
    std::string name = lowerCase(trimmed(line.substr(0, equals)));
    value = trimmed(line.substr(equals + 1));
    for (int i = 0; i < settingCount; i++)
        if (name == settings[i].name) return i;
    return -1;
}

std::string lineOf(const Setting& setting, const Values& v) {
    return std::string(setting.name) + " = " + setting.write(v);
}

void readLine(std::string_view line, int number, Values& v, std::vector<std::string>& complaints) {
    if (ignored(line)) return;
    std::string_view value;
    int i = settingOf(line, value);
    std::string where = "line " + decimal(number) + ": " + std::string(trimmed(line)) + ": ";
    if (i < 0) {
        if (line.find('=') == std::string_view::npos)
            complaints.push_back(where + "NAME = VALUE expected, the line is kept as it is");
        return;
    }
    if (settings[i].read(value, v)) return;
    complaints.push_back(where + settings[i].expected + " expected, " +
                         settings[i].write(Values{}) + " used");
    settings[i].read(settings[i].write(Values{}), v);
}

void apply() {
    const Values& v = s.current;
    SoundDevice::setMusicVolume(v.musicVolume);
    SoundDevice::setEffectsVolume(v.effectsVolume);
    Platform::setDisplay({v.fullscreen, v.scaling, v.smooth, v.present});
    StatusReadout::enabled = v.statusReadout;
    KeyBindings::use(v.keys);
}

void save() {
    std::string text = fileText(s.stored, s.text), why, path = Paths::settingsFile();
    if (replaceFile(path, text, why))
        s.text = text;
    else
        std::fprintf(stderr, "zyndrax: could not save the settings to %s: %s\n", path.c_str(),
                     why.c_str());
}

} // namespace

const Values& values() {
    return s.current;
}

Values read(const std::string& text, std::vector<std::string>& complaints) {
    Values v;
    int number = 0;
    forEachLine(text, [&](std::string_view line) { readLine(line, ++number, v, complaints); });
    return v;
}

std::string fileText(const Values& v, const std::string& old) {
    std::string text = old.empty() ? header : "";
    bool written[settingCount] = {};
    forEachLine(old, [&](std::string_view line) {
        std::string_view value;
        int i = settingOf(line, value);
        if (i >= 0 && written[i]) return;
        text += (i >= 0 ? lineOf(settings[i], v) : std::string(line)) + "\n";
        if (i >= 0) written[i] = true;
    });
    for (int i = 0; i < settingCount; i++)
        if (!written[i]) text += lineOf(settings[i], v) + "\n";
    return text;
}

void load() {
    std::string path = Paths::settingsFile();
    s = State{};
    readFile(path, s.text, FileKind::settings);
    std::vector<std::string> complaints;
    s.stored = s.current = read(s.text, complaints);
    for (const std::string& c : complaints)
        std::fprintf(stderr, "zyndrax: %s, %s\n", path.c_str(), c.c_str());
    apply();
}

void reset() {
    s = State{};
    apply();
}

void overrideFullscreen(bool on) {
    s.current.fullscreen = on;
    apply();
}

void overrideScaling(Scaling scaling) {
    s.current.scaling = scaling;
    apply();
}

void change(const Values& changed) {
    if (changed == s.current) return;
    for (const Setting& setting : settings) {
        std::string now = setting.write(changed);
        if (now != setting.write(s.current)) setting.read(now, s.stored);
    }
    s.current = changed;
    apply();
    save();
}

void followWindow() {
    Platform::Display shown = Platform::display();
    if (shown.fullscreen == s.current.fullscreen && shown.smooth == s.current.smooth) return;
    Values v = s.current;
    v.fullscreen = shown.fullscreen;
    v.smooth = shown.smooth;
    change(v);
}

} // namespace Settings
