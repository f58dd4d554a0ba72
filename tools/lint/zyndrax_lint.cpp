// zyndrax-lint: reports what the game would skip, drop or misread in level files
// and in the two lists.
#include "common/headless_game.h"
#include "common/usage.h"
#include "io/files.h"
#include "io/quote.h"
#include "level/level_lint.h"
#include "lint/list_lint.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Chooses what to lint from the arguments, lints it and turns the outcome into an exit status.
// Level files go through lintLevel and the lists through lintList, and both hand their findings to
// one Report, which prints them, counts what it leaves out and keeps the status. The headless game
// runs around all the linting, because lintLevelText places entities in the game's world.
const char* const usage =
    "usage: zyndrax-lint [FILE...]\n"
    "       zyndrax-lint --lists\n"
    "Reports what Zyndrax would skip, drop or misread in level files and in the\n"
    "obstacle list and the playlist, one line per finding (FILE:LINE: message), with\n"
    "the data/ folder of the working directory. Without a FILE it checks every\n"
    "data/levels/*.dat and both lists. Exit status 1 when there is a finding or no\n"
    "level file at all, 2 when a file cannot be read, else 0.\n"
    "  --help   print this help and exit\n"
    "  --lists  the obstacle list and the playlist only\n";

// Level files in play order: 2.dat before 10.dat.
std::vector<std::string> shippedLevels() {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a missing folder gives an empty list instead of an exception, and main
    // then reports that there are no levels.
    for (const auto& entry : std::filesystem::directory_iterator("data/levels", error))
        if (entry.path().extension() == ".dat") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        // All paths share the same folder and ending, so a shorter one has fewer digits: 2.dat
        // comes before 10.dat by length, and 10.dat before 11.dat by text.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return files;
}

// One object serves the whole run, so the cap on printed findings holds for all files together and
// not for each one.
struct Report {
    int status = 0;
    int printed = 0, unlisted = 0;

    void cannotRead(const std::string& file, const std::string& why) {
        std::fprintf(stderr, "zyndrax-lint: cannot read %s: %s\n", printable(file).c_str(),
                     why.c_str());
        status = 2;
    }

    void add(const std::string& file, const std::vector<LintFinding>& findings, int more) {
        for (const LintFinding& f : findings) {
            if (printed == lintFindingCap) {
                // The loop goes on after the cap to count the rest for the closing line.
                unlisted++;
                continue;
            }
            std::printf("%s:%d: %s\n", printable(file).c_str(), f.line, f.message.c_str());
            printed++;
        }
        unlisted += more;
        // Only a status of 0 is raised to 1, so an unreadable file's 2 survives findings in later
        // files.
        if ((!findings.empty() || more > 0) && status == 0) status = 1;
    }

    int end() {
        if (unlisted > 0) std::printf("zyndrax-lint: %d more findings are not shown\n", unlisted);
        return status;
    }
};

void lintLevel(const std::string& file, Report& report) {
    std::string text, why;
    if (!readFile(file, text, FileKind::level, why))
        return report.cannotRead(file, why.empty() ? "there is no such file" : why);
    int more = 0;
    std::vector<LintFinding> findings = lintLevelText(text, more);
    report.add(file, findings, more);
}

// A list that is not there is no list, as for the game: nothing to say.
void lintList(const ListRules& rules, Report& report) {
    std::string text, why;
    if (!readFile(rules.file, text, FileKind::list, why)) {
        // An empty reason means that the list does not exist, which is passed over; a list that
        // exists but cannot be read is an error.
        if (!why.empty()) report.cannotRead(rules.file, why);
        return;
    }
    int more = 0;
    std::vector<LintFinding> findings = lintListText(text, rules, more);
    report.add(rules.file, findings, more);
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-lint", usage, status)) return status;
    std::vector<std::string> files(argv + 1, argv + argc);
    // --lists counts only as the sole argument; next to others it is taken for a file name. It is
    // cleared from files below so that it is not linted as a level.
    bool listsOnly = files.size() == 1 && files[0] == "--lists", everything = files.empty();
    if (listsOnly) files.clear();
    if (everything) files = shippedLevels();
    Report report;
    if (everything && files.empty()) {
        std::fprintf(stderr, "zyndrax-lint: no level files (data/levels/*.dat) to lint\n");
        // The run goes on, since both lists are still to be checked; an unreadable list can still
        // raise this to 2.
        report.status = 1;
    }
    startHeadlessGame();
    for (const std::string& file : files) lintLevel(file, report);
    if (everything || listsOnly)
        for (const ListRules* rules : {&obstacleList, &playlist}) lintList(*rules, report);
    stopHeadlessGame();
    return report.end();
}
