// The editor from the main menu.
#include "level_chooser.h"

#include "dialogs.h"
#include "editor.h"
#include "flow/notice_screen.h"
#include "gfx/blits.h"
#include "io/paths.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/pictures.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace LevelChooser {

namespace {

// Alternates between a menu and the editor until the player backs out or closes the window. Each
// round lists both level folders afresh, so a level saved in one session is in the next menu. The
// picked entry is read, or given an unused name when its path is empty, then opened as a session
// and run. The dialog's answer is an index into that list, so labels and entries must keep the
// same order.
struct Choice {
    std::string label, path;
    bool gameLevel;
};

// The folder's level files, numbered ones first in their order, then by name.
std::vector<fs::path> levelFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // A missing or unreadable folder sets error, which ends the loop without throwing and leaves
    // the files found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code unreadable;
        if (it->is_regular_file(unreadable) && it->path().extension() == ".dat")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        int na = Editor::levelNumberOf(a.string()), nb = Editor::levelNumberOf(b.string());
        // Files without a game level's number give 0 and would sort first without this test.
        if ((na > 0) != (nb > 0)) return na > 0;
        return na != nb ? na < nb : a.filename() < b.filename();
    });
    return files;
}

std::string freeNewName() {
    std::error_code error;
    // Tries new.dat, then new-2.dat, new-3.dat and so on. No file is created here, so the name is
    // not reserved.
    for (int n = 1;; n++) {
        std::string path =
            Paths::levelsFolder() + "/new" + (n == 1 ? "" : "-" + decimal(n)) + ".dat";
        if (!fs::exists(path, error)) return path;
    }
}

std::vector<Choice> choices() {
    std::vector<Choice> list = {{"A new level", "", false}};
    // Must stay second in the list: run() knows this entry by its index, 1.
    if (Platform::tradesFiles()) list.push_back({"A level file from this machine", "", false});
    for (const fs::path& p : levelFiles(Paths::levelsFolder()))
        list.push_back({"Yours: " + p.filename().string(), p.string(), false});
    for (const fs::path& p : levelFiles(Paths::content("data/levels")))
        list.push_back(
            {"The game's: " + p.filename().string() + " (saved as yours)", p.string(), true});
    return list;
}

void backdrop() {
    drawBlended(Platform::screen(), picture(Pic::background), 0, 0, 255);
}

void refuse(const std::string& path, const std::string& why) {
    const std::string lines[] = {"This level cannot be edited:", "",
                                 NoticeScreen::printable(fs::path(path).filename().string(), 120),
                                 "", NoticeScreen::printable(why, 240)};
    NoticeScreen::show(lines);
}

void edit(const Choice& c, bool bringIn) {
    std::error_code error;
    std::string path = c.path, text, why;
    if (path.empty()) {
        fs::create_directories(Paths::levelsFolder(), error);
        path = freeNewName();
    } else if (!Editor::readLevel(path, text, why)) {
        return refuse(path, why);
    }
    Editor::Session s = Editor::open(path, text, c.gameLevel);
    // Asked while the new session has no changes yet, since unsaved ones would keep the incoming
    // level out.
    if (bringIn) Editor::askForImport(s);
    Editor::run(s);
}

} // namespace

void run() {
    for (;;) {
        std::vector<Choice> list = choices();
        std::vector<std::string> labels;
        for (const Choice& c : list) labels.push_back(c.label);
        int c = Dialogs::choose(backdrop, "Edit which level?", labels);
        if (c < 0 || Platform::closeRequested()) return;
        // Index 1 means bringing a file in only where files are traded; elsewhere it is the first
        // level file listed.
        edit(list[c], Platform::tradesFiles() && c == 1);
        if (Platform::closeRequested()) return;
    }
}

} // namespace LevelChooser
