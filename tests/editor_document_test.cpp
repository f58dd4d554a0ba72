// The editor's hold on a level file: its lines kept byte for byte, the level's
// own way of writing a line, the changes that touch only the lines they must
// and keep every other line's meaning, and their undoing.
#include "editor/edit_history.h"
#include "editor/level_edits.h"
#include "editor/level_scene.h"
#include "editor/palette.h"
#include "entities/obstacles.h"
#include "io/files.h"
#include "level/level_lint.h"
#include "main/program.h"
#include "support/fixture.h"
#include "version.h"
#include "world/numbers.h"

#include <string>

using namespace LevelDocument;
using namespace LevelEdits;

namespace {

// The path is relative to the working directory. A failed read is noted as a test failure, but the
// caller still gets whatever text then holds.
std::string shippedLevel(int level) {
    std::string text;
    EXPECT_TRUE(readFile("data/levels/" + decimal(level) + ".dat", text, FileKind::level));
    return text;
}

// The style is taken from the same lines the new one goes into, and each call splits the text
// afresh, so no case sees another's change. The line itself is handed over ready written.
std::string afterPlacing(const std::string& text, int x, const std::string& line) {
    Lines lines = split(text);
    return join(placed(lines, styleOf(lines), x, line));
}

} // namespace

TEST(LevelDocument, LinesGiveBackTheirTextByteForByte) {
    for (const char* text : {"", "A", "A\n", "A\r\nB\rC\n\n", "\n\n\n", "A\n\r", "\r\r\n\n",
                             "  \tx :: \r\n", "no end at all"}) {
        EXPECT_EQ(join(split(text)), text) << text;
    }
    // The round trip would hold even if \r\n were cut into two ends, so the pair is checked by
    // itself: two lines, the first ending in both bytes.
    EXPECT_EQ(split("A\r\nB").size(), 2u);
    EXPECT_EQ(split("A\r\nB")[0].end, "\r\n");
    EXPECT_EQ(split("A\n\n").size(), 2u) << "a last line end starts no line";
    for (int level = 1; level <= lastLevel; level++)
        EXPECT_EQ(join(split(shippedLevel(level))), shippedLevel(level)) << level;
}

TEST(LevelDocument, TheFieldsStandWhereTheLoaderSplitsThem) {
    struct Case {
        const char* text;
        // A null third means the line has no third field, which is not the same as an empty one;
        // PORTAL: likewise has a value, and it is empty.
        const char *keyword, *value, *third;
    };
    // Blanks around a field belong to none of them, and only the first two colons split: the colon
    // in "Watch out: bombs!" stays part of the message.
    const Case cases[] = {
        {"ALIEN: 100", "ALIEN", "100", nullptr},
        {"  Bonus : 150 : gem  ", "Bonus", "150", "gem"},
        {"MESSAGE: 60: Watch out: bombs!", "MESSAGE", "60", "Watch out: bombs!"},
        {"PORTAL:", "PORTAL", "", nullptr},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        // The fields are positions in t, each end one past its last character, so end minus start
        // is the length. The assertion on split comes first because the positions mean something
        // only for a line with a colon.
        Fields f = fieldsOf(t);
        ASSERT_TRUE(f.split) << t;
        EXPECT_EQ(t.substr(f.keyStart, f.keyEnd - f.keyStart), c.keyword) << t;
        EXPECT_EQ(t.substr(f.valueStart, f.valueEnd - f.valueStart), c.value) << t;
        EXPECT_EQ(f.hasThird, c.third != nullptr) << t;
        if (c.third) {
            EXPECT_EQ(t.substr(f.thirdStart, f.thirdEnd - f.thirdStart), c.third) << t;
        }
    }
    EXPECT_FALSE(fieldsOf("").split);
    EXPECT_FALSE(fieldsOf("PORTAL 120").split);
}

// A new line is written as most of the level's lines are written.
TEST(LevelDocument, NewLinesCopyTheLevelsOwnWay) {
    struct Case {
        const char* what;
        const char* text;
        const char* line;
        const char* end;
    };
    // Indent, case, blanks and line end are each copied. In the lower case level the value follows
    // its colon directly, but the one line with a third field, "bomb:3: x", has a blank before it,
    // and so does the expected "obstacle:40: rock".
    const Case cases[] = {
        {"no lines: the shipped way", "", "OBSTACLE: 40: rock", "\n"},
        {"the shipped way", "SPACE: 10\nBONUS: 1: gem\n", "OBSTACLE: 40: rock", "\n"},
        {"blanks around the colons, capitals", "ALIEN : 1\r\nBONUS : 2 : GEM\r\nSPACE : 3\r\n",
         "OBSTACLE : 40 : ROCK", "\r\n"},
        {"lower case, tight, indented", "  alien:1\r  space:2\r  bomb:3: x\r",
         "  obstacle:40: rock", "\r"},
        {"capitalised keywords", "Alien: 1\nSpace: 2\n", "Obstacle: 40: rock", "\n"},
    };
    for (const Case& c : cases) {
        Style s = styleOf(split(c.text));
        // The name goes in as capitals, and styledName gives it the level's case: ROCK stays so
        // beside GEM and becomes rock in the other cases.
        EXPECT_EQ(formatLine(s, "OBSTACLE", "40", styledName(s, "ROCK")), c.line) << c.what;
        EXPECT_EQ(s.end, c.end) << c.what;
    }
}

TEST(LevelEdits, ANewLineGoesWhereTheDistanceIsItsPlace) {
    struct Case {
        const char* what;
        const char* text;
        int x;
        const char* after;
    };
    // A line's distance is the sum of the steps before it, and a split must keep that sum: 100 +
    // 20 puts the bomb at 120, and the 30 left over keeps what follows at 150. In the step back,
    // 40 is passed twice, going out and coming back; the later crossing is the one split, 100 - 60
    // = 40, then -40 to end at 0.
    const Case cases[] = {
        {"after the last line at its distance", "SPACE: 100\nALIEN: 1\nSPACE: 50\n", 100,
         "SPACE: 100\nALIEN: 1\nBOMB: 7\nSPACE: 50\n"},
        {"at the start", "SPACE: 100\n", 0, "BOMB: 7\nSPACE: 100\n"},
        {"splitting the SPACE over it", "SPACE: 100\nALIEN: 1\nSPACE: 50\n", 120,
         "SPACE: 100\nALIEN: 1\nSPACE: 20\nBOMB: 7\nSPACE: 30\n"},
        {"splitting an empty line, a step of 40", "ALIEN: 1\n\nALIEN: 2\n", 16,
         "ALIEN: 1\nSPACE: 16\nBOMB: 7\nSPACE: 24\nALIEN: 2\n"},
        {"splitting a step back", "SPACE: 100\nSPACE: -100\n", 40,
         "SPACE: 100\nSPACE: -60\nBOMB: 7\nSPACE: -40\n"},
        {"beyond the end", "SPACE: 100\nALIEN: 1\n", 180,
         "SPACE: 100\nALIEN: 1\nSPACE: 80\nBOMB: 7\n"},
        {"into nothing", "", 8, "SPACE: 8\nBOMB: 7\n"},
        {"a last line without its end keeps it so", "SPACE: 10\r\nALIEN: 1", 10,
         "SPACE: 10\r\nALIEN: 1\r\nBOMB: 7"},
        {"the SPACE's own form", "SPACE :  100 # far\n", 30,
         "SPACE :  30 # far\nBOMB: 7\nSPACE :  70 # far\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(afterPlacing(c.text, c.x, "BOMB: 7"), c.after) << c.what;
}

// A line without a third field takes the latest line's: a change in between
// writes out the one it had, so that it still places what it placed.
TEST(LevelEdits, EveryOtherLineKeepsItsMeaning) {
    // OBSTACLE: 2 names no picture and so takes rock from the first line. ALIEN: 3 has no such
    // field, and no edit below may give it one.
    const char* const text = "OBSTACLE: 1: rock\nSPACE: 100\nOBSTACLE: 2\nALIEN: 3\n";
    // Without the rock written out, OBSTACLE: 2 would now take gem from the new BONUS line before
    // it.
    EXPECT_EQ(afterPlacing(text, 50, "BONUS: 9: gem"),
              "OBSTACLE: 1: rock\nSPACE: 50\nBONUS: 9: gem\nSPACE: 50\nOBSTACLE: 2: rock\n"
              "ALIEN: 3\n");
    // The edits return a new list and leave this one alone, so each expectation below starts from
    // the same four lines and the indices keep their meaning.
    Lines lines = split(text);
    Style s = styleOf(lines);
    EXPECT_EQ(join(removed(lines, s, 0)), "SPACE: 100\nOBSTACLE: 2: rock\nALIEN: 3\n");
    EXPECT_EQ(join(moved(lines, s, 2, 0, 5)),
              "OBSTACLE: 1: rock\nOBSTACLE: 5: rock\nSPACE: 100\nALIEN: 3\n")
        << "a moved line keeps the field it took";
    // 100 is the distance the ALIEN already stands at, so the line keeps its place in the order.
    EXPECT_EQ(join(moved(lines, s, 3, 100, 8)),
              "OBSTACLE: 1: rock\nSPACE: 100\nOBSTACLE: 2\nALIEN: 8\n")
        << "a move up or down rewrites the value alone";
    // The copy goes behind ALIEN: 3, the last line at distance 100, and carries its own rock.
    EXPECT_EQ(join(copied(lines, s, 0, 100, 4)),
              "OBSTACLE: 1: rock\nSPACE: 100\nOBSTACLE: 2\nALIEN: 3\nOBSTACLE: 4: rock\n");
    EXPECT_EQ(join(LevelEdits::withThird(lines, s, 0, "floor")),
              "OBSTACLE: 1: floor\nSPACE: 100\nOBSTACLE: 2: rock\nALIEN: 3\n");
}

TEST(LevelEdits, TheBackgroundLine) {
    struct Case {
        const char *text, *name, *after;
    };
    // With no such line one is put first; of several, the last is rewritten and the others stay;
    // an empty name removes them all.
    const Case cases[] = {
        {"SPACE: 10\n", "caves", "BACKGROUND: caves\nSPACE: 10\n"},
        {"background: sky\r\nspace: 10\r\n", "DEEP", "background: deep\r\nspace: 10\r\n"},
        {"BACKGROUND: sky\nBACKGROUND: base\n", "night", "BACKGROUND: sky\nBACKGROUND: night\n"},
        {"BACKGROUND: sky\nSPACE: 1\nBACKGROUND: base\n", "", "SPACE: 1\n"},
    };
    for (const Case& c : cases) {
        Lines lines = split(c.text);
        EXPECT_EQ(join(withBackground(lines, styleOf(lines), c.name)), c.after) << c.text;
    }
}

// Edits undone and redone in any order give back each state exactly.
TEST(LevelEdits, UndoAndRedoGiveBackEveryStateExactly) {
    // The last line has no end, so adding and removing lines near it must also give that back.
    std::string text = "SPACE: 100\r\nALIEN: 1\r\nSPACE: 50";
    Lines lines = split(text);
    Style s = styleOf(lines);
    EditHistory::History h;
    // states[i] is the text after i edits, with the opened file at 0; the undo and redo loops rely
    // on this.
    std::vector<std::string> states = {text};
    // record makes the change in lines itself, which is why joining them afterwards gives the new
    // state and the next edit builds on it.
    auto change = [&](const Lines& after) {
        EXPECT_TRUE(EditHistory::record(h, lines, difference(lines, after)));
        states.push_back(join(lines));
    };
    change(placed(lines, s, 120, "BOMB: 7"));
    change(moved(lines, s, 1, 140, 3));
    change(removed(lines, s, 0));
    EXPECT_FALSE(EditHistory::record(h, lines, difference(lines, lines))) << "no change, no edit";
    EXPECT_TRUE(EditHistory::unsaved(h));
    // Three edits make four states, and lines already holds the last, so the undoing starts at
    // index 2. The index is signed because the loop ends by passing below 0.
    for (int i = static_cast<int>(states.size()) - 2; i >= 0; i--) {
        ASSERT_TRUE(EditHistory::undo(h, lines));
        EXPECT_EQ(join(lines), states[i]);
    }
    EXPECT_FALSE(EditHistory::undo(h, lines));
    EXPECT_FALSE(EditHistory::unsaved(h)) << "undone to the file as opened";
    for (size_t i = 1; i < states.size(); i++) {
        ASSERT_TRUE(EditHistory::redo(h, lines));
        EXPECT_EQ(join(lines), states[i]);
    }
    EXPECT_FALSE(EditHistory::redo(h, lines));
    EditHistory::markSaved(h);
    EditHistory::undo(h, lines);
    EXPECT_TRUE(EditHistory::unsaved(h));
    // The save was made after three edits and one was undone; this edit takes the place of the
    // third, so redo can no longer reach the saved text.
    change(placed(lines, s, 0, "BOMB: 8"));
    EditHistory::undo(h, lines);
    EXPECT_TRUE(EditHistory::unsaved(h)) << "the state saved was undone and replaced";
}

class ShippedLevelEdits : public GameTest {
  protected:
    // The test framework calls only this override, so the base fixture's own preparation has to be
    // called here, ahead of the modules.
    void SetUp() override {
        GameTest::SetUp();
        loadModules();
    }
};

// Each kind placed once into every shipped level, where a line already stands:
// one line more, in the level's own form, that the linter reads as that kind;
// and undone, the level is the file it was.
TEST_F(ShippedLevelEdits, OnePlacedThingIsOneLineOfItsKind) {
    for (int level = 1; level <= lastLevel; level++) {
        std::string text = shippedLevel(level);
        Lines lines = split(text);
        Style s = styleOf(lines);
        // Taking the last line's distance means no SPACE has to be split, which would add more
        // than one line. back() needs a level with at least one line.
        int x = readAll(lines).back().distance;
        for (const Directive& d : allDirectives()) {
            // The 9 only fills the field and need not name anything real, so of the linter's
            // findings below just "unknown keyword" counts.
            std::string third = d.third == ThirdField::none ? "" : "9";
            std::string line = third.empty() ? formatLine(s, d.keyword, "200")
                                             : formatLine(s, d.keyword, "200", third);
            Lines after = placed(lines, s, x, line);
            Edit edit = difference(lines, after);
            // The checks that follow index into the splices and their added lines, so these sizes
            // are asserted rather than expected.
            ASSERT_EQ(edit.splices.size(), 1u);
            EXPECT_TRUE(edit.splices[0].removed.empty()) << level << " " << d.keyword;
            ASSERT_EQ(edit.splices[0].added.size(), 1u) << level << " " << d.keyword;
            EXPECT_EQ(edit.splices[0].added[0].end, lines[0].end);
            // With one splice that removes nothing, its position is also the new line's index in
            // the list after the edit. Indices count from 0 and the linter's lines from 1, hence
            // at + 1 below.
            int at = edit.splices[0].at;
            std::vector<Reading> r = readAll(after);
            EXPECT_EQ(r[at].keyword, d.keyword);
            EXPECT_EQ(r[at].distance, x);
            for (const LintFinding& f : lintLevelText(join(after)))
                EXPECT_FALSE(f.line == at + 1 && f.message.starts_with("unknown keyword"))
                    << f.message;
            EditHistory::History h;
            // The history works on a copy, so the next kind starts from the untouched level.
            Lines edited = lines;
            EditHistory::record(h, edited, edit);
            EditHistory::undo(h, edited);
            EXPECT_EQ(join(edited), text);
        }
    }
}

TEST_F(ShippedLevelEdits, TheSceneShowsEveryThingAtItsPlace) {
    Lines lines = split("SPACE: 100\nALIEN: 50\nOBSTACLE: 440: floor\nOBSTACLE: 1: nothing\n"
                        "MESSAGE: 60: Hello\nBACKGROUND: caves\n");
    LevelScene::Scene scene = LevelScene::sceneOf(lines);
    // SPACE and BACKGROUND lines make no thing, which leaves four of the six. Each thing's line is
    // an index from 0 into the lines, and the things stand in drawing order, not file order.
    ASSERT_EQ(scene.things.size(), 4u);
    // The frame stacks obstacles under aliens, and messages over all.
    EXPECT_EQ(scene.things[0].line, 2);
    EXPECT_EQ(scene.things[1].line, 3);
    EXPECT_EQ(scene.things[2].line, 1);
    EXPECT_EQ(scene.things[3].line, 4);
    // The addresses are compared: the scene must point at the loaded picture itself. The file's
    // floor is found under its capital name.
    EXPECT_EQ(scene.things[0].picture, &obstaclePicture(Obstacles::findPicture("FLOOR")));
    EXPECT_FALSE(scene.things[1].placed) << "a name of no picture places nothing";
    EXPECT_EQ(scene.things[3].text, "HELLO");
    // Five characters at 8 pixels each.
    EXPECT_EQ(scene.things[3].width, 40);
    EXPECT_EQ(scene.backgroundLine, 5);
    EXPECT_EQ(scene.background, &picture(Pic::cavesBackground));
    // The result is an index into things, not a line. A last argument looks only at things below
    // that index: under 3, the message, lies the alien at 2, and under 2 nothing covers the point,
    // so -1.
    EXPECT_EQ(LevelScene::topmostAt(scene, 105, 55), 2);
    EXPECT_EQ(LevelScene::topmostAt(scene, 105, 65), 3);
    EXPECT_EQ(LevelScene::topmostAt(scene, 105, 65, 3), 2) << "the alien under the message";
    EXPECT_EQ(LevelScene::topmostAt(scene, 105, 65, 2), -1);
    ASSERT_FALSE(scene.findings.empty());
    // The finding counts lines from 1, so 4 is the obstacle named nothing, whose index above is 3.
    // Its place is that line's distance, 100, and its value, 1.
    EXPECT_EQ(scene.findings[0].finding.line, 4);
    EXPECT_EQ(scene.findings[0].x, 100);
    EXPECT_EQ(scene.findings[0].y, 1);
}

// Every kind in hand is a line of its own keyword with the third field in hand,
// in the level's style; the background's is its name.
TEST_F(ShippedLevelEdits, EveryKindInHandIsALineOfItsKind) {
    Style s = styleOf(split("alien : 1\nbonus : 2 : gem\n"));
    for (int kind = 0; kind < Palette::kindCount(); kind++) {
        Palette::Hand hand;
        hand.kind = kind;
        // The colon in the message checks that the third field is read back whole.
        hand.message = "Hi: there";
        Palette::stepVariant(hand, 1);
        std::string line = Palette::lineOf(hand, s, 120);
        Reading r = readAll(split(line))[0];
        EXPECT_EQ(r.keyword, Palette::keywordOf(kind)) << line;
        // The background has no directive, so d is null for it, and its value is the name one
        // variant step on instead of the height 120.
        const Directive* d = Palette::directiveOf(kind);
        EXPECT_EQ(r.value, d ? "120" : "SKY") << line;
        // An empty value leaves only the start of the line, which shows the style without
        // depending on what the kind writes after it.
        EXPECT_TRUE(line.starts_with(LevelDocument::formatLine(s, Palette::keywordOf(kind), "")))
            << line;
        std::string third =
            !d || d->third == ThirdField::none ? "" : upperCase(Palette::thirdOf(hand));
        // ownThird tells a field written on the line from one taken from an earlier line; the line
        // is read alone here, so there is nothing to take.
        EXPECT_EQ(r.ownThird, !third.empty()) << line;
        EXPECT_EQ(r.third, third) << line;
        // Kinds without a picture for their third field are passed over; for the rest, the picture
        // in hand must be the very one the written line stands for.
        if (d && d->pictureFor(r.third)) {
            EXPECT_EQ(Palette::pictureOf(hand), d->pictureFor(r.third)) << line;
            EXPECT_FALSE(Palette::pictureOf(hand)->empty()) << line;
        }
    }
}
