// The level linter. Every line goes through the loader itself, one at a time,
// so that what the pools hold afterwards tells what the game made of it.
#include "level_lint.h"

#include "entities/aliens.h"
#include "entities/beamups.h"
#include "entities/bombs.h"
#include "entities/bonuses.h"
#include "entities/bosses.h"
#include "entities/bubble_makers.h"
#include "entities/flames.h"
#include "entities/obstacles.h"
#include "entities/portals.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/world.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A boss bursts into this many gems, all into the bonus pool.
constexpr int bossGems = 65;
// A message is one row of the 8 x 8 font.
constexpr int textHeight = 8;

// How full a pool is at one moment. The count is a copy, so place can take one view before the
// loader runs and compare it with a second one taken afterwards.
struct PoolView {
    const char* name;
    int count, capacity;
};

// The pools are of different types and their capacity belongs to the type, so a template turns
// each of them into the same plain view.
template <class P> PoolView viewOf(const char* name, const P& pool) {
    return {name, pool.count, P::capacity};
}

// The pool a directive places its entity in; no name for SPACE and unknown keywords.
PoolView poolOf(Directive d) {
    switch (d) {
    case Directive::alien:
        return viewOf("alien", world.aliens);
    case Directive::beamup:
        return viewOf("beam-up", world.beamups);
    case Directive::bomb:
        return viewOf("bomb", world.bombs);
    case Directive::bonus:
        return viewOf("bonus", world.bonuses);
    case Directive::boss:
        return viewOf("boss", world.bosses);
    case Directive::bubbleMaker:
        return viewOf("bubble maker", world.bubbleMakers);
    case Directive::flame:
        return viewOf("flame", world.flames);
    case Directive::message:
        return viewOf("message", world.messages);
    case Directive::obstacle:
        return viewOf("obstacle", world.obstacles);
    case Directive::portal:
        return viewOf("portal", world.portals);
    case Directive::space:
    case Directive::unknown:
        break;
    }
    return {nullptr, 0, 0};
}

// The height of the entity that a directive placed last, as its module draws it.
int placedHeight(Directive d) {
    switch (d) {
    case Directive::alien:
        return Aliens::alienSprite.height;
    case Directive::beamup:
        return Beamups::beamupSprite.height;
    case Directive::bomb:
        return Bombs::bombSprite.height;
    case Directive::bonus:
        // The picture depends on which bonus it is, and the newest one is the last in the pool.
        // This holds only just after a placement: with an empty pool the index would be -1. place
        // asks for a height only once the count has grown.
        return Bonuses::pictureOf(world.bonuses[world.bonuses.count - 1]).height;
    case Directive::boss:
        return Bosses::bossSprite.height;
    case Directive::bubbleMaker:
        return BubbleMakers::bubbleMakerSprite.height;
    case Directive::flame:
        return Flames::flameSprite.height;
    case Directive::message:
        return textHeight;
    case Directive::obstacle:
        return Obstacles::pictureOf(world.obstacles[world.obstacles.count - 1]).height;
    case Directive::portal:
        return Portals::portalSprite.height;
    case Directive::space:
    case Directive::unknown:
        return 0;
    }
    return 0;
}

// For the other directives a third field carried over from an earlier line goes unreported, as it
// makes no difference to them.
bool takesThirdField(Directive d) {
    return d == Directive::bonus || d == Directive::obstacle || d == Directive::message ||
           d == Directive::boss;
}

// Long texts are cut, so that a finding stays one short line, whatever the file holds.
std::string quoted(std::string_view text) {
    // A text of 61 characters shows its first 60 and then "..."; one of exactly 60 is shown whole.
    constexpr size_t shown = 60;
    return "'" + std::string(text.substr(0, shown)) + (text.size() > shown ? "...'" : "'");
}

// Holds the state of one pass over a level's text. read must get every line in file order, because
// the reader carries third fields over from line to line and the pools fill up as lines are
// applied. checkBossGems comes after the last line, when the number of bonuses is final.
struct Linter {
    std::vector<LintFinding> findings;
    int lineNumber = 0;
    int thirdLine = 0; // the line that last set the third field
    // Only bosses that the pool took; a dropped boss spills no gems.
    std::vector<int> bossLines;
    LevelLineReader reader;
    int distance = 0;

    int unlisted = 0; // findings past the cap, only counted

    void note(const std::string& message) {
        // Past the cap only a number grows, so a file with a fault in every line does not build an
        // endless list.
        if (findings.size() < size_t{lintFindingCap})
            findings.push_back({lineNumber, message});
        else
            unlisted++;
    }

    // What the loader's rounding makes of a field that it reads as a number.
    void checkNumber(const char* what, std::string_view text) {
        // At most one finding comes out of this, the first that applies: not wholly a number, out
        // of the int range, or a fraction. A number with something behind it falls under the
        // first, since numberLength is then shorter than the text. Each finding also shows the
        // value the game ends up with.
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

    void checkThirdField(Directive d, const LevelLine& line) {
        // The field was not written on this line but carried over from an earlier one, so the
        // finding names the line it came from.
        if (!line.ownThird && takesThirdField(d) && !line.third.empty())
            note(line.keyword + " has no third field: it takes " + quoted(line.third) +
                 " from line " + decimal(thirdLine));
        // typeOf gives 0 for a name that matches no bonus, as findPicture below does for a name
        // without a picture.
        if (d == Directive::bonus && Bonuses::typeOf(line.third) == 0)
            note("BONUS type " + quoted(line.third) +
                 " matches no bonus (ENERGY, GEM, HEALTH, MISSILE): nothing is placed");
        if (d == Directive::obstacle && Obstacles::findPicture(line.third) == 0)
            note("OBSTACLE name " + quoted(line.third) +
                 " matches no picture of data/gfx/obstacles/list.dat: nothing is placed");
        if (d == Directive::message && line.third.size() > size_t{messageTextCapacity})
            note("MESSAGE text of " + decimal(static_cast<int>(line.third.size())) +
                 " characters is cut to " + decimal(messageTextCapacity));
        if (d == Directive::boss) checkHealth(line.third);
    }

    void checkHealth(std::string_view third) {
        int health = numberValue(third);
        // Health above 0 still goes through the number check, so 12.5 is reported for its
        // fraction. Zero or less gets the one finding below instead, with no second one about the
        // same field.
        if (health > 0) return checkNumber("BOSS health", third);
        std::string reading =
            third.empty() ? "" : " (" + quoted(third) + " reads as " + decimal(health) + ")";
        note("BOSS without health" + reading + ": it bursts as soon as it reaches the screen");
    }

    // Whether a placed entity's picture lies wholly within the playfield's height.
    void checkPlacement(Directive d, const LevelLine& line) {
        int y = numberValue(line.value);
        int height = placedHeight(d);
        // Both ends are allowed. On a screen 200 pixels high, a picture of 16 could stand at y
        // from 0 to 184; at 185 its last row would be cut off.
        if (y >= 0 && y <= Platform::screenHeight - height) return;
        note(line.keyword + " at y = " + decimal(y) + " is outside the playfield: its " +
             decimal(height) + " pixels high " + (d == Directive::message ? "text" : "picture") +
             " needs y from 0 to " + decimal(Platform::screenHeight - height));
    }

    // Runs the line through the loader and sees whether its pool took the entity.
    void place(Directive d, const LevelLine& line) {
        // Must be read before apply: whether the count grows is the only sign used here of what
        // the loader did with the line.
        PoolView before = poolOf(d);
        LevelLoader::apply(line, distance);
        // SPACE has no pool to compare, but it still had to be applied above.
        if (!before.name) return;
        if (poolOf(d).count > before.count) {
            checkPlacement(d, line);
            // Reached only after a real placement, so bossLines and the height check never see a
            // dropped entity. If the count stayed the same in a pool with room left, nothing is
            // said here; an unknown bonus or obstacle name has had its finding from
            // checkThirdField.
            if (d == Directive::boss) bossLines.push_back(lineNumber);
        } else if (before.count == before.capacity) {
            note("the " + std::string(before.name) + " pool holds only " +
                 decimal(before.capacity) + ": this " + line.keyword + " is dropped");
        }
    }

    void read(std::string_view raw) {
        // Counted before any return, so that skipped lines count too and the numbers match the
        // file.
        lineNumber++;
        LevelLine line = reader.read(raw);
        if (line.skipped) {
            bool blanks = std::all_of(raw.begin(), raw.end(), [](char c) { return c == ' '; });
            note(blanks ? "a line of blanks only is skipped (only an empty line is a step of 40)"
                        : "no ':' in the line: it is skipped");
            return;
        }
        // Noted before the keyword is looked at, so even a line with an unknown keyword can be
        // named as the source of a later line's third field.
        if (line.ownThird) thirdLine = lineNumber;
        Directive d = directiveOf(line.keyword);
        if (d == Directive::unknown) {
            note("unknown keyword " + quoted(line.keyword) + ": the line is skipped");
            return;
        }
        // The fields are checked before the line is applied, so findings about what was written
        // come ahead of those about what became of it.
        checkNumber("value", line.value);
        checkThirdField(d, line);
        place(d, line);
    }

    // Every boss spills its gems into the bonus pool, which already holds the level's bonuses.
    void checkBossGems() {
        int held = world.bonuses.count, capacity = world.bonuses.capacity;
        // With a capacity of 100, 35 bonuses leave just enough room for 65 gems, while 36 make 101
        // and bring a finding for each boss line.
        if (held + bossGems <= capacity) return;
        // Added directly and not through note, which would give them the number of the last line
        // read. They may take the list past the cap; capFindings trims it afterwards.
        for (int line : bossLines)
            findings.push_back({line, "the bonus pool holds " + decimal(capacity) +
                                          " and the level's bonuses fill " + decimal(held) +
                                          " of it: this boss's " + decimal(bossGems) +
                                          " gems do not all fit"});
    }
};

} // namespace

std::vector<LintFinding> lintLevelText(const std::string& text, int& unlisted) {
    // The pools are counted from here on, so entities left over from a level linted before would
    // show up as false "pool is full" findings.
    LevelLoader::clear();
    Linter linter;
    forEachLine(text, [&](std::string_view raw) { linter.read(raw); });
    linter.checkBossGems();
    // The boss findings were added last but belong to earlier lines. A stable sort puts them in
    // place and keeps the order of findings within one line.
    std::stable_sort(linter.findings.begin(), linter.findings.end(),
                     [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
    // The sum of those note only counted and those cut here. The cut must follow the sort, so that
    // it takes the findings with the highest line numbers.
    unlisted = linter.unlisted + capFindings(linter.findings);
    return linter.findings;
}

// For callers that do not need to know how many findings lie past the cap.
std::vector<LintFinding> lintLevelText(const std::string& text) {
    int unlisted = 0;
    return lintLevelText(text, unlisted);
}

// False means the file could not be read, and findings is then empty; true with an empty list
// means there was nothing to report.
bool lintLevelFile(const std::string& path, std::vector<LintFinding>& findings) {
    std::string text;
    findings.clear();
    if (!readFile(path, text, FileKind::level)) return false;
    findings = lintLevelText(text);
    return true;
}

// Keeps the first lintFindingCap findings and returns how many went: three over the cap gives 3.
// The list must already be in the order in which it is to be shown.
int capFindings(std::vector<LintFinding>& findings) {
    if (findings.size() <= size_t{lintFindingCap}) return 0;
    int cut = static_cast<int>(findings.size()) - lintFindingCap;
    findings.resize(lintFindingCap);
    return cut;
}
