// zyndrax-lint: reports what the game would skip, drop or misread in level files.
//   zyndrax-lint [FILE...]     (default: every data/levels/*.dat)
// One line per finding, FILE:LINE: message. Exit status 1 when there is a
// finding or no level file at all, 2 when a file cannot be read, else 0.
#include "common/headless_game.h"
#include "lint/level_lint.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Level files in play order: 2.dat before 10.dat.
std::vector<std::string> shippedLevels() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("data/levels", error))
        if (entry.path().extension() == ".dat") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return files;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    if (files.empty()) files = shippedLevels();
    if (files.empty()) {
        std::fprintf(stderr, "zyndrax-lint: no level files (data/levels/*.dat) to lint\n");
        return 1;
    }
    startHeadlessGame();
    int status = 0;
    for (const std::string& file : files) {
        std::vector<LintFinding> findings;
        if (!lintLevelFile(file, findings)) {
            std::fprintf(stderr, "zyndrax-lint: cannot read %s\n", file.c_str());
            status = 2;
        }
        for (const LintFinding& f : findings)
            std::printf("%s:%d: %s\n", file.c_str(), f.line, f.message.c_str());
        if (!findings.empty() && status == 0) status = 1;
    }
    stopHeadlessGame();
    return status;
}
