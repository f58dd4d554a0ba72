// A level file as the editor holds it.
#include "level_document.h"

#include "level/directives.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "world/numbers.h"

#include <algorithm>
#include <map>

namespace LevelDocument {

namespace {

// Takes a level's text apart into lines and fields, and writes single fields back while leaving
// the rest of the line as it was. split and join carry the text to lines and back; readAll passes
// the lines in order through the loader's own reader to give what each one means and where it
// stands. styleOf takes a vote over those lines, and formatLine, withValue and withThird use the
// winning habits for what they add. Fields are offsets into one line's text, so they must be found
// again after that line changes.
struct Span {
    size_t start, end;
};

// Blanks trimmed off both ends of text[start, end); all blanks leave it empty at its end.
Span trimmed(std::string_view text, size_t start, size_t end) {
    while (start < end && text[start] == ' ') start++;
    while (end > start && text[end - 1] == ' ') end--;
    return {start, end};
}

// Plain ASCII ranges, whatever the locale: accented letters and other bytes count as neither case.
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The one of a vote's values given most often; fallback when none was given.
template <class Value> Value mostOf(const std::map<Value, int>& votes, Value fallback) {
    int best = 0;
    // Only a higher count replaces the leader, so a tie goes to the value that sorts first: with
    // five "\n" and five "\r\n", "\n" wins.
    for (const auto& [value, count] : votes)
        if (count > best) best = count, fallback = value;
    return fallback;
}

// SPACE gives upper, Space capitalised, and space or SpAce lower. A word without lower case
// letters, even an empty one, returns as upper before word[0] is touched.
Style::Case caseOf(std::string_view word) {
    bool lower = std::any_of(word.begin(), word.end(), isLower);
    if (!lower) return Style::Case::upper;
    bool restLower = std::none_of(word.begin() + 1, word.end(), isUpper);
    return isUpper(word[0]) && restLower ? Style::Case::capitalised : Style::Case::lower;
}

std::string inCase(std::string_view word, Style::Case c) {
    std::string out = c == Style::Case::upper ? upperCase(word) : lowerCase(word);
    if (c == Style::Case::capitalised && !out.empty()) out[0] = upperCase(out.substr(0, 1))[0];
    return out;
}

// The fields that name something (obstacles, bonus types, backgrounds): whether
// the level writes them in lower case.
void voteNames(std::string_view text, const Fields& f, const Reading& r, int& lower, int& upper) {
    std::string_view name;
    if (r.keyword == "BACKGROUND") name = text.substr(f.valueStart, f.valueEnd - f.valueStart);
    const Directive* d = findDirective(r.keyword);
    bool named = d && (d->third == ThirdField::obstacleName || d->third == ThirdField::bonusType);
    if (named && f.hasThird) name = text.substr(f.thirdStart, f.thirdEnd - f.thirdStart);
    // One lower case letter is enough for a lower vote, so Brick counts as lower; a name without
    // letters votes for neither.
    if (std::any_of(name.begin(), name.end(), isLower))
        lower++;
    else if (std::any_of(name.begin(), name.end(), isUpper))
        upper++;
}

} // namespace

// "a\r\nb" becomes {"a", "\r\n"} and {"b", ""}. Text that ends in a line end gets no empty line
// after it, and empty text gives no lines.
Lines split(const std::string& text) {
    Lines lines;
    size_t start = 0, i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            i++;
            continue;
        }
        // A "\r\n" pair is taken as one end; taken singly it would add an empty line. A lone "\r"
        // or "\n" also ends a line.
        size_t endLength = c == '\r' && i + 1 < n && text[i + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(start, i - start), text.substr(i, endLength)});
        i += endLength;
        start = i;
    }
    if (start < n) lines.push_back({text.substr(start), ""});
    return lines;
}

// Gives back exactly what split was given, mixed line ends included, because each line keeps its
// own.
std::string join(const Lines& lines) {
    std::string text;
    for (const Line& l : lines) text += l.text + l.end;
    return text;
}

// In "KEY: 12 : abc" the key is [0, 3), the value [5, 7) and the third field [10, 13). Only spaces
// are trimmed, and any colon after the second belongs to the third field. Without a colon, split
// stays false and the offsets mean nothing.
Fields fieldsOf(std::string_view text) {
    Fields f;
    size_t colon = text.find(':');
    if (text.empty() || colon == std::string_view::npos) return f;
    f.split = true;
    Span key = trimmed(text, 0, colon);
    f.keyStart = key.start, f.keyEnd = key.end;
    size_t second = text.find(':', colon + 1);
    f.hasThird = second != std::string_view::npos;
    Span value = trimmed(text, colon + 1, f.hasThird ? second : text.size());
    f.valueStart = value.start, f.valueEnd = value.end;
    if (f.hasThird) {
        Span third = trimmed(text, second + 1, text.size());
        f.thirdStart = third.start, f.thirdEnd = third.end;
    }
    return f;
}

std::vector<Reading> readAll(const Lines& lines) {
    std::vector<Reading> readings;
    readings.reserve(lines.size());
    // One reader serves all the lines, in file order, so that what it keeps from earlier lines
    // reaches the later ones.
    LevelLineReader reader;
    int distance = 0;
    std::string written;
    for (const Line& l : lines) {
        LevelLine line = reader.read(l.text);
        if (line.ownThird) {
            Fields f = fieldsOf(l.text);
            // The third field as spelled in the file; it stays for the following lines until
            // another line has its own.
            written = l.text.substr(f.thirdStart, f.thirdEnd - f.thirdStart);
        }
        readings.push_back({line.skipped, line.keyword, line.value, std::string(line.third),
                            written, line.ownThird, distance});
        // Moved on after the reading is stored, so a reading's distance is where its line begins;
        // skipped lines add nothing.
        if (!line.skipped) distance = LevelLoader::distanceAfter(line, distance);
    }
    return readings;
}

// The readings must come from these same lines. The last one holds the distance before its line,
// so that line's own advance is added here.
int endDistance(const Lines& lines, const std::vector<Reading>& readings) {
    if (lines.empty()) return 0;
    LevelLineReader reader;
    LevelLine last = reader.read(lines.back().text);
    int before = readings.back().distance;
    return last.skipped ? before : LevelLoader::distanceAfter(last, before);
}

bool readsThird(const Reading& reading) {
    const Directive* d = findDirective(reading.keyword);
    return d && d->third != ThirdField::none;
}

Style styleOf(const Lines& lines) {
    Style style;
    std::map<std::string, int> ends, indents, afterKeywords, beforeThirds;
    std::map<Style::Case, int> cases;
    int lowerNames = 0, upperNames = 0;
    std::vector<Reading> readings = readAll(lines);
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& text = lines[i].text;
        // An unended last line has no vote.
        if (!lines[i].end.empty()) ends[lines[i].end]++;
        Fields f = fieldsOf(text);
        if (!f.split || f.keyStart == f.keyEnd) continue;
        indents[text.substr(0, f.keyStart)]++;
        cases[caseOf(std::string_view(text).substr(f.keyStart, f.keyEnd - f.keyStart))]++;
        // The gap runs from the key's end to the value and so includes the colon, as ": " does.
        // With an empty value it would measure only trailing blanks.
        if (f.valueStart < f.valueEnd)
            afterKeywords[text.substr(f.keyEnd, f.valueStart - f.keyEnd)]++;
        if (f.hasThird && f.valueStart < f.valueEnd && f.thirdStart < f.thirdEnd)
            beforeThirds[text.substr(f.valueEnd, f.thirdStart - f.valueEnd)]++;
        voteNames(text, f, readings[i], lowerNames, upperNames);
    }
    // Where nothing voted, the Style's default stays.
    style.end = mostOf(ends, style.end);
    style.lastLineEnded = lines.empty() || !lines.back().end.empty();
    style.keywordCase = mostOf(cases, style.keywordCase);
    style.indent = mostOf(indents, style.indent);
    style.afterKeyword = mostOf(afterKeywords, style.afterKeyword);
    style.beforeThird = mostOf(beforeThirds, style.beforeThird);
    // A tie, or no names at all, gives lower case.
    style.lowerNames = lowerNames >= upperNames;
    return style;
}

// The colon comes from afterKeyword: SPACE, ": " and 12 make "SPACE: 12". No line end is added.
std::string formatLine(const Style& style, std::string_view keyword, std::string_view value) {
    return style.indent + inCase(keyword, style.keywordCase) + style.afterKeyword +
           std::string(value);
}

std::string formatLine(const Style& style, std::string_view keyword, std::string_view value,
                       std::string_view third) {
    return formatLine(style, keyword, value) + style.beforeThird + std::string(third);
}

std::string styledName(const Style& style, std::string_view name) {
    return style.lowerNames ? lowerCase(name) : upperCase(name);
}

std::string withValue(const std::string& text, std::string_view value, const Style& style) {
    Fields f = fieldsOf(text);
    // A line without a colon has no value to replace, so the whole line gives way to a SPACE line.
    if (!f.split) return formatLine(style, "SPACE", value);
    std::string out = text;
    std::string_view field = std::string_view(text).substr(f.valueStart, f.valueEnd - f.valueStart);
    size_t number = numberLength(field);
    // When the field starts with a number only that number is replaced and the text behind it
    // stays; otherwise the whole field goes.
    size_t length = number > 0 ? number : field.size();
    // "KEY:" with 7 becomes "KEY: 7" if the style puts a blank there; "KEY: " already has one and
    // gets no second.
    bool blank =
        field.empty() && f.valueStart == text.find(':') + 1 && style.afterKeyword.ends_with(' ');
    out.replace(f.valueStart, length, (blank ? " " : "") + std::string(value));
    return out;
}

std::string withThird(const std::string& text, std::string_view third, const Style& style) {
    Fields f = fieldsOf(text);
    std::string out = text;
    // Unlike withValue, this leaves a line without a colon unchanged.
    if (!f.split) return out;
    if (f.hasThird) {
        out.replace(f.thirdStart, f.thirdEnd - f.thirdStart, std::string(third));
        return out;
    }
    // Goes in right behind the value, ahead of any trailing blanks: with " : " as separator, "KEY:
    // 12" and abc give "KEY: 12 : abc".
    out.insert(f.valueEnd, style.beforeThird + std::string(third));
    return out;
}

} // namespace LevelDocument
