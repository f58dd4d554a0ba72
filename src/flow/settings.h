// The player's settings: the volumes, the display, the status readout and the
// key bindings, kept in settings.ini (Paths::settingsFile) as NAME = VALUE
// lines, read at start and written whole (a temporary file renamed over the
// old one) whenever the player changes one. The command line can override some
// for one run without writing them.
#pragma once

#include "platform/key_bindings.h"
#include "platform/platform.h"

#include <string>
#include <vector>

namespace Settings {

constexpr int volumeStep = 10;

struct Values {
    int musicVolume = 100; // 0 to 100 in steps of volumeStep
    int effectsVolume = 100;
    bool fullscreen = false;
    Platform::Scaling scaling = Platform::Scaling::fit;
    bool smooth = false;
    // The readout of the game's state drawn over the frame in play.
    bool statusReadout = true;
    Platform::PresentPath present = Platform::PresentPath::automatic;
    KeyBindings::Table keys = KeyBindings::defaults();
    bool operator==(const Values&) const = default;
};

// The settings in force.
const Values& values();

// The values a file's text gives. A line that names a setting with a value it
// cannot read, or one that is neither NAME = VALUE, a comment (# or ;) nor
// blank, adds a complaint ("line 3: ...") and leaves that setting as it was.
// Unknown names are not complained about: a newer game may have written them.
Values read(const std::string& text, std::vector<std::string>& complaints);
// The file's text for these values: every line of old as it was, but each
// setting's first line given its value (later ones dropped); the settings old
// lacks follow at the end, after a header when old is empty.
std::string fileText(const Values& values, const std::string& old);

// Start-up: reads the file, one line on stderr for each line it cannot read;
// a missing or unreadable file gives the defaults. Then applies them.
void load();
// Back to the defaults, the file forgotten (for tests and tools).
void reset();
// The command line's choices, in force for this run and never written.
void overrideFullscreen(bool on);
void overrideScaling(Platform::Scaling scaling);
// The player's changes: every setting that differs from the one in force
// takes effect at once and is written to the file; the others keep what the
// file had, an override of the command line too.
void change(const Values& changed);
// The window's fullscreen as F11 or Alt+Enter left it, and its smoothing as
// the page's own switch left it in the browser, become the settings.
void followWindow();

} // namespace Settings
