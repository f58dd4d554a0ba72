// The high-score table: its file, the insertion rule, the name screen and the
// table screen.
#include "entities/background.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scores/high_scores.h"
#include "support/fixture.h"
#include "support/screens.h"

#include <climits>
#include <filesystem>
#include <vector>

using namespace Keys;
using HighScores::highScores;

namespace {

void setScores(const std::vector<int>& scores) {
    for (int k = 0; k < HighScores::entryCount; k++)
        highScores[k] = {"p" + std::to_string(k + 1), scores[k]};
}

std::vector<int> scores() {
    std::vector<int> s;
    for (const auto& e : highScores) s.push_back(e.score);
    return s;
}

using HighScoreTest = ScreenTest;

TEST_F(HighScoreTest, ReadsEightPairsOfLines) {
    HighScores::readTable("ACE\r\n 120\r\n  Bo b \n-5\rCat\r\n\r\nDan\r\n 7x\r\n");
    EXPECT_EQ(highScores[0].name, "ACE");
    EXPECT_EQ(highScores[0].score, 120);
    EXPECT_EQ(highScores[1].name, "  Bo b "); // names are not trimmed
    EXPECT_EQ(highScores[1].score, -5);
    EXPECT_EQ(highScores[2].name, "Cat");
    EXPECT_EQ(highScores[2].score, 0); // an empty number line
    EXPECT_EQ(highScores[3].name, "Dan");
    EXPECT_EQ(highScores[3].score, 7);
    for (int k = 4; k < HighScores::entryCount; k++) {
        EXPECT_EQ(highScores[k].name, "") << k;
        EXPECT_EQ(highScores[k].score, 0) << k;
    }
}

TEST_F(HighScoreTest, ReadsOnlyTheFirstEightOfTenPairs) {
    std::string text;
    for (int k = 1; k <= 10; k++)
        text += "n" + std::to_string(k) + "\r\n " + std::to_string(k) + "\r\n";
    HighScores::readTable(text);
    EXPECT_EQ(highScores[7].name, "n8");
    EXPECT_EQ(highScores[7].score, 8);
}

TEST_F(HighScoreTest, AMissingNumberAtTheEndReadsAsZero) {
    setScores({9, 9, 9, 9, 9, 9, 9, 9});
    HighScores::readTable("Al\r\n 3\r\nBea");
    EXPECT_EQ(highScores[1].name, "Bea");
    EXPECT_EQ(highScores[1].score, 0);
    EXPECT_EQ(highScores[2].name, "p3"); // a short file leaves the rest
    EXPECT_EQ(highScores[2].score, 9);
}

TEST_F(HighScoreTest, HugeNumbersSaturate) {
    HighScores::readTable("a\r\n 99999999999\r\nb\r\n-99999999999\r\n");
    EXPECT_EQ(highScores[0].score, INT_MAX);
    EXPECT_EQ(highScores[1].score, INT_MIN);
}

TEST_F(HighScoreTest, AMissingFileKeepsTheTable) {
    ScratchDir dir;
    setScores({5, 4, 3, 2, 1, 0, 0, 0});
    HighScores::load();
    EXPECT_EQ(scores(), (std::vector<int>{5, 4, 3, 2, 1, 0, 0, 0}));
}

TEST_F(HighScoreTest, SavesSixteenLinesWithCrLf) {
    ScratchDir dir;
    std::filesystem::create_directory("data");
    highScores[0] = {"ACE", 120};
    highScores[1] = {"neg", -5};
    highScores[2] = {"a b", 0};
    std::string why;
    ASSERT_TRUE(HighScores::save(why)) << why;
    std::string expected = "ACE\r\n 120\r\nneg\r\n-5\r\na b\r\n 0\r\n";
    for (int k = 4; k <= 8; k++) expected += "\r\n 0\r\n";
    EXPECT_EQ(readTextFile("data/highscores.dat"), expected);
    EXPECT_EQ(filesIn("data"), std::vector<std::string>{"highscores.dat"});
    // And back.
    HighScores::clear();
    HighScores::load();
    EXPECT_EQ(highScores[1].name, "neg");
    EXPECT_EQ(highScores[1].score, -5);
    EXPECT_EQ(highScores[2].name, "a b");
}

TEST_F(HighScoreTest, AFailedSaveLeavesTheOldFileAndSaysWhy) {
    ScratchDir dir;
    writeTextFile("data/highscores.dat", "old\r\n 1\r\n");
    highScores[0] = {"new", 2};
    std::string why;
    {
        FullDisk full;
        EXPECT_FALSE(HighScores::save(why));
    }
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(readTextFile("data/highscores.dat"), "old\r\n 1\r\n");
}

// A name from the file is what typing could have made: 16 characters at most,
// none of them a control character, whatever the file holds.
TEST_F(HighScoreTest, NamesFromTheFileAreCutAndCleanedAsTypedOnes) {
    struct Case {
        std::string line, name;
    } cases[] = {
        {"Sixteen chars ok", "Sixteen chars ok"},
        {"Seventeen chars!!", "Seventeen chars!"},
        {std::string(1 << 20, 'x'), std::string(16, 'x')},
        {"t\tab\x01\x1b[2Jbell\x07\x7f!", "tab[2Jbell!"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"}, // bytes above 127 are kept, as typed
    };
    for (const Case& c : cases) {
        HighScores::readTable(c.line + "\r\n 5\r\n");
        EXPECT_EQ(highScores[0].name, c.name) << c.line.substr(0, 40);
        EXPECT_EQ(highScores[0].score, 5);
    }
}

// The file is read only up to the size a high-score file may have: one larger is
// treated as missing, before anything is read into memory.
TEST_F(HighScoreTest, AnOversizedFileIsTreatedAsMissing) {
    ScratchDir dir;
    setScores({5, 4, 3, 2, 1, 0, 0, 0});
    writeTextFile("data/highscores.dat", "big\r\n 99\r\n" + std::string(64 * 1024, ' '));
    testing::internal::CaptureStderr();
    HighScores::load();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(scores(), (std::vector<int>{5, 4, 3, 2, 1, 0, 0, 0}));
    EXPECT_NE(said.find("data/highscores.dat"), std::string::npos) << said;
    writeTextFile("data/highscores.dat", "fits\r\n 99\r\n");
    HighScores::load();
    EXPECT_EQ(highScores[0].name, "fits");
}

TEST_F(HighScoreTest, Qualification) {
    struct Case {
        std::vector<int> table;
        int score;
        bool enters;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, false},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 1, true},
        {{0, 0, 0, 0, 0, 0, 0, 0}, -1, false},
        {{500, 400, 400, 300, 200, 100, 50, 10}, 10, false},
        {{500, 400, 400, 300, 200, 100, 50, 10}, 11, true},
        {{500, 400, 400, 300, 200, 100, 50, -10}, -5, true},
        // An edited file keeps its order: only the last entry decides.
        {{0, 0, 0, 0, 0, 0, 0, 90}, 50, false},
    };
    for (const Case& c : cases) {
        setScores(c.table);
        EXPECT_EQ(HighScores::qualifies(c.score), c.enters) << c.score;
    }
}

TEST_F(HighScoreTest, InsertsBelowEqualScores) {
    struct Case {
        int score;
        std::vector<int> scores;
        std::vector<std::string> names;
    } cases[] = {
        {400,
         {500, 400, 400, 400, 300, 200, 100, 50},
         {"p1", "p2", "p3", "new", "p4", "p5", "p6", "p7"}},
        {600,
         {600, 500, 400, 400, 300, 200, 100, 50},
         {"new", "p1", "p2", "p3", "p4", "p5", "p6", "p7"}},
        {11,
         {500, 400, 400, 300, 200, 100, 50, 11},
         {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "new"}},
        {50,
         {500, 400, 400, 300, 200, 100, 50, 50},
         {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "new"}},
    };
    for (const Case& c : cases) {
        setScores({500, 400, 400, 300, 200, 100, 50, 10});
        HighScores::insert("new", c.score);
        EXPECT_EQ(scores(), c.scores) << c.score;
        std::vector<std::string> names;
        for (const auto& e : highScores) names.push_back(e.name);
        EXPECT_EQ(names, c.names) << c.score;
    }
}

struct NameCase {
    const char* what;
    std::vector<KeyText> keys; // typed before Enter
    std::string name;
};

std::vector<KeyText> typed(std::string_view text) {
    std::vector<KeyText> keys;
    for (char c : text) keys.push_back(ch(c));
    return keys;
}

std::vector<KeyText> operator+(std::vector<KeyText> a, const std::vector<KeyText>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every case goes through the name screen and then the table screen.
TEST_F(HighScoreTest, TypingAName) {
    const NameCase cases[] = {
        {"as typed", typed("Zy 9!x"), "Zy 9!x"},
        {"16 of 20", typed("abcdefghijklmnopqrst"), "abcdefghijklmnop"},
        {"backspace at the cap, then one more",
         typed("abcdefghijklmnopqrst") + std::vector<KeyText>{backspace()} + typed("Z"),
         "abcdefghijklmnoZ"},
        {"backspace on empty", {backspace(), backspace(), ch('a')}, "a"},
        {"backspace twice", typed("abc") + std::vector<KeyText>{backspace(), backspace()}, "a"},
        {"arrows add nothing", {up(), ch('a'), down(), KeyText::extended(Scan::left)}, "a"},
        {"control characters are refused",
         {ch('a'), ch('\n'), ch('\t'), ch('\x01'), ch('\x7f'), ch('b')},
         "ab"},
        {"nothing", {}, ""},
    };
    for (const NameCase& c : cases) {
        Headless::reset();
        HighScores::clear();
        KeyTimeline timeline;
        for (const KeyText& k : c.keys) timeline.key(k);
        timeline.key(enter()).key(enter());
        HighScores::enter(5);
        EXPECT_EQ(highScores[0].name, c.name) << c.what;
        EXPECT_EQ(highScores[0].score, 5) << c.what;
        EXPECT_TRUE(Platform::nextKey().empty()) << c.what; // the table took the last Enter
    }
}

TEST_F(HighScoreTest, EscapeEntersTheNameSoFar) {
    KeyTimeline().type("Al").key(escape()).key(escape());
    HighScores::enter(7);
    EXPECT_EQ(highScores[0].name, "Al");
    EXPECT_EQ(highScores[0].score, 7);
}

// Space is part of a name, but closes the table screen.
TEST_F(HighScoreTest, SpaceTypesOnTheNameScreenAndClosesTheTable) {
    KeyTimeline().type("a b").key(enter()).type(" ").key(enter());
    HighScores::enter(7);
    EXPECT_EQ(highScores[0].name, "a b");
    EXPECT_TRUE(Platform::nextKey().empty());
    Headless::advance(1);
    EXPECT_TRUE(Platform::nextKey().is(KeyCode::enter)); // left for whoever comes next
}

TEST_F(HighScoreTest, AScoreThatDoesNotEnterGoesStraightToTheTable) {
    KeyTimeline().key(ch('x')).key(enter()).key(ch('y'));
    HighScores::enter(0);
    EXPECT_EQ(highScores[0].name, "");
    Headless::advance(1);
    EXPECT_TRUE(Platform::nextKey().is('y'));
}

TEST_F(HighScoreTest, TheTableScreenEndsOnEnterEscapeOrSpace) {
    for (KeyText end : {enter(), escape(), ch(' ')}) {
        Headless::reset();
        KeyTimeline().key(ch('a')).key(down()).key(backspace()).key(end).key(ch('z'));
        HighScores::show();
        Headless::advance(1);
        EXPECT_TRUE(Platform::nextKey().is('z'));
    }
}

// A key still queued when a screen opens is thrown away; the screen waits
// for half a second without keys.
TEST_F(HighScoreTest, KeysFromBeforeAScreenDoNotActOnIt) {
    Headless::pushKey(ch('x'));
    KeyTimeline(0.2).key(ch('y')).wait(1.5).type("ab").key(enter()).key(enter());
    HighScores::enter(3);
    EXPECT_EQ(highScores[0].name, "ab");
    Headless::reset();
    Headless::pushKey(enter());
    KeyTimeline(1.0).key(ch(' '));
    HighScores::show();
    EXPECT_GE(Headless::now(), 1.0);
}

TEST_F(HighScoreTest, RowText) {
    struct Case {
        int score;
        const char* name;
        const char* row;
    } cases[] = {
        {120, "ACE", "[120]   ACE"}, {0, "", "[0]     "},
        {-5, "neg", "[-5]    neg"},  {123456, "six", "[123456]six"},
        {-12345, "m", "[-12345]m"},  {1234567, "seven", "[1234567seven"},
        {-123456, "n", "[-123456n"}, {INT_MIN, "min", "[-214748min"},
    };
    for (const Case& c : cases) EXPECT_EQ(HighScores::rowText({c.name, c.score}), c.row);
}

// The frame and title of both screens, in black.
Image frameMask() {
    Image mask = makeImage(Platform::screenWidth, Platform::screenHeight, 0);
    drawBox(mask, 150, 50, 650, 400, opaqueBlack);
    drawText(mask, 344, 58, "- High Score -", opaqueBlack);
    return mask;
}

// The name screen's own lines around the name and the score, and its cursor
// after the name typed so far.
void addNameHelp(Image& mask, int nameLength) {
    drawText(mask, 158, 84, "Your score made the table of the eight best!", opaqueBlack);
    drawText(mask, 158 + 8.0f * static_cast<float>(8 + nameLength), 116, "_", opaqueBlack);
    drawText(mask, 158, 164, "Type your name (up to 16 characters).", opaqueBlack);
    drawText(mask, 158, 180, "Backspace takes a character back.", opaqueBlack);
    drawText(mask, 158, 196, "Enter or Escape ends it (B or Start on a pad).", opaqueBlack);
}

// The table screen's line under the rows: the keys that leave it.
void addTableHelp(Image& mask) {
    drawText(mask, 158, 260, "Enter, Space or Escape goes on (A, B or Start on a pad).",
             opaqueBlack);
}

class ScoreScreenTest : public HighScoreTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        HighScoreTest::SetUp();
        Pictures::sprites[Pic::background] = solid(800, 480, opaqueWhite);
        Platform::screen() = solid(800, 480, opaqueWhite);
    }
};

// A score of up to six characters sits in brackets and the names line up at
// x = 222; a longer one loses its closing bracket.
TEST_F(ScoreScreenTest, TheTableRowsLineUp) {
    highScores[0] = {"Ann", 1234567};
    highScores[1] = {"Bo", -5};
    highScores[2] = {"Cy", 300};
    KeyTimeline().key(enter());
    HighScores::show();
    Image mask = frameMask();
    const char* rows[] = {"[1234567Ann", "[-5]", "[300]", "[0]", "[0]", "[0]", "[0]", "[0]"};
    for (int k = 1; k <= 8; k++)
        drawText(mask, 158, static_cast<float>(100 + 16 * k), rows[k - 1], opaqueBlack);
    drawText(mask, 222, 132, "Bo", opaqueBlack);
    drawText(mask, 222, 148, "Cy", opaqueBlack);
    addTableHelp(mask);
    const Image& screen = Platform::screen();
    EXPECT_EQ(blackMismatches(screen, mask), 0);
}

// Closing the window on the name screen enters what was typed; the table screen
// then shows one pass, blending the name screen once towards the white
// background: its black text turns 50 of 255 grey. The cursor moved on with
// each character, and where it stood before fades for longer.
TEST_F(ScoreScreenTest, TheNameScreenAndAClose) {
    KeyTimeline().type("Al");
    Headless::requestCloseAt(0.5);
    HighScores::enter(-5 + 10);
    EXPECT_EQ(highScores[0].name, "Al");
    EXPECT_LT(Headless::now(), 0.55);
    Image nameMask = frameMask();
    drawText(nameMask, 158, 116, "Player: Al", opaqueBlack);
    drawText(nameMask, 158, 132, "Score: 5", opaqueBlack);
    addNameHelp(nameMask, 2);
    Image tableMask = frameMask();
    for (int k = 1; k <= 8; k++)
        drawText(tableMask, 158, static_cast<float>(100 + 16 * k),
                 HighScores::rowText(highScores[k - 1]), opaqueBlack);
    addTableHelp(tableMask);
    Image oldCursors = makeImage(Platform::screenWidth, Platform::screenHeight, 0);
    drawText(oldCursors, 222, 116, "__", opaqueBlack);
    const Image& screen = Platform::screen();
    int wrong = 0;
    for (size_t i = 0; i < screen.pixels.size(); i++) {
        uint32_t p = screen.pixels[i];
        if (oldCursors.pixels[i] == opaqueBlack) {
            wrong += !(p > 0xFF323232 && p < opaqueWhite);
            continue;
        }
        uint32_t expected = tableMask.pixels[i] == opaqueBlack  ? opaqueBlack
                            : nameMask.pixels[i] == opaqueBlack ? 0xFF323232
                                                                : opaqueWhite;
        wrong += p != expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ScoreScreenTest, ANegativeScoreShowsItsMinusSign) {
    setScores({0, 0, 0, 0, 0, 0, 0, -10});
    KeyTimeline().key(enter()).key(enter());
    HighScores::enter(-5);
    EXPECT_EQ(highScores[7].score, -5);
    EXPECT_EQ(HighScores::rowText(highScores[7]), "[-5]    ");
}

} // namespace
