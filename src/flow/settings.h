// The player's settings: the options of the table (option_table.h) and the
// key bindings, kept in settings.ini (Paths::settingsFile) as NAME = VALUE
// lines, read at start and written whole (a temporary file renamed over the
// old one) whenever the player changes one. The command line can override some
// for one run without writing them.
#pragma once

#include "option_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace Settings {

// The table's row of the option with this name in settings.ini, or -1.
int optionNamed(std::string_view name);
// An option's value from its word or number, as the file and the command line
// give it; false for one it does not take.
bool readValue(const Option& option, std::string_view text, int& value);
// The value text gives the option of this name in settings.ini, within its
// bounds; false also when there is no such option. The tools read the game's
// own values with it.
bool readValueOf(std::string_view name, std::string_view text, int& value);
// The word or number written for a value.
std::string valueText(const Option& option, int value);
// The first choice of each value, in the table's order: the ones shown.
std::vector<Choice> shownChoices(const Option& option);
// What a value must be: "on or off", "0 to 100 in steps of 10".
std::string expected(const Option& option);

// The settings in force.
const Values& values();

// The values a file's text gives. A line that names a setting with a value it
// cannot read, or one that is neither NAME = VALUE, a comment (# or ;) nor
// blank, adds a complaint ("line 3: ...") and leaves that setting as it was.
// Unknown names are not complained about: a newer game may have written them.
Values read(const std::string& text, std::vector<std::string>& complaints);
// The file's text for these values: every line of old as it was, but each
// setting's first line given its value (later ones dropped); the settings old
// lacks follow at the end, after a header when old is empty, but for sparse
// ones at their defaults (Option::sparse, the levels' lines).
std::string fileText(const Values& values, const std::string& old);

// Start-up: reads the file, one line on stderr for each line it cannot read;
// a missing or unreadable file gives the defaults. Then applies them.
void load();
// Back to the defaults, the file forgotten (for tests and tools).
void reset();
// A value the command line gives an option (a row of the table) for one run.
struct Override {
    int option;
    int value;
    bool operator==(const Override&) const = default;
};
// The command line's choices, in force for this run and never written.
void overrideForRun(const std::vector<Override>& overrides);
// The player's changes: every setting that differs from the one in force
// takes effect at once and is written to the file; the others keep what the
// file had, an override of the command line too.
void change(const Values& changed);
// The window's fullscreen as F11 or Alt+Enter left it, and its smoothing as
// the page's own switch left it in the browser, become the settings.
void followWindow();

} // namespace Settings
