// The level linter. Every line goes through the loader itself, one at a time,
// so that what the pools hold afterwards tells what the game made of it.
#include "level_lint.h"

#include "directives.h"
#include "entities/background.h"
#include "entities/bonuses.h"
#include "entities/obstacles.h"
#include "io/files.h"
#include "io/quote.h"
#include "level_lines.h"
#include "loader.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/world.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Long texts are cut and control characters written out, so that a finding
// stays one short line, whatever the file holds.
std::string quoted(std::string_view text) {
    return quotedText(text);
}

struct Linter {
    std::vector<LintFinding> findings;
    int lineNumber = 0;
    int thirdLine = 0; // the line that last set the third field
    // The lines whose entity bursts into gems at its end.
    struct GemBurst {
        int line;
        const Directive* directive;
    };
    std::vector<GemBurst> gemBursts;
    LevelLineReader reader;
    int distance = 0;
    int backgroundLine = 0; // the line that last chose a background
    std::string backgroundName;

    int unlisted = 0; // findings past the cap, only counted

    void note(const std::string& message) {
        if (findings.size() < size_t{lintFindingCap})
            findings.push_back({lineNumber, message});
        else
            unlisted++;
    }

    // What the loader's rounding makes of a field that it reads as a number.
    void checkNumber(const char* what, std::string_view text) {
        double v = 0;
        bool isNumber = leadingNumber(text, v);
        std::string readAs = ": it reads as " + decimal(numberValue(text));
        if (!isNumber || numberLength(text) < text.size())
            note(std::string(what) + " " + quoted(text) + " is not a number" + readAs);
        else if (v < INT_MIN || v > INT_MAX)
            note(std::string(what) + " " + quoted(text) + " is out of range" + readAs);
        else if (v != std::floor(v))
            note(std::string(what) + " " + quoted(text) + " has a fraction" + readAs);
    }

    void checkThirdField(const Directive& d, const LevelLine& line) {
        if (!line.ownThird && d.third != ThirdField::none && !line.third.empty())
            note(line.keyword + " has no third field: it takes " + quoted(line.third) +
                 " from line " + decimal(thirdLine));
        switch (d.third) {
        case ThirdField::none:
            break;
        case ThirdField::bonusType:
            if (Bonuses::typeOf(line.third) == 0)
                note("BONUS type " + quoted(line.third) +
                     " matches no bonus (ENERGY, GEM, HEALTH, MISSILE): nothing is placed");
            break;
        case ThirdField::obstacleName:
            if (Obstacles::findPicture(line.third) == 0)
                note("OBSTACLE name " + quoted(line.third) +
                     " matches no picture of data/gfx/obstacles/list.dat: nothing is placed");
            break;
        case ThirdField::text:
            break;
        case ThirdField::health:
            checkHealth(line.third);
            break;
        }
    }

    void checkHealth(std::string_view third) {
        int health = numberValue(third);
        if (health > 0) return checkNumber("BOSS health", third);
        std::string reading =
            third.empty() ? "" : " (" + quoted(third) + " reads as " + decimal(health) + ")";
        note("BOSS without health" + reading + ": it bursts as soon as it reaches the screen");
    }

    // Whether the entity just placed lies wholly within the playfield's height.
    void checkPlacement(const Directive& d, const LevelLine& line) {
        int y = numberValue(line.value);
        PlacedEntity placed = d.entity(d.pool().count - 1);
        int height = placed.height();
        if (y >= 0 && y <= Platform::screenHeight - height) return;
        note(line.keyword + " at y = " + decimal(y) + " is outside the playfield: its " +
             decimal(height) + " pixels high " + (placed.picture ? "picture" : "text") +
             " needs y from 0 to " + decimal(Platform::screenHeight - height));
    }

    // Runs the line through the loader and sees whether its pool took the entity.
    void place(const Directive& d, const LevelLine& line) {
        PoolFill before = d.pool();
        LevelLoader::apply(line, distance);
        if (d.pool().count > before.count) {
            checkPlacement(d, line);
            if (d.gems > 0) gemBursts.push_back({lineNumber, &d});
        } else if (before.count == before.capacity) {
            note("the " + std::string(d.name) + " pool holds only " + decimal(before.capacity) +
                 ": this " + line.keyword + " is dropped");
        }
    }

    void read(std::string_view raw) {
        lineNumber++;
        LevelLine line = reader.read(raw);
        if (line.skipped) {
            bool blanks = std::all_of(raw.begin(), raw.end(), [](char c) { return c == ' '; });
            note(blanks ? "a line of blanks only is skipped (only an empty line is a step of 40)"
                        : "no ':' in the line: it is skipped");
            return;
        }
        if (line.ownThird) thirdLine = lineNumber;
        if (line.keyword == "BACKGROUND") return chooseBackground(line);
        const Directive* d = findDirective(line.keyword);
        if (!d && line.keyword != "SPACE") {
            note("unknown keyword " + quoted(line.keyword) + ": the line is skipped");
            return;
        }
        checkNumber("value", line.value);
        if (!d) return LevelLoader::apply(line, distance);
        checkThirdField(*d, line);
        place(*d, line);
    }

    // The background a level names must be one of the themes; a later line wins.
    void chooseBackground(const LevelLine& line) {
        if (!Background::findTheme(line.value)) {
            std::string names;
            for (const Background::Theme& t : Background::themes())
                names += (names.empty() ? "" : ", ") + std::string(t.name);
            note("BACKGROUND name " + quoted(line.value) + " matches no background (" + names +
                 "): the line changes nothing");
            return;
        }
        if (backgroundLine > 0)
            note("a second BACKGROUND line: " + quoted(line.value) + " replaces " +
                 quoted(backgroundName) + " from line " + decimal(backgroundLine));
        backgroundLine = lineNumber;
        backgroundName = line.value;
        LevelLoader::apply(line, distance);
    }

    // Every boss spills its gems into the one bonus pool, which holds the
    // level's bonuses and the gems of every other boss as well.
    void checkBurstGems() {
        int bonuses = world.bonuses.count, capacity = world.bonuses.capacity;
        int held = bonuses;
        for (const GemBurst& b : gemBursts) {
            if (held + b.directive->gems > capacity)
                findings.push_back(
                    {b.line, "the bonus pool holds " + decimal(capacity) +
                                 " and the level's bonuses fill " + decimal(bonuses) + " of it" +
                                 gemsAbove(held) + ": this " + b.directive->name + "'s " +
                                 decimal(b.directive->gems) + " gems do not all fit"});
            held += b.directive->gems;
        }
    }

    std::string gemsAbove(int held) const {
        int bonuses = world.bonuses.count;
        if (held == bonuses) return "";
        return ", " + decimal(held) + " with the " + decimal(held - bonuses) + " gems above";
    }
};

} // namespace

std::vector<LintFinding> lintLevelText(const std::string& text, int& unlisted) {
    LevelLoader::clear();
    Linter linter;
    forEachLine(text, [&](std::string_view raw) { linter.read(raw); });
    linter.checkBurstGems();
    std::stable_sort(linter.findings.begin(), linter.findings.end(),
                     [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
    unlisted = linter.unlisted + capFindings(linter.findings);
    return linter.findings;
}

std::vector<LintFinding> lintLevelText(const std::string& text) {
    int unlisted = 0;
    return lintLevelText(text, unlisted);
}

bool lintLevelFile(const std::string& path, std::vector<LintFinding>& findings) {
    std::string text;
    findings.clear();
    if (!readFile(path, text, FileKind::level)) return false;
    findings = lintLevelText(text);
    return true;
}

int capFindings(std::vector<LintFinding>& findings) {
    if (findings.size() <= size_t{lintFindingCap}) return 0;
    int cut = static_cast<int>(findings.size()) - lintFindingCap;
    findings.resize(lintFindingCap);
    return cut;
}
