// The settings file: its exact bytes, the lines it cannot read, the lines it
// keeps, and the settings in force as the player and the command line change them.
#include "flow/settings.h"
#include "io/files.h"
#include "io/paths.h"
#include "platform/headless/silent.h"
#include "support/fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

using Settings::Values;

namespace {

// The accessibility page's options at their defaults, as a file has them.
constexpr const char* accessibilityDefaults = "game_speed = 100\n"
                                              "assist_fuel = off\n"
                                              "assist_shield = off\n"
                                              "one_switch = off\n"
                                              "auto_fire = 16\n"
                                              "climb = hold\n"
                                              "reduce_flashing = off\n"
                                              "visual_cues = off\n";

// The first piece must be a std::string, since two plain literals' pointers cannot be added to
// splice in accessibilityDefaults. The order of the lines is part of what is tested: a new file
// lists its settings in just this order.
const std::string defaultFile =
    std::string("# Zyndrax settings, NAME = VALUE on each line. The game writes this file when\n"
                "# a setting changes on its help and options screen (F1); it keeps every line\n"
                "# it does not know.\n"
                "music_volume = 100\n"
                "effects_volume = 100\n"
                "fullscreen = off\n"
                "scaling = fit\n"
                "smoothing = sharp\n"
                "status_readout = on\n"
                "present = auto\n"
                "online = off\n") +
    accessibilityDefaults +
    "key_climb = Up\n"
    "pad_climb = D-pad up\n"
    "key_faster = Right\n"
    "pad_faster = D-pad right\n"
    "key_fire = Space\n"
    "pad_fire = A\n"
    "key_pause = Escape\n"
    "pad_pause = B\n"
    "key_next_song = 0\n"
    "pad_next_song = none\n"
    "board_server = http://127.0.0.1:8080\n"
    "board_name = PLAYER\n";

// Gives every plain setting and both texts a value other than the default, but moves only four
// bindings, each to a key or button no other play key has, so nothing is swapped. The ghosts'
// settings and the race clock stay at their defaults, which is why no expected text made from
// these values has a line for them.
Values changedEverywhere() {
    Values v;
    v.musicVolume = 30;
    v.effectsVolume = 0;
    v.fullscreen = true;
    v.scaling = Platform::Scaling::wholeMultiples;
    v.smooth = true;
    v.statusReadout = false;
    v.present = Platform::PresentPath::software;
    v.gameSpeed = 60;
    v.assistFuel = v.assistShield = true;
    v.oneSwitch = true;
    v.autoFire = 12;
    v.climbToggles = true;
    v.reduceFlashing = v.visualCues = true;
    v.online = true;
    v.boardServer = "https://board.example.org";
    v.boardName = "ACE of 'x'";
    KeyBindings::bindKey(v.keys, KeyBindings::climb, 17);         // W
    KeyBindings::bindKey(v.keys, KeyBindings::nextSong, 73);      // Page Up
    KeyBindings::bindPadButton(v.keys, KeyBindings::fire, 8);     // Y
    KeyBindings::bindPadButton(v.keys, KeyBindings::nextSong, 9); // LB
    return v;
}

} // namespace

TEST(SettingsFile, ANewFileHoldsEverySettingAfterItsHeader) {
    // The second argument is the old file's text. With none, the header and every setting that is
    // not sparse are written; the tests below pass an old text and get it rewritten instead.
    EXPECT_EQ(Settings::fileText(Values{}, ""), defaultFile);
    std::string changed = Settings::fileText(changedEverywhere(), "");
    // Each text ends with its line break, so a value has to match to its end: "music_volume = 30"
    // alone would also be found in a line that went on with more digits.
    for (const char* line :
         {"music_volume = 30\n", "effects_volume = 0\n", "fullscreen = on\n", "scaling = whole\n",
          "smoothing = smooth\n", "status_readout = off\n", "present = software\n",
          "game_speed = 60\n", "assist_fuel = on\n", "assist_shield = on\n", "one_switch = on\n",
          "auto_fire = 12\n", "climb = toggle\n", "reduce_flashing = on\n", "visual_cues = on\n",
          "key_climb = W\n", "pad_fire = Y\n", "key_next_song = Page Up\n", "pad_next_song = LB\n"})
        EXPECT_NE(changed.find(line), std::string::npos) << line << changed;
}

TEST(SettingsFile, WhatItWritesReadsBackTheSame) {
    std::vector<std::string> complaints;
    EXPECT_TRUE(Settings::read(defaultFile, complaints) == Values{});
    // Both reads add to the same list of complaints, so the one check at the end covers the two of
    // them.
    EXPECT_TRUE(Settings::read(Settings::fileText(changedEverywhere(), ""), complaints) ==
                changedEverywhere());
    EXPECT_TRUE(complaints.empty());
}

struct LineCase {
    const char* text;
    bool (*holds)(const Values& v);
    const char* complaint; // "" for none
};

// Each bad line leaves its setting at its default, with one complaint naming
// the line and what it should have held.
TEST(SettingsFile, ReadingLines) {
    // Names and fixed words are read in any case and with blanks around them, but a server's
    // address and a player's name keep their case. A name nobody knows passes without a word,
    // while a line with no equals sign is complained of. A value can be well formed and still be
    // refused: 45 is between 0 and 100 but not a step of 10, and F1 is a real key that cannot be
    // bound to fire.
    const LineCase cases[] = {
        {"music_volume = 40", [](const Values& v) { return v.musicVolume == 40; }, ""},
        {"  Music_Volume=40  \r\n", [](const Values& v) { return v.musicVolume == 40; }, ""},
        {"music_volume = 0", [](const Values& v) { return v.musicVolume == 0; }, ""},
        {"music_volume = 45", [](const Values& v) { return v.musicVolume == 100; },
         "line 1: music_volume = 45: 0 to 100 in steps of 10 expected, 100 used"},
        {"music_volume = 110", [](const Values& v) { return v.musicVolume == 100; }, "line 1"},
        {"effects_volume = -10", [](const Values& v) { return v.effectsVolume == 100; }, "line 1"},
        {"effects_volume = loud", [](const Values& v) { return v.effectsVolume == 100; }, "line 1"},
        {"effects_volume =", [](const Values& v) { return v.effectsVolume == 100; }, "line 1"},
        {"fullscreen = yes", [](const Values& v) { return v.fullscreen; }, ""},
        {"fullscreen = maybe", [](const Values& v) { return !v.fullscreen; },
         "line 1: fullscreen = maybe: on or off expected, off used"},
        {"scaling = WHOLE",
         [](const Values& v) { return v.scaling == Platform::Scaling::wholeMultiples; }, ""},
        {"scaling = stretch", [](const Values& v) { return v.scaling == Platform::Scaling::fit; },
         "line 1"},
        {"smoothing = smooth", [](const Values& v) { return v.smooth; }, ""},
        {"status_readout = off", [](const Values& v) { return !v.statusReadout; }, ""},
        {"present = software",
         [](const Values& v) { return v.present == Platform::PresentPath::software; }, ""},
        {"key_fire = page down",
         [](const Values& v) { return v.keys.of[KeyBindings::fire].key == 81; }, ""},
        {"key_fire = F1", [](const Values& v) { return v.keys.of[KeyBindings::fire].key == 57; },
         "line 1: key_fire = F1: a key's name (Up, Space, A, F2 ...) expected, Space used"},
        {"key_fire = Hyper", [](const Values& v) { return v.keys.of[KeyBindings::fire].key == 57; },
         "line 1"},
        {"pad_pause = none",
         [](const Values& v) {
             // "none" is a value of its own for a pad button and takes the button away without a
             // complaint. It is not the same as a refused name such as Start in the next case,
             // which leaves the default button, 5, bound.
             return v.keys.of[KeyBindings::pause].padButton == KeyBindings::noButton;
         },
         ""},
        {"pad_pause = Start",
         [](const Values& v) { return v.keys.of[KeyBindings::pause].padButton == 5; }, "line 1"},
        {"online = on", [](const Values& v) { return v.online; }, ""},
        {"board_server = https://Board.example.org:8443/",
         [](const Values& v) { return v.boardServer == "https://Board.example.org:8443/"; }, ""},
        {"board_server = ftp://board.example.org",
         [](const Values& v) { return v.boardServer == "http://127.0.0.1:8080"; },
         "line 1: board_server = ftp://board.example.org: a server's address, http://HOST:PORT "
         "or https://HOST expected, http://127.0.0.1:8080 used"},
        {"board_server = http://a b", [](const Values& v) { return v == Values{}; }, "line 1"},
        {"board_name = Ace Pilot", [](const Values& v) { return v.boardName == "Ace Pilot"; }, ""},
        {"board_name =", [](const Values& v) { return v.boardName == "PLAYER"; }, "line 1"},
        {"board_name = ABCDEFGHIJKLMNOPQ", [](const Values& v) { return v == Values{}; }, "line 1"},
        {"board_name = caf\xC3\xA9", [](const Values& v) { return v == Values{}; }, "line 1"},
        {"# music_volume = 10", [](const Values& v) { return v.musicVolume == 100; }, ""},
        {"; music_volume = 10", [](const Values& v) { return v.musicVolume == 100; }, ""},
        {"window_title = mine", [](const Values& v) { return v == Values{}; }, ""},
        {"music volume 40", [](const Values& v) { return v == Values{}; },
         "line 1: music volume 40: NAME = VALUE expected, the line is kept as it is"},
        {"", [](const Values& v) { return v == Values{}; }, ""},
        {"ghost_opacity = 70", [](const Values& v) { return v.ghostOpacity == 70; }, ""},
        {"ghost_opacity = 45", [](const Values& v) { return v.ghostOpacity == 40; },
         "line 1: ghost_opacity = 45: 0 to 100 in steps of 10 expected, 40 used"},
        {"race_clock = on", [](const Values& v) { return v.raceClock; }, ""},
        {"ghost_level_3 = off",
         [](const Values& v) {
             // The level's number is the index into ghosts, with nothing subtracted: ghost_level_3
             // sets ghosts[3] and leaves level 4 at its default, best. Levels 1 to 17 have a
             // setting, so the lines for 0 and 18 at the end of the table count as unknown names,
             // ignored without a complaint, and not as bad values.
             return v.ghosts[3] == Ghost::Source::none && v.ghosts[4] == Ghost::Source::best;
         },
         ""},
        {"Ghost_Level_17 = BOARD",
         [](const Values& v) { return v.ghosts[17] == Ghost::Source::board; }, ""},
        {"ghost_level_3 = file", [](const Values& v) { return v == Values{}; },
         "line 1: ghost_level_3 = file: best, off or board expected, best used"},
        {"ghost_level_0 = off", [](const Values& v) { return v == Values{}; }, ""},
        {"ghost_level_18 = off", [](const Values& v) { return v == Values{}; }, ""},
    };
    for (const LineCase& c : cases) {
        // The list is new for each case, so the counts below are of this line's complaints alone.
        std::vector<std::string> complaints;
        Values v = Settings::read(c.text, complaints);
        EXPECT_TRUE(c.holds(v)) << c.text;
        if (!*c.complaint) {
            // complaints[0] is reached only when the expectation fails, and then the list has at
            // least one entry.
            EXPECT_TRUE(complaints.empty()) << c.text << ": " << complaints[0];
            continue;
        }
        // An ASSERT and not an EXPECT: the next line reads complaints[0], which must not happen on
        // an empty list.
        ASSERT_EQ(complaints.size(), 1u) << c.text;
        // rfind with position 0 can match only at the very start, so this asks whether the
        // complaint begins with the expected text.
        EXPECT_EQ(complaints[0].rfind(c.complaint, 0), 0u) << complaints[0];
    }
}

// Has to stay equal to the first three lines of defaultFile. One case below gets them as the
// header of a new file, the other as comment lines kept from defaultFile, and both expect the same
// bytes.
constexpr const char* header =
    "# Zyndrax settings, NAME = VALUE on each line. The game writes this file when\n"
    "# a setting changes on its help and options screen (F1); it keeps every line\n"
    "# it does not know.\n";

// What changedEverywhere() gives, in the order of a new file. A setting added to the file needs
// its line here, in defaultFile and, unless it keeps its default there, in changedEverywhere().
constexpr const char* changedLines = "music_volume = 30\n"
                                     "effects_volume = 0\n"
                                     "fullscreen = on\n"
                                     "scaling = whole\n"
                                     "smoothing = smooth\n"
                                     "status_readout = off\n"
                                     "present = software\n"
                                     "online = on\n"
                                     "game_speed = 60\n"
                                     "assist_fuel = on\n"
                                     "assist_shield = on\n"
                                     "one_switch = on\n"
                                     "auto_fire = 12\n"
                                     "climb = toggle\n"
                                     "reduce_flashing = on\n"
                                     "visual_cues = on\n"
                                     "key_climb = W\n"
                                     "pad_climb = D-pad up\n"
                                     "key_faster = Right\n"
                                     "pad_faster = D-pad right\n"
                                     "key_fire = Space\n"
                                     "pad_fire = Y\n"
                                     "key_pause = Escape\n"
                                     "pad_pause = B\n"
                                     "key_next_song = Page Up\n"
                                     "pad_next_song = LB\n"
                                     "board_server = https://board.example.org\n"
                                     "board_name = ACE of 'x'\n";

// values is a function, so each case builds its settings when it runs. old is a bare pointer and
// does not own its text: it points at literals or into defaultFile, which is constant and outlives
// the table.
struct RewriteCase {
    const char* what;
    Values (*values)();
    const char* old;
    std::string text; // the file written, byte for byte
};

// The files the game has always written: the same values and the same old
// file give the same bytes, whatever the file's lines and words were.
TEST(SettingsFile, TheBytesItWrites) {
    // The old file's lines decide the order, and the settings it lacks follow in the order of a
    // new file. The header comes only with an empty old text. In the last case every CRLF becomes
    // LF, and "effects_volume" without an equals sign is kept as a stranger, so a proper line for
    // it is added further down. "scaling == whole" does name scaling, with the value "= whole": it
    // becomes "scaling = fit", and the later "scaling = whole" is dropped as a second line for the
    // same setting.
    const RewriteCase cases[] = {
        {"every setting changed, a new file", changedEverywhere, "",
         std::string(header) + changedLines},
        {"every setting changed over the file of the defaults", changedEverywhere,
         defaultFile.c_str(), std::string(header) + changedLines},
        {"the defaults over a file of other words and cases", [] { return Values{}; },
         "MUSIC_VOLUME=100\n"
         "Fullscreen = No\n"
         "status_readout = TRUE\n"
         "  present = Auto  \n"
         "key_pause = escape\n"
         "pad_climb = d-pad UP\n",
         std::string("music_volume = 100\n"
                     "fullscreen = off\n"
                     "status_readout = on\n"
                     "present = auto\n"
                     "key_pause = Escape\n"
                     "pad_climb = D-pad up\n"
                     "effects_volume = 100\n"
                     "scaling = fit\n"
                     "smoothing = sharp\n"
                     "online = off\n") +
             accessibilityDefaults +
             "key_climb = Up\n"
             "key_faster = Right\n"
             "pad_faster = D-pad right\n"
             "key_fire = Space\n"
             "pad_fire = A\n"
             "pad_pause = B\n"
             "key_next_song = 0\n"
             "pad_next_song = none\n"
             "board_server = http://127.0.0.1:8080\n"
             "board_name = PLAYER\n"},
        {"bad values, names without values, strangers and blanks", [] { return Values{}; },
         "\r\n"
         "pad_climb = Start\r\n"
         "music_volume = 0100\r\n"
         "effects_volume\r\n"
         "  = 40\r\n"
         "scaling == whole\r\n"
         "key_climb = up\r\n"
         "window = mine\r\n"
         "\t# tabbed comment\r\n"
         "key_fire = F1\r\n"
         "fullscreen = maybe\r\n"
         "pad_fire = Start\r\n"
         "smoothing = SHARP\r\n"
         "pad_next_song = NONE\r\n"
         "key_faster = Right\r\n"
         "pad_faster = Start\r\n"
         "status_readout = on\r\n"
         "present = auto\r\n"
         "scaling = whole\r\n",
         std::string("\n"
                     "pad_climb = D-pad up\n"
                     "music_volume = 100\n"
                     "effects_volume\n"
                     "  = 40\n"
                     "scaling = fit\n"
                     "key_climb = Up\n"
                     "window = mine\n"
                     "\t# tabbed comment\n"
                     "key_fire = Space\n"
                     "fullscreen = off\n"
                     "pad_fire = A\n"
                     "smoothing = sharp\n"
                     "pad_next_song = none\n"
                     "key_faster = Right\n"
                     "pad_faster = D-pad right\n"
                     "status_readout = on\n"
                     "present = auto\n"
                     "effects_volume = 100\n"
                     "online = off\n") +
             accessibilityDefaults +
             "key_pause = Escape\n"
             "pad_pause = B\n"
             "key_next_song = 0\n"
             "board_server = http://127.0.0.1:8080\n"
             "board_name = PLAYER\n"},
    };
    for (const RewriteCase& c : cases)
        EXPECT_EQ(Settings::fileText(c.values(), c.old), c.text) << c.what;
}

// Unlike LineCase, this holds the full list of complaints. They are compared whole and in the
// order of the file's lines, so a changed word in a message fails here.
struct FileCase {
    const char* text;
    bool (*holds)(const Values& v);
    std::vector<std::string> complaints;
};

// Whole files as players have them: every word the game has ever read still
// reads the same, and every line it refused is still refused with the same words.
TEST(SettingsFile, TheWordsItReads) {
    using KeyBindings::climb, KeyBindings::fire, KeyBindings::pause, KeyBindings::nextSong;
    const FileCase cases[] = {
        {"fullscreen = true\nstatus_readout = no\nsmoothing = SMOOTH\npresent = Accelerated\n",
         [](const Values& v) {
             return v.fullscreen && !v.statusReadout && v.smooth &&
                    v.present == Platform::PresentPath::accelerated;
         },
         {}},
        {"fullscreen = false\nstatus_readout = yes\nscaling = Fit\nmusic_volume = 090\n",
         [](const Values& v) {
             return !v.fullscreen && v.statusReadout && v.scaling == Platform::Scaling::fit &&
                    v.musicVolume == 90;
         },
         {}},
        {"music_volume = 0100\neffects_volume = 5\nmusic_volume = +10\nsmoothing = on\n",
         [](const Values& v) { return v == Values{}; },
         {"line 1: music_volume = 0100: 0 to 100 in steps of 10 expected, 100 used",
          "line 2: effects_volume = 5: 0 to 100 in steps of 10 expected, 100 used",
          "line 3: music_volume = +10: 0 to 100 in steps of 10 expected, 100 used",
          "line 4: smoothing = on: sharp or smooth expected, sharp used"}},
        {"scaling = 1\npresent = opengl\nstatus_readout = 1\n",
         [](const Values& v) { return v == Values{}; },
         {"line 1: scaling = 1: fit or whole expected, fit used",
          "line 2: present = opengl: auto, accelerated or software expected, auto used",
          "line 3: status_readout = 1: on or off expected, on used"}},
        {"key_climb = left shift\npad_climb = lb\nkey_pause = P\npad_pause = NONE\n"
         "key_next_song = f12\npad_next_song = Start\n",
         [](const Values& v) {
             // left shift reads as 42 and P as 25. The two refused lines leave next_song alone at
             // its defaults, the key 0 and no button, while the four good lines around them still
             // count.
             return v.keys.of[climb].key == 42 && v.keys.of[climb].padButton == 9 &&
                    v.keys.of[pause].key == 25 &&
                    v.keys.of[pause].padButton == KeyBindings::noButton &&
                    v.keys.of[nextSong].key == Scan::digit0 &&
                    v.keys.of[nextSong].padButton == KeyBindings::noButton;
         },
         {"line 5: key_next_song = f12: a key's name (Up, Space, A, F2 ...) expected, 0 used",
          "line 6: pad_next_song = Start: a pad button (D-pad up, A, B, X, Y, LB, RB, Back) or "
          "none expected, none used"}},
        {"pad_fire = none\nkey_fire =\nfire = A\n= 10\n",
         [](const Values& v) {
             // "key_fire =" has a known name and an empty value, so it is refused with a
             // complaint. "fire = A" and "= 10" have an equals sign but no known name, and are
             // passed over in silence.
             return v.keys.of[fire].padButton == KeyBindings::noButton &&
                    v.keys.of[fire].key == Scan::space;
         },
         {"line 2: key_fire =: a key's name (Up, Space, A, F2 ...) expected, Space used"}},
    };
    for (const FileCase& c : cases) {
        std::vector<std::string> complaints;
        Values v = Settings::read(c.text, complaints);
        EXPECT_TRUE(c.holds(v)) << c.text;
        EXPECT_EQ(complaints, c.complaints) << c.text;
    }
}

// A key given to one play key takes it from the one that had it, which gets
// the other's old key, so no key is bound twice. Lines that give one key (or
// button) to several play keys are each reported, and those keep their
// defaults: nothing else is shuffled.
TEST(SettingsFile, KeysGivenTwiceAreReported) {
    using namespace KeyBindings;
    // All five play keys ask for Escape, pause among them, which has it by default. That gives
    // five complaints and not four: the rightful owner's line is reported like the others, and the
    // table stays at its defaults.
    std::string allEscape;
    for (const char* name : {"climb", "faster", "fire", "pause", "next_song"})
        allEscape += "key_" + std::string(name) + " = Escape\n";
    // keys is the whole table of bindings expected, so a swap that reached any other play key
    // would show. complaints is only a count, as the wording is checked once for all cases in the
    // loop.
    struct Case {
        std::string text;
        Table keys;
        size_t complaints;
    } cases[] = {
        {"key_climb = Space\n",
         [] {
             // climb goes from Up to Space, so fire, which had Space, gets Up. Only one line asks
             // for Space here, so this is an ordinary swap with nothing to report.
             Table t = defaults();
             t.of[climb].key = Scan::space, t.of[fire].key = Scan::up;
             return t;
         }(),
         0},
        {"key_climb = Space\nkey_fire = Space\n", defaults(), 2},
        {allEscape, defaults(), 5},
        {"pad_climb = A\npad_faster = a\nkey_climb = W\n",
         [] {
             // Buttons and keys are judged apart: climb and faster both ask for A, "a" being the
             // same button, and keep their own buttons with a complaint each, yet climb's key
             // still becomes W.
             Table t = defaults();
             t.of[climb].key = 17;
             return t;
         }(),
         2},
        {"pad_climb = none\npad_faster = none\n",
         [] {
             Table t = defaults();
             // noButton is exempt from the rule against giving a button twice: any number of play
             // keys may have none, and next_song has none already by default.
             t.of[climb].padButton = t.of[faster].padButton = noButton;
             return t;
         }(),
         0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> complaints;
        Values v = Settings::read(c.text, complaints);
        EXPECT_TRUE(v.keys == c.keys) << c.text;
        EXPECT_EQ(complaints.size(), c.complaints) << c.text;
        for (const std::string& line : complaints)
            EXPECT_NE(line.find("another play key is given the same, the default kept"),
                      std::string::npos)
                << line;
    }
}

// Without the lines named.
std::string without(std::string text, std::initializer_list<const char*> lines) {
    // Takes out the first place each text is found and passes over a text that is not there. A
    // test that compares the result must therefore check by other means that the line had been
    // written at all.
    for (std::string_view line : lines)
        if (size_t at = text.find(line); at != std::string::npos) text.erase(at, line.size());
    return text;
}

// The ghosts' settings are written only once set: a file from before them
// stays as it was when another setting changes, and a level's ghost that was
// set keeps its line in its place.
TEST(SettingsFile, TheGhostsLinesAreWrittenOnceSet) {
    // A file with no line for a ghost or the race clock, as it would be from before those
    // settings.
    constexpr const char* before = "music_volume = 30\n# mine\nkey_fire = Space\n";
    std::vector<std::string> complaints;
    const Values read = Settings::read(before, complaints);
    const std::string plain = Settings::fileText(read, before);
    // "ghost" is enough to catch both ghost_opacity and every ghost_level line.
    for (const char* name : {"ghost", "race_clock"})
        EXPECT_EQ(plain.find(name), std::string::npos) << name;

    Values v = read;
    v.ghosts[3] = Ghost::Source::none;
    std::string set = Settings::fileText(v, before);
    // The line break in front makes this a whole line and not the tail of another. Without this
    // check the next one would also pass if the ghost's line had never been written.
    EXPECT_NE(set.find("\nghost_level_3 = off\n"), std::string::npos) << set;
    EXPECT_EQ(without(set, {"ghost_level_3 = off\n"}), plain) << set;
    v = read;
    // 0 is not "unset": what counts is being different from the default, 40, so an opacity of 0
    // has to get its line.
    v.ghostOpacity = 0;
    v.raceClock = true;
    std::string text = Settings::fileText(v, before);
    EXPECT_EQ(without(text, {"ghost_opacity = 0\n", "race_clock = on\n"}), plain) << text;
    // Reading the text back is what shows that both lines are really in it, since without() would
    // not notice one missing.
    EXPECT_TRUE(Settings::read(text, complaints) == v);
    EXPECT_TRUE(complaints.empty());
    // The settings in read have level 3 at its default, yet the old file's line is rewritten to
    // best in its place and not dropped. Defaults are left out only where the file had no line for
    // them.
    EXPECT_EQ(Settings::fileText(read, "ghost_level_3 = off\nmusic_volume = 30\n")
                  .rfind("ghost_level_3 = best\nmusic_volume = 30\n", 0),
              0u);
}

// A byte order mark before the first line, as some editors write, is no part of it.
TEST(SettingsFile, AByteOrderMarkIsSkipped) {
    std::vector<std::string> complaints;
    // Were the three bytes taken as part of the line, the name would be unknown and the volume
    // would stay at 100.
    Values v = Settings::read("\xEF\xBB\xBFmusic_volume = 30\n", complaints);
    EXPECT_EQ(v.musicVolume, 30);
    EXPECT_TRUE(complaints.empty());
    std::string written = Settings::fileText(v, "\xEF\xBB\xBFmusic_volume = 30\n");
    EXPECT_EQ(written.find("music_volume"), 0u) << "the setting's line is rewritten in its place";
    // Every row but the sparse ones at their defaults, the ten bindings' lines
    // and the texts.
    long rows = std::count_if(std::begin(Settings::options), std::end(Settings::options),
                              [](const Settings::Option& o) { return !o.sparse; });
    // Every line ends in one line break, so counting breaks counts lines. The 10 are a key and a
    // pad button for each of the five play keys. The old text was not empty, so there is no header
    // to count.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'),
              rows + 10 + Settings::textOptionCount);
}

// Rewritten, a file never grows beyond what the game reads back: the player's
// own lines at its end are left out first, the settings are always there.
TEST(SettingsFile, ItIsNeverWrittenLargerThanItIsRead) {
    std::string old = "# mine\n";
    while (old.size() < fileSizeLimit(FileKind::settings)) old += std::string(1000, 'x') + "\n";
    // old is already at the limit or just over it, and it has none of the settings, so all of
    // their lines must be added and some of the player's must go to make room.
    std::string written = Settings::fileText(changedEverywhere(), old);
    EXPECT_LE(written.size(), fileSizeLimit(FileKind::settings));
    // The first line survives because the cutting starts from the end of the player's lines.
    EXPECT_EQ(written.rfind("# mine\n", 0), 0u);
    std::vector<std::string> complaints;
    // Only the values are compared: the x lines that are left have no equals sign, so reading
    // complains of them.
    EXPECT_TRUE(Settings::read(written, complaints) == changedEverywhere());
}

// Rewriting keeps every line it does not know where it was, gives each
// setting's first line its value, drops a setting's later lines and adds the
// settings the file lacked at its end.
TEST(SettingsFile, RewritingKeepsTheLinesItDoesNotKnow) {
    // FULLSCREEN and fullscreen are the same setting, so the first is rewritten and the second
    // goes. The last line has no line break and must get one, or the first setting added after it
    // would become part of that comment.
    const std::string old = "# my settings\r\n"
                            "window_title = mine\n"
                            "\n"
                            "music_volume = 45\n"
                            "this is not a setting\n"
                            "FULLSCREEN = on\n"
                            "fullscreen = off\n"
                            "; the end";
    // These values are not read from old: the file's 45, which reading would refuse, is simply
    // replaced by 60.
    Values v;
    v.musicVolume = 60;
    v.fullscreen = true;
    std::string text = Settings::fileText(v, old);
    std::string expected = "# my settings\n"
                           "window_title = mine\n"
                           "\n"
                           "music_volume = 60\n"
                           "this is not a setting\n"
                           "fullscreen = on\n"
                           "; the end\n";
    // An ASSERT, because substr below throws if the text is shorter than what was expected.
    ASSERT_EQ(text.substr(0, expected.size()), expected);
    std::string rest = text.substr(expected.size());
    // fullscreen stands between these two in a new file. It is left out here because the old file
    // had it, and only settings without a line are added at the end.
    EXPECT_EQ(rest.rfind("effects_volume = 100\nscaling = fit\n", 0), 0u) << rest;
    EXPECT_EQ(rest.find("music_volume"), std::string::npos);
    // No header is added to a file that already has text.
    EXPECT_EQ(rest.find('#'), std::string::npos);
}

// Gives each test an empty folder of its own to work in, so "settings.ini" is missing until the
// test writes it. The folder is a member and so is still there while TearDown runs.
class SettingsTest : public GameTest {
  protected:
    ScratchDir dir;
    void TearDown() override {
        // The environment belongs to the whole process. TearDown runs even after a failed ASSERT,
        // so the path one test sets cannot lead the next one to another file. The base class's own
        // TearDown still has to be called after it.
        unsetenv("ZYNDRAX_SETTINGS");
        GameTest::TearDown();
    }
};

// However much junk the file holds, and whatever characters, what reaches the
// terminal is a screenful of short lines with the control characters written out.
TEST_F(SettingsTest, JunkGivesAFewShortLines) {
    ScratchDir dir;
    // Three kinds of junk: control characters in a bad value, one line of 100000 characters, and
    // sheer number. Together they make 1 + 1 + 1000 = 1002 lines to complain of.
    std::string junk = "music_volume = \x1b]0;owned\x07\n" + std::string(100000, 'j') + "\n";
    for (int i = 0; i < 1000; i++) junk += "junk line\n";
    writeTextFile("settings.ini", junk);
    testing::internal::CaptureStderr();
    Settings::load();
    std::string said = testing::internal::GetCapturedStderr();
    // Twenty complaints and one line that sums up the rest: 1002 - 20 = 982, the number looked for
    // below.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 21);
    EXPECT_EQ(said.find('\x1b'), std::string::npos);
    EXPECT_NE(said.find("music_volume = \\x1B]0;owned\\x07"), std::string::npos) << said;
    EXPECT_NE(said.find("982 more lines like these"), std::string::npos) << said;
    // Holds only if the line of 100000 characters is cut short: 21 lines of under 200 characters
    // on average.
    EXPECT_LT(said.size(), 21u * 200);
}

TEST_F(SettingsTest, AMissingFileMeansTheDefaultsAndIsNotWritten) {
    // Loading by itself creates no file; the tests below see one written only after a change or
    // when the settings follow the window.
    Settings::load();
    EXPECT_TRUE(Settings::values() == Values{});
    EXPECT_FALSE(std::filesystem::exists("settings.ini"));
}

// One line on stderr per line the file cannot read; the rest is in force:
// the volumes at the sound device, the display and the bindings at the platform.
TEST_F(SettingsTest, LoadingPutsTheFileInForce) {
    // Two of the six lines are bad, the second with a known name and the sixth with no equals
    // sign. They stand among good ones to show that a bad line stops neither the lines before it
    // nor those after it.
    writeTextFile("settings.ini", "music_volume = 20\neffects_volume = 7\nscaling = whole\n"
                                  "smoothing = smooth\nkey_fire = X\nmystery\n");
    testing::internal::CaptureStderr();
    Settings::load();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "zyndrax: settings.ini, line 2: effects_volume = 7: 0 to 100 in steps of 10 "
                    "expected, 100 used\n"
                    "zyndrax: settings.ini, line 6: mystery: NAME = VALUE expected, the line is "
                    "kept as it is\n");
    // These ask the sound device and the platform, not Settings::values(), so they fail if the
    // file is read but its values are never passed on.
    EXPECT_EQ(Silent::musicVolume(), 20);
    EXPECT_EQ(Silent::effectsVolume(), 100);
    EXPECT_EQ(Platform::display().scaling, Platform::Scaling::wholeMultiples);
    EXPECT_TRUE(Platform::display().smooth);
    EXPECT_EQ(KeyBindings::inUse().of[KeyBindings::fire].key, 45);
}

TEST_F(SettingsTest, AFileThatCannotBeReadMeansTheDefaults) {
    // A folder by that name exists but cannot be read as a file. Unlike a missing file, this has
    // to be mentioned on stderr, and the defaults are used all the same.
    std::filesystem::create_directory("settings.ini");
    testing::internal::CaptureStderr();
    Settings::load();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Settings::values() == Values{});
    EXPECT_NE(said.find("settings.ini"), std::string::npos) << said;
}

// A change is written at once; the command line's overrides are in force but
// never written, unless the player changes that very setting.
TEST_F(SettingsTest, ChangesAreWrittenOverridesAreNot) {
    writeTextFile("settings.ini", "# mine\nfullscreen = off\nscaling = fit\n");
    Settings::load();
    // An override is an option with its value as a number: 1 for on, and Settings::number() for an
    // enumeration. It comes after load(), so it lies over what the file says.
    Settings::overrideForRun(
        {{Settings::optionNamed("fullscreen"), 1},
         {Settings::optionNamed("scaling"), Settings::number(Platform::Scaling::wholeMultiples)}});
    EXPECT_TRUE(Platform::display().fullscreen);
    // The overrides are in force at the platform by now, yet the file has not changed by a byte.
    EXPECT_EQ(readTextFile("settings.ini"), "# mine\nfullscreen = off\nscaling = fit\n");

    // Starts from the settings in force and alters one of them, as a settings page would. Only
    // music_volume counts as changed, so fullscreen and scaling are written as the file had them,
    // off and fit, and not as overridden.
    Values v = Settings::values();
    v.musicVolume = 50;
    Settings::change(v);
    EXPECT_EQ(Silent::musicVolume(), 50);
    std::string text = readTextFile("settings.ini");
    EXPECT_EQ(text.rfind("# mine\nfullscreen = off\nscaling = fit\nmusic_volume = 50\n", 0), 0u)
        << text;
    // Writing leaves no other file behind in the folder.
    EXPECT_EQ(filesIn("."), std::vector<std::string>{"settings.ini"});

    // Now the player sets scaling itself, which ends its override: the display goes back to fit.
    // The override of fullscreen is untouched by this, so the window stays fullscreen while the
    // file still says off.
    v.scaling = Platform::Scaling::fit;
    Settings::change(v);
    EXPECT_EQ(Platform::display().scaling, Platform::Scaling::fit);
    EXPECT_TRUE(Platform::display().fullscreen);
    EXPECT_NE(readTextFile("settings.ini").find("fullscreen = off\n"), std::string::npos);
}

// F11 changes the window's fullscreen, and the page's switch its smoothing;
// the settings follow them when asked.
TEST_F(SettingsTest, TheWindowsFullscreenAndSmoothingBecomeTheSettings) {
    Settings::load();
    // A copy of the display's state, changed and handed back through setDisplay(), which stands in
    // for the window changing by itself. Settings learns of it only when followWindow() is called,
    // and that call also writes the file.
    Platform::Display d = Platform::display();
    d.fullscreen = true;
    Platform::setDisplay(d);
    Settings::followWindow();
    EXPECT_TRUE(Settings::values().fullscreen);
    EXPECT_NE(readTextFile("settings.ini").find("fullscreen = on\n"), std::string::npos);
    // d still has fullscreen on from before, so smoothing is the only thing that differs the
    // second time.
    d.smooth = true;
    Platform::setDisplay(d);
    Settings::followWindow();
    EXPECT_TRUE(Settings::values().smooth);
    EXPECT_NE(readTextFile("settings.ini").find("smoothing = smooth\n"), std::string::npos);
}

TEST_F(SettingsTest, TheFileIsWhereThePathsSay) {
    // The variable holds the path of the file itself, folder and name, not just a folder to look
    // in.
    setenv("ZYNDRAX_SETTINGS", "config/zyndrax.ini", 1);
    std::filesystem::create_directory("config");
    writeTextFile("config/zyndrax.ini", "music_volume = 10\n");
    Settings::load();
    EXPECT_EQ(Settings::values().musicVolume, 10);
    // A save folder holds the settings too, whatever the launcher says.
    Paths::setSaveFolder("saves");
    // The variable is still set here, so what follows shows that the save folder wins over it.
    std::filesystem::create_directory("saves");
    Settings::load();
    // 100 and not 10: the new folder has no file yet, and loading starts again from the defaults,
    // keeping nothing of the file loaded before.
    EXPECT_EQ(Settings::values().musicVolume, 100);
    Values v = Settings::values();
    v.musicVolume = 70;
    Settings::change(v);
    EXPECT_NE(readTextFile("saves/settings.ini").find("music_volume = 70\n"), std::string::npos);
    // The change went to the save folder alone; the file the variable names is as it was.
    EXPECT_EQ(readTextFile("config/zyndrax.ini"), "music_volume = 10\n");
}
