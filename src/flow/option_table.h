// Every option of the game, each in one row: its line in settings.ini, the
// values it takes and its default, where the help and options screen shows it,
// the command-line options that give it for one run, and how it takes effect.
// The settings file, the options screen and the command line all read this
// table: a new option is a field of Values and a row here. After the rows the
// file has two lines for each play key, its key and its pad button, named after
// KeyBindings' action: key_climb, pad_climb ... key_next_song, pad_next_song.
// An option of each level's has a line for each level instead (ghost_level_3).
#pragma once

#include "ghost_choice.h"
#include "online.h"
#include "platform/key_bindings.h"
#include "platform/one_switch.h"
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "race.h"
#include "status_readout.h"
#include "version.h"
#include "visual_cues.h"
#include "world/presentation.h"
#include "world/state.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Settings {

// The settings' values, each at its row's default until set.
struct Values {
    Values();
    int musicVolume{}, effectsVolume{};
    bool fullscreen{};
    Platform::Scaling scaling{};
    bool smooth{};
    bool statusReadout{};
    Platform::PresentPath present{};
    int ghostOpacity{};
    bool raceClock{};
    int gameSpeed{};
    bool assistFuel{}, assistShield{};
    bool oneSwitch{};
    int autoFire{};
    bool climbToggles{};
    bool reduceFlashing{}, visualCues{};
    KeyBindings::Table keys = KeyBindings::defaults();
    bool online{};
    std::string boardServer, boardName;
    // The ghost each level is raced against, by level (1 to lastLevel).
    std::array<Ghost::Source, lastLevel + 1> ghosts{};
    bool operator==(const Values&) const = default;
};

// An option's field of Values, read and written as a whole number; an option
// of each level's has one value for each level, 1 to lastLevel (the others
// ignore the level).
struct Field {
    int (*getAt)(const Values& v, int level);
    void (*setAt)(Values& v, int level, int value);
    int get(const Values& v, int level = 0) const { return getAt(v, level); }
    void set(Values& v, int value, int level = 0) const { setAt(v, level, value); }
};

template <auto member> constexpr Field field() {
    using Type = std::remove_cvref_t<decltype(std::declval<Values&>().*member)>;
    return {[](const Values& v, int) { return static_cast<int>(v.*member); },
            [](Values& v, int, int value) { v.*member = static_cast<Type>(value); }};
}

template <auto member> constexpr Field levelField() {
    using Type = std::remove_cvref_t<decltype((std::declval<Values&>().*member)[0])>;
    return {[](const Values& v, int level) { return static_cast<int>((v.*member)[level]); },
            [](Values& v, int level, int value) { (v.*member)[level] = static_cast<Type>(value); }};
}

// A word an option's value can be, in lower case (reading ignores case). The
// first word of each value is the one written, and shown on the screen unless
// it has a label; the others are only read.
struct Choice {
    int value;
    const char* word;
    const char* label = nullptr;
};

// A command-line option that gives its option for one run: a value of its own,
// or the word that follows it (--scale whole).
struct Flag {
    const char* name;
    const char* help; // its line in the usage
    int value = 0;
    bool takesWord = false;
};

struct Option {
    const char* name; // in settings.ini
    Field field;
    int standard; // the default
    // One of these words, or else a whole number from low to high in steps.
    std::span<const Choice> choices = {};
    int low = 0, high = 0, step = 1;
    // The page of the options screen it is on, under this label; none for an
    // option of the file only. helpPage is the help screen itself.
    const char* page = nullptr;
    const char* label = nullptr;
    bool heard = false; // a sound effect plays at each change on the screen
    std::span<const Flag> flags = {};
    // Puts its value in force (rows that share one are applied once); none
    // for one its users read from the values.
    void (*apply)(const Values& v);
    // Its line is written only once its value is not the default (or the file
    // has the line already): a file written before it stays as it was.
    bool sparse = false;
    // A value for each level (its field a levelField), each its own line:
    // NAME_N for level N.
    bool perLevel = false;
};

constexpr int volumeStep = 10;
constexpr const char* helpPage = "Help and Options";
constexpr const char* accessibilityPage = "Accessibility";

// An option read where it is used, at a level's start: nothing to put in force.
inline void readWhenUsed(const Values&) {}

inline void applyDisplay(const Values& v) {
    Platform::setDisplay({v.fullscreen, v.scaling, v.smooth, v.present});
}

template <class Enum> constexpr int number(Enum e) {
    return static_cast<int>(e);
}

inline constexpr Choice onOff[] = {{1, "on"}, {0, "off"},  {1, "yes"},
                                   {0, "no"}, {1, "true"}, {0, "false"}};
inline constexpr Choice scalings[] = {
    {number(Platform::Scaling::fit), "fit", "fit the window"},
    {number(Platform::Scaling::wholeMultiples), "whole", "whole multiples"}};
inline constexpr Choice smoothings[] = {{0, "sharp"}, {1, "smooth"}};
inline constexpr Choice climbings[] = {{0, "hold", "while held"},
                                       {1, "toggle", "press on, press off"}};
inline constexpr Choice presents[] = {{number(Platform::PresentPath::automatic), "auto"},
                                      {number(Platform::PresentPath::accelerated), "accelerated"},
                                      {number(Platform::PresentPath::software), "software"}};

inline constexpr Flag fullscreenFlags[] = {{"--fullscreen", "play fullscreen (this run only)", 1},
                                           {"--windowed", "play in a window (this run only)", 0}};
inline constexpr Flag scaleFlags[] = {
    {.name = "--scale",
     .help = "fit the window, or whole multiples only (this run only)",
     .takesWord = true}};

// The file of --ghost is the run's own, never remembered.
inline constexpr Choice ghostSources[] = {{number(Ghost::Source::best), "best"},
                                          {number(Ghost::Source::none), "off"},
                                          {number(Ghost::Source::board), "board"}};

constexpr const char* ghostPage = "Ghosts and splits";

inline constexpr Option options[] = {
    {.name = "music_volume",
     .field = field<&Values::musicVolume>(),
     .standard = 100,
     .high = 100,
     .step = volumeStep,
     .page = helpPage,
     .label = "Music volume",
     .apply = [](const Values& v) { SoundDevice::setMusicVolume(v.musicVolume); }},
    {.name = "effects_volume",
     .field = field<&Values::effectsVolume>(),
     .standard = 100,
     .high = 100,
     .step = volumeStep,
     .page = helpPage,
     .label = "Effects volume",
     .heard = true,
     .apply = [](const Values& v) { SoundDevice::setEffectsVolume(v.effectsVolume); }},
    {.name = "fullscreen",
     .field = field<&Values::fullscreen>(),
     .standard = 0,
     .choices = onOff,
     .page = helpPage,
     .label = "Fullscreen",
     .flags = fullscreenFlags,
     .apply = applyDisplay},
    {.name = "scaling",
     .field = field<&Values::scaling>(),
     .standard = number(Platform::Scaling::fit),
     .choices = scalings,
     .page = helpPage,
     .label = "Scaling",
     .flags = scaleFlags,
     .apply = applyDisplay},
    {.name = "smoothing",
     .field = field<&Values::smooth>(),
     .standard = 0,
     .choices = smoothings,
     .page = helpPage,
     .label = "Smoothing",
     .apply = applyDisplay},
    // The readout of the game's state drawn over the frame in play.
    {.name = "status_readout",
     .field = field<&Values::statusReadout>(),
     .standard = 1,
     .choices = onOff,
     .page = helpPage,
     .label = "Status readout",
     .apply = [](const Values& v) { StatusReadout::enabled = v.statusReadout; }},
    {.name = "present",
     .field = field<&Values::present>(),
     .standard = number(Platform::PresentPath::automatic),
     .choices = presents,
     .apply = applyDisplay},
    // The race against a ghost (race.h).
    {.name = "ghost_opacity",
     .field = field<&Values::ghostOpacity>(),
     .standard = 40,
     .high = 100,
     .step = 10,
     .page = ghostPage,
     .label = "Ghost's opacity",
     .apply = [](const Values& v) { Race::ghostOpacity = v.ghostOpacity; },
     .sparse = true},
    {.name = "race_clock",
     .field = field<&Values::raceClock>(),
     .standard = 0,
     .choices = onOff,
     .page = ghostPage,
     .label = "Clock in the readout",
     .apply = [](const Values& v) { Race::clockShown = v.raceClock; },
     .sparse = true},
    // The ghost chosen before the level starts, remembered for the next time.
    {.name = "ghost_level",
     .field = levelField<&Values::ghosts>(),
     .standard = number(Ghost::Source::best),
     .choices = ghostSources,
     .apply = nullptr,
     .sparse = true,
     .perLevel = true},
    // Each level's best replay sent to the board of online records when it is
    // made (the server and the name are board_server and board_name).
    {.name = "online",
     .field = field<&Values::online>(),
     .standard = 0,
     .choices = onOff,
     .page = "Online records",
     .label = "Send my best runs",
     // The board's record is a ghost to race while they are on.
     .apply =
         [](const Values& v) {
             if (v.online)
                 GhostChoice::boardRecord = Online::recordToRace;
             else if (GhostChoice::boardRecord == Online::recordToRace)
                 GhostChoice::boardRecord = nullptr;
         }},
    // Accessibility. Only the pacing of the frames changes with the speed: a
    // slowed run plays back, and is recorded, as any other.
    {.name = "game_speed",
     .field = field<&Values::gameSpeed>(),
     .standard = 100,
     .low = 50,
     .high = 100,
     .step = 10,
     .page = accessibilityPage,
     .label = "Game speed (%)",
     .apply = readWhenUsed},
    // The assists change the rules from the next level on; a run with any never
    // enters the high-score table.
    {.name = "assist_fuel",
     .field = field<&Values::assistFuel>(),
     .standard = 0,
     .choices = onOff,
     .page = accessibilityPage,
     .label = "Endless fuel",
     .apply = readWhenUsed},
    {.name = "assist_shield",
     .field = field<&Values::assistShield>(),
     .standard = 0,
     .choices = onOff,
     .page = accessibilityPage,
     .label = "Shield",
     .apply = readWhenUsed},
    {.name = "one_switch",
     .field = field<&Values::oneSwitch>(),
     .standard = 0,
     .choices = onOff,
     .page = accessibilityPage,
     .label = "One-switch play",
     .apply = [](const Values& v) { OneSwitch::on = v.oneSwitch; }},
    // The frames between two shots of one-switch play's own fire.
    {.name = "auto_fire",
     .field = field<&Values::autoFire>(),
     .standard = 16,
     .low = 4,
     .high = 40,
     .step = 4,
     .page = accessibilityPage,
     .label = "Auto fire, frames",
     .apply = readWhenUsed},
    {.name = "climb",
     .field = field<&Values::climbToggles>(),
     .standard = 0,
     .choices = climbings,
     .page = accessibilityPage,
     .label = "Climb key",
     .apply = readWhenUsed},
    {.name = "reduce_flashing",
     .field = field<&Values::reduceFlashing>(),
     .standard = 0,
     .choices = onOff,
     .page = accessibilityPage,
     .label = "Reduce flashing",
     .apply = [](const Values& v) { Presentation::reduceFlashing = v.reduceFlashing; }},
    {.name = "visual_cues",
     .field = field<&Values::visualCues>(),
     .standard = 0,
     .choices = onOff,
     .page = accessibilityPage,
     .label = "Visual cues",
     .apply = [](const Values& v) { VisualCues::enabled = v.visualCues; }},
};

// The assists the settings choose (Assist bits).
inline unsigned chosenAssists(const Values& v) {
    return (v.assistFuel ? Assist::fuel : 0) | (v.assistShield ? Assist::shield : 0);
}

constexpr int optionCount = static_cast<int>(std::size(options));

// A setting of the file alone whose value is a text: its line's name, its
// field of Values, its default, whether a text may be its value, and what it
// must be in words.
struct TextOption {
    const char* name;
    std::string Values::*field;
    const char* standard;
    bool (*valid)(std::string_view text);
    const char* expected;
};

inline bool plainText(std::string_view text, size_t longest, unsigned char lowest) {
    if (text.empty() || text.size() > longest) return false;
    for (unsigned char c : text)
        if (c < lowest || c >= 127) return false;
    return true;
}

inline constexpr TextOption textOptions[] = {
    // The online records' server, zyndrax-board serve.
    {"board_server", &Values::boardServer, "http://127.0.0.1:8080",
     [](std::string_view t) {
         return plainText(t, 200, 33) && (t.starts_with("http://") || t.starts_with("https://"));
     },
     "a server's address, http://HOST:PORT or https://HOST"},
    // The name the online records show for the player's runs.
    {"board_name", &Values::boardName, "PLAYER",
     [](std::string_view t) { return plainText(t, 16, 32); }, "a name of 1 to 16 ASCII characters"},
};
constexpr int textOptionCount = static_cast<int>(std::size(textOptions));

// Its levels: 1 to lastLevel for an option of each level's, else only 0.
constexpr int firstLevel(const Option& o) {
    return o.perLevel ? 1 : 0;
}
constexpr int finalLevel(const Option& o) {
    return o.perLevel ? lastLevel : 0;
}

inline Values::Values() {
    for (const Option& o : options)
        for (int level = firstLevel(o); level <= finalLevel(o); level++)
            o.field.set(*this, o.standard, level);
    for (const TextOption& t : textOptions) this->*t.field = t.standard;
}

} // namespace Settings
