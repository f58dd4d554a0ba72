// The player's settings and their file.
#include "settings.h"

#include "io/files.h"
#include "io/paths.h"
#include "io/quote.h"
#include "world/numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace Settings {

namespace {

using KeyBindings::Action;

// Names and values both pass through here, so case does not count in the file. The cast is needed
// because std::tolower is undefined for a negative char.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// False for a choice that repeats an earlier one's value. Such a second word can still be read,
// but shownChoices leaves it out.
bool firstOfValue(std::span<const Choice> choices, size_t i) {
    for (size_t j = 0; j < i; j++)
        if (choices[j].value == choices[i].value) return false;
    return true;
}

// No more digits than the largest value has, so that none overflows.
bool readNumber(const Option& o, std::string_view text, int& value) {
    // The text has to be digits from end to end, so an empty value, a sign or a decimal point is
    // refused.
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) digits++;
    // With a high of 100, "0100" fails here on its four digits, while "999" passes on to the range
    // check below.
    if (digits == 0 || digits != text.size() || digits > decimal(o.high).size()) return false;
    int v = numberValue(text);
    // Steps count from low, not from zero: with low 5 and step 10, 25 is taken and 20 refused. On
    // failure value keeps what the caller had in it.
    if (v < o.low || v > o.high || (v - o.low) % o.step != 0) return false;
    value = v;
    return true;
}

// The file's lines: the table's options, one line each or, for an option of
// each level's, one for each level; then for each play key its key and its
// pad button; then the texts.
struct OptionLine {
    int option, level;
};

// Worked out at compile time because it sizes the arrays below. An option whose levels run from 1
// to 4 adds 4 lines, one whose first and final level are the same adds 1.
constexpr int optionLines = [] {
    int n = 0;
    for (const Option& o : options) n += finalLevel(o) - firstLevel(o) + 1;
    return n;
}();

constexpr auto optionLineTable = [] {
    std::array<OptionLine, optionLines> lines{};
    int n = 0;
    // These loops must visit the same levels as the count in optionLines, so that n ends exactly
    // at the array's size.
    for (int i = 0; i < optionCount; i++)
        for (int level = firstLevel(options[i]); level <= finalLevel(options[i]); level++)
            lines[n++] = {i, level};
    return lines;
}();

// Each action has two lines side by side, the key at the even offset and the pad button at the odd
// one; actionOf and padLine rely on this.
constexpr int bindingLines = 2 * KeyBindings::actionCount;
constexpr int lineCount = optionLines + bindingLines + textOptionCount;

// Both this and bindingLine are false for -1, so a result of settingOf can be tested without a
// check of its own.
bool optionLine(int line) {
    return line >= 0 && line < optionLines;
}

bool bindingLine(int line) {
    return line >= optionLines && line < optionLines + bindingLines;
}

// Null for an option's or a binding's line, which is how callers tell texts apart. The line must
// be below lineCount, as no upper bound is checked.
const TextOption* textOf(int line) {
    return line >= optionLines + bindingLines ? &textOptions[line - optionLines - bindingLines]
                                              : nullptr;
}

// Only for a line that passes optionLine: the table has no rows for bindings and texts.
const Option& optionOf(int line) {
    return options[optionLineTable[line].option];
}

int levelOf(int line) {
    return optionLineTable[line].level;
}

// The division drops the remainder: offsets 0 and 1 from optionLines give action 0, offsets 2 and
// 3 give action 1.
Action actionOf(int line) {
    return Action((line - optionLines) / 2);
}

bool padLine(int line) {
    return (line - optionLines) % 2 == 1;
}

std::string bindingName(int line) {
    std::string name = lowerCase(KeyBindings::actionName(actionOf(line)));
    std::replace(name.begin(), name.end(), ' ', '_');
    return (padLine(line) ? "pad_" : "key_") + name;
}

// Texts and bindings are sorted out first because optionOf may only see option lines. A level
// above 0 becomes a suffix, so "name" at level 3 is "name_3"; level 0 adds none.
std::string lineName(int line) {
    if (const TextOption* t = textOf(line)) return t->name;
    if (bindingLine(line)) return bindingName(line);
    std::string name = optionOf(line).name;
    return levelOf(line) > 0 ? name + "_" + decimal(levelOf(line)) : name;
}

// The names are built once, at the first call, since settingOf compares against them for every
// line it looks up. The references stay good until the program ends.
const std::string& nameOf(int line) {
    static const auto names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < lineCount; i++) all.push_back(lineName(i));
        return all;
    }();
    return names[line];
}

// Written only once it is set: see Option::sparse.
bool sparse(int line) {
    return optionLine(line) && optionOf(line).sparse;
}

bool readBinding(int line, std::string_view text, Values& v) {
    Action a = actionOf(line);
    if (!padLine(line)) return KeyBindings::bindKey(v.keys, a, KeyBindings::keyNamed(text));
    // Only a pad button can be taken away with "none". It is set directly, without going through
    // bindPadButton.
    if (lowerCase(text) == "none") return v.keys.of[a].padButton = KeyBindings::noButton, true;
    return KeyBindings::bindPadButton(v.keys, a, KeyBindings::padButtonNamed(text));
}

// Reads text into one setting of v, whatever its kind, and tells whether it was accepted. Both the
// file's values and the player's changes in change() go in this way, so both meet the same checks.
bool readSetting(int line, std::string_view text, Values& v) {
    if (const TextOption* t = textOf(line)) {
        if (!t->valid(text)) return false;
        v.*t->field = text;
        return true;
    }
    if (bindingLine(line)) return readBinding(line, text, v);
    const Option& o = optionOf(line);
    // Held in a local until readValue accepts the text, so that a bad value does not reach v.
    int value = 0;
    if (!readValue(o, text, value)) return false;
    o.field.set(v, value, levelOf(line));
    return true;
}

// The counterpart of readSetting: change() carries values from one Values to another as this text,
// so what is written here has to be readable there.
std::string settingText(int line, const Values& v) {
    if (const TextOption* t = textOf(line)) return v.*t->field;
    if (optionLine(line)) {
        const Option& o = optionOf(line);
        return valueText(o, o.field.get(v, levelOf(line)));
    }
    const KeyBindings::Binding& b = v.keys.of[actionOf(line)];
    if (!padLine(line)) return std::string(KeyBindings::keyName(b.key));
    std::string_view name = KeyBindings::padButtonName(b.padButton);
    // A button without a name is written as the word readBinding takes for no button.
    return name.empty() ? "none" : std::string(name);
}

std::string expectedOf(int line) {
    if (const TextOption* t = textOf(line)) return t->expected;
    if (optionLine(line)) return expected(optionOf(line));
    return padLine(line) ? "a pad button (D-pad up, A, B, X, Y, LB, RB, Back) or none"
                         : "a key's name (Up, Space, A, F2 ...)";
}

constexpr const char* header =
    "# Zyndrax settings, NAME = VALUE on each line. The game writes this file when\n"
    "# a setting changes on its help and options screen (F1); it keeps every line\n"
    "# it does not know.\n";

// The two differ once the command line overrides something: current is what the game plays with,
// stored is what save() writes. The text is kept so that the next save can preserve the player's
// own lines.
struct State {
    Values stored, current;
    std::string text; // the file as last read or written
};

State s;

// The result points into the caller's text and is good only as long as that text is.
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
    // The first '=' divides the line, so a value may hold more of them: "a = b = c" gives the name
    // "a" and the value "b = c".
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return -1;
    std::string name = lowerCase(trimmed(line.substr(0, equals)));
    value = trimmed(line.substr(equals + 1));
    for (int i = 0; i < lineCount; i++)
        if (name == nameOf(i)) return i;
    return -1;
}

// A byte order mark before the first line, as some editors write it.
std::string withoutMark(const std::string& text) {
    // Left in place, the three bytes would become part of the first line's name and it would match
    // no setting.
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The lines (by number, from 1) that give a key or a pad button to a play key
// when another line gives the same to another: read one after the other they
// would shuffle the others' bindings, so none of them is read.
std::vector<bool> clashingBindings(const std::string& text) {
    struct Given {
        int line, action;
        bool pad;
        std::string value;
    };
    std::vector<Given> given;
    int number = 0;
    forEachLine(text, [&](std::string_view line) {
        number++;
        std::string_view value;
        // A commented-out binding gets -1 and so cannot clash with a live one.
        int i = ignored(line) ? -1 : settingOf(line, value);
        if (bindingLine(i) && lowerCase(value) != "none")
            given.push_back({number, actionOf(i), padLine(i), lowerCase(value)});
    });
    // One more than the number of lines, so that line numbers from 1 index it directly; entry 0 is
    // unused.
    std::vector<bool> clashing(number + 1, false);
    for (const Given& a : given)
        for (const Given& b : given)
            if (a.pad == b.pad && a.value == b.value && a.action != b.action)
                clashing[a.line] = true;
    return clashing;
}

std::string lineOf(int setting, const Values& v) {
    return nameOf(setting) + " = " + settingText(setting, v);
}

// Reads one line into v. Blank lines, comments and NAME = VALUE lines with an unknown name pass in
// silence.
void readLine(std::string_view line, int number, Values& v, std::vector<std::string>& complaints) {
    if (ignored(line)) return;
    std::string_view value;
    int i = settingOf(line, value);
    std::string_view shown = trimmed(line);
    std::string where = "line " + decimal(number) + ": " + printable(shown.substr(0, 60)) +
                        (shown.size() > 60 ? "...: " : ": ");
    if (i < 0) {
        if (line.find('=') == std::string_view::npos)
            complaints.push_back(where + "NAME = VALUE expected, the line is kept as it is");
        return;
    }
    if (readSetting(i, value, v)) return;
    // A refused value puts the setting back to its default, even if an earlier line had given an
    // option a good one: after "x = 5" and "x = junk", x is at its default again.
    std::string standard = settingText(i, Values{});
    complaints.push_back(where + expectedOf(i) + " expected, " + standard + " used");
    readSetting(i, standard, v);
}

// Each of the table's ways to take effect once, then the bindings.
void apply() {
    const Values& v = s.current;
    // Several options may share one apply function. It gets the whole of v, so it is called only
    // for the first option that has it; options without one are skipped.
    for (int i = 0; i < optionCount; i++)
        if (options[i].apply && std::none_of(options, options + i, [&](const Option& o) {
                return o.apply == options[i].apply;
            }))
            options[i].apply(v);
    KeyBindings::use(v.keys);
}

// A copy of the game playing without saving keeps its changes for its own run.
void save() {
    if (!Paths::saving()) return;
    // Built from stored, not current, which keeps the command line's overrides out of the file.
    std::string text = fileText(s.stored, s.text), why, path = Paths::settingsFile();
    // The text changes only after a successful write. After a failure it still holds the former
    // content, while stored keeps the change, so the next save tries it again.
    if (replaceFile(path, text, why))
        s.text = text;
    else
        std::fprintf(stderr, "zyndrax: could not save the settings to %s: %s\n", path.c_str(),
                     why.c_str());
}

} // namespace

// Matches the table's name exactly: unlike in the file, case counts here and no level suffix is
// known.
int optionNamed(std::string_view name) {
    for (int i = 0; i < optionCount; i++)
        if (name == options[i].name) return i;
    return -1;
}

// Only the given text is put in lower case, so a choice's word in the table has to be lower case
// to be found. When the result is false, value is untouched.
bool readValue(const Option& o, std::string_view text, int& value) {
    if (o.choices.empty()) return readNumber(o, text, value);
    std::string word = lowerCase(text);
    for (const Choice& c : o.choices)
        if (word == c.word) return value = c.value, true;
    return false;
}

bool readValueOf(std::string_view name, std::string_view text, int& value) {
    for (const Option& o : options)
        if (name == o.name) return readValue(o, text, value);
    return false;
}

// When two words share a value the first is written: with "on" and "yes" both 1, a file's "yes" is
// saved as "on". A value that no choice has gives the first choice's word.
std::string valueText(const Option& o, int value) {
    if (o.choices.empty()) return decimal(value);
    for (const Choice& c : o.choices)
        if (c.value == value) return c.word;
    return o.choices[0].word;
}

std::vector<Choice> shownChoices(const Option& o) {
    std::vector<Choice> shown;
    for (size_t i = 0; i < o.choices.size(); i++)
        if (firstOfValue(o.choices, i)) shown.push_back(o.choices[i]);
    return shown;
}

std::string expected(const Option& o) {
    if (o.choices.empty())
        return decimal(o.low) + " to " + decimal(o.high) +
               (o.step > 1 ? " in steps of " + decimal(o.step) : "");
    std::vector<Choice> shown = shownChoices(o);
    std::string text;
    // The last separator is " or ", the others are commas: three choices read "a, b or c", two
    // read "a or b".
    for (size_t i = 0; i < shown.size(); i++)
        text += (i == 0 ? "" : i + 1 == shown.size() ? " or " : ", ") + std::string(shown[i].word);
    return text;
}

// The reference stays valid for the whole run and shows later changes, as s is assigned in place.
const Values& values() {
    return s.current;
}

Values read(const std::string& file, std::vector<std::string>& complaints) {
    std::string text = withoutMark(file);
    // Clashes need the whole text, hence a pass of their own first. Both passes count the lines of
    // the same text, so the numbers agree.
    std::vector<bool> clashing = clashingBindings(text);
    // Starts at the defaults, which remain for every setting the file does not name.
    Values v;
    int number = 0;
    forEachLine(text, [&](std::string_view line) {
        number++;
        if (!clashing[number]) return readLine(line, number, v, complaints);
        complaints.push_back("line " + decimal(number) + ": " + printable(trimmed(line)) +
                             ": another play key is given the same, the default kept");
    });
    return v;
}

std::string fileText(const Values& v, const std::string& oldFile) {
    std::string old = withoutMark(oldFile);
    // The file's lines with what each is: a setting's (always kept) or another.
    std::vector<std::pair<std::string, bool>> lines;
    bool written[lineCount] = {};
    forEachLine(old, [&](std::string_view line) {
        std::string_view value;
        // Comments are not filtered out here: "# x = 1" has the name "# x", matches no setting and
        // is copied as it is.
        int i = settingOf(line, value);
        // A repeated setting keeps the place of its first line, now with the value from v.
        if (i >= 0 && written[i]) return;
        lines.emplace_back(i >= 0 ? lineOf(i, v) : std::string(line), i >= 0);
        if (i >= 0) written[i] = true;
    });
    // A sparse setting is left out only if the file has no line for it; one already there stays,
    // even at its default.
    const Values standard;
    for (int i = 0; i < lineCount; i++)
        if (!written[i] && !(sparse(i) && settingText(i, v) == settingText(i, standard)))
            lines.emplace_back(lineOf(i, v), true);
    // Never more than the game reads back: the last of the player's own lines
    // go first.
    size_t total = old.empty() ? std::string_view(header).size() : 0;
    // The extra 1 is the newline that is added when the lines are joined.
    for (const auto& [line, setting] : lines) total += line.size() + 1;
    // Going backwards, an erase moves only lines already looked at. Setting lines are passed over,
    // so the loop can end with total still above the limit when they alone exceed it.
    for (size_t i = lines.size(); i-- > 0 && total > fileSizeLimit(FileKind::settings);)
        if (!lines[i].second) total -= lines[i].first.size() + 1, lines.erase(lines.begin() + i);
    std::string text = old.empty() ? header : "";
    for (const auto& [line, setting] : lines) text += line + "\n";
    return text;
}

void load() {
    std::string path = Paths::settingsFile();
    // Drops any overrides too, so overrideForRun has to come after load.
    s = State{};
    readFile(path, s.text, FileKind::settings);
    std::vector<std::string> complaints;
    s.stored = s.current = read(s.text, complaints);
    // However much junk the file holds, a screenful of lines says so.
    constexpr size_t shownComplaints = 20;
    for (size_t i = 0; i < complaints.size() && i < shownComplaints; i++)
        std::fprintf(stderr, "zyndrax: %s, %s\n", path.c_str(), complaints[i].c_str());
    // With 25 complaints, 20 are printed and this line counts the other 5.
    if (complaints.size() > shownComplaints)
        std::fprintf(stderr, "zyndrax: %s: %zu more lines like these\n", path.c_str(),
                     complaints.size() - shownComplaints);
    apply();
}

// Nothing is written here. As the text is now empty, a later save starts a new file from the
// header.
void reset() {
    s = State{};
    apply();
}

// Sets current alone, so save() does not see these values. They are not checked here: the option
// must be a row of the table and the value one it takes.
void overrideForRun(const std::vector<Override>& overrides) {
    for (const Override& o : overrides) options[o.option].field.set(s.current, o.value);
    apply();
}

void change(const Values& changed) {
    // Without a difference there is no apply and no write to the file.
    if (changed == s.current) return;
    for (int i = 0; i < lineCount; i++) {
        std::string now = settingText(i, changed);
        if (now != settingText(i, s.current)) readSetting(i, now, s.stored);
    }
    // Set before apply(), which reads s.current.
    s.current = changed;
    apply();
    save();
}

void followWindow() {
    Platform::Display shown = Platform::display();
    // Usually nothing has moved, and the file is then left alone.
    if (shown.fullscreen == s.current.fullscreen && shown.smooth == s.current.smooth) return;
    // A copy of everything in force, so that change() finds a difference in these two fields only.
    Values v = s.current;
    v.fullscreen = shown.fullscreen;
    v.smooth = shown.smooth;
    change(v);
}

} // namespace Settings
