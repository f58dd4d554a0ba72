// The linter of the two lists.
#include "list_lint.h"

#include "audio/sound.h"
#include "gfx/bmp.h"
#include "io/files.h"
#include "world/numbers.h"
#include "world/world.h"

#include <unistd.h>

// Checks every name of a list against the folder it belongs to. The two rule sets hold what
// differs between the lists, and lintListText takes the same steps for both: the name must stay in
// its folder, then unusable tries the file. Lines past the capacity are not checked but share one
// finding.
const ListRules obstacleList = {
    "data/gfx/obstacles/list.dat",
    "data/gfx/obstacles",
    ".bmp",
    "picture",
    "obstacles placed with it show nothing and touch nothing",
    obstaclePictureCapacity,
    true,
};

const ListRules playlist = {
    "data/sound/music/list.dat", "data/sound/music",  "",    "song",
    "the playlist skips it",     Sound::songCapacity, false,
};

namespace {

// Why the file a name gives cannot be used, or "".
std::string unusable(const std::string& path, const ListRules& rules) {
    std::string why;
    int fd = openForReading(path, rules.pictures ? FileKind::picture : FileKind::song, why);
    // An empty reason from a failed open stands for a file that is not there.
    if (fd < 0) return why.empty() ? "there is no such file" : why;
    // The descriptor only proved that the file can be opened; loadBmp starts again from the path.
    close(fd);
    if (rules.pictures && loadBmp(path).empty()) return "it is not a picture the game can read";
    return "";
}

} // namespace

std::vector<LintFinding> lintListText(const std::string& text, const ListRules& rules,
                                      int& unlisted) {
    std::vector<LintFinding> findings;
    int line = 0, unread = 0;
    forEachLine(text, [&](std::string_view name) {
        if (++line > rules.capacity) return void(unread++);
        std::string why;
        if (!listedNameInFolder(rules.folder, name, rules.extension, why)) {
            findings.push_back({line, why + ": it loads nothing"});
            return;
        }
        std::string path = std::string(rules.folder) + "/" + std::string(name) + rules.extension;
        why = unusable(path, rules);
        if (!why.empty())
            findings.push_back({line, "no " + std::string(rules.what) + " " + path + " (" + why +
                                          "): " + rules.unread});
    });
    if (unread > 0)
        findings.push_back({rules.capacity + 1, "the game reads only the first " +
                                                    decimal(rules.capacity) +
                                                    " lines: this one and " + decimal(unread - 1) +
                                                    " after it are not read"});
    unlisted = capFindings(findings);
    return findings;
}
