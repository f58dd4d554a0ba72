// The progress file.
#include "progress.h"

#include "io/files.h"
#include "io/paths.h"
#include "world/numbers.h"

namespace {

// A number starts after blanks and tabs and ends at a comma, blank, tab, line
// end or the end of the text; the one character that ends it is used up
// (both of a CR LF).
int readInteger(std::string_view text, size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) at++;
    size_t start = at;
    while (at < text.size() && text.substr(at, 1).find_first_of(", \t\r\n") == std::string::npos)
        at++;
    int value = numberValue(text.substr(start, at - start));
    if (at < text.size()) at += text.substr(at, 2) == "\r\n" ? 2 : 1;
    return value;
}

} // namespace

Progress parseProgress(std::string_view text) {
    size_t at = 0;
    Progress p;
    p.currentLevel = readInteger(text, at);
    p.totalScore = readInteger(text, at);
    unsigned known = 0;
    for (const AssistName& a : assistNames) known |= a.bit;
    int assists = readInteger(text, at);
    p.assists = assists > 0 ? static_cast<unsigned>(assists) & known : 0;
    return p;
}

std::string progressText(const Progress& p) {
    std::string text = fileDecimal(p.currentLevel) + "\r\n" + fileDecimal(p.totalScore) + "\r\n";
    if (p.assists) text += fileDecimal(static_cast<int>(p.assists)) + "\r\n";
    return text;
}

Progress readProgress() {
    std::string text;
    readFile(Paths::progressFile(), text, FileKind::progress);
    Progress p = parseProgress(text);
    if (p.currentLevel == 0) p.currentLevel = 1;
    return p;
}

bool writeProgress(const Progress& p, std::string& why) {
    return replaceFile(Paths::progressFile(), progressText(p), why);
}
