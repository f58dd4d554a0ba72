// The level linter: each kind of fault in a small level file gives exactly one
// finding on the right line, and a clean file gives none.
#include "entities/bosses.h"
#include "level/level_lint.h"
#include "lint/list_lint.h"
#include "main/program.h"
#include "support/fixture.h"
#include "world/world.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Feeds level and list texts with known faults to the linter and compares the findings, then runs
// the built zyndrax-lint program and compares its output and exit status. The fixture first lays
// out a small tree of pictures in a scratch folder and loads the modules from it, because the
// linter's limits depend on picture sizes and names. Linting a text also loads it into the shared
// world, so a test that sets up the world by hand has to do so after the call. The tests of the
// program change files in the same tree and start it from there.
class LintTest : public GameTest {
  protected:
    // As a member it is built before SetUp runs, so the relative paths in SetUp and in the tests
    // already lead into the scratch folder.
    ScratchDir scratch;

    void SetUp() override {
        GameTest::SetUp();
        // The sizes decide the limits used below: in a playfield 480 high, an alien 32 high fits
        // down to y = 448, the rock of 40 down to 440, and text of 8 rows down to 472.
        writeBmpFile("data/gfx/misc/alien.bmp", solid(32, 32));
        writeBmpFile("data/gfx/misc/boss.bmp", solid(64, 64));
        writeBmpFile("data/gfx/misc/portal.bmp", solid(40, 200));
        writeBmpFile("data/gfx/bonus/gem.bmp", solid(16, 16));
        writeBmpFile("data/gfx/obstacles/rock.bmp", solid(40, 40));
        writeTextFile("data/gfx/obstacles/list.dat", "rock\n");
        // Comes after the files are written, since it reads them.
        loadModules();
    }
};

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; i++) text += line;
    return text;
}

// The label `what` shows up in failure output alone; `line` counts from 1; `says` may be any part
// of the message, so the wording around it is free to change.
struct BadFile {
    const char* what;
    std::string text;
    int line;
    const char* says;
};

} // namespace

// A new case may hold one fault and no more, as the number of findings is checked too. Everything
// else in its text has to stay legal: in the third boss case, the two bosses that fit need 130
// places for gems, well under 256.
TEST_F(LintTest, EveryFaultGivesOneFindingOnItsLine) {
    const BadFile cases[] = {
        {"no colon", "PORTAL 120\n", 1, "no ':' in the line"},
        {"blanks only", "SPACE: 10\n   \n", 2, "a line of blanks only is skipped"},
        {"unknown keyword", "Bonsu: 100: gem\n", 1, "unknown keyword 'BONSU'"},
        {"control characters", "\x1b]0;x\x07: 5\n", 1, "unknown keyword '\\x1B]0;X\\x07'"},
        {"not a number", "ALIEN: top\n", 1, "value 'TOP' is not a number: it reads as 0"},
        {"trailing text", "ALIEN: 12 apples\n", 1, "'12 APPLES' is not a number: it reads as 12"},
        {"fraction", "SPACE: 12.5\n", 1, "value '12.5' has a fraction: it reads as 12"},
        {"out of range", "SPACE: 1e400\n", 1, "is out of range: it reads as 2147483647"},
        {"bonus type", "BONUS: 100: fuel\n", 1, "BONUS type 'FUEL' matches no bonus"},
        {"obstacle name", "OBSTACLE: 100: stone\n", 1, "OBSTACLE name 'STONE' matches no picture"},
        {"carried type", "BONUS: 100: gem\nSPACE: 50\nBONUS: 200\n", 3,
         "BONUS has no third field: it takes 'GEM' from line 1"},
        {"carried name", "OBSTACLE: 10: rock\nOBSTACLE: 200\n", 2, "takes 'ROCK' from line 1"},
        {"carried text", "MESSAGE: 10: hi\nMESSAGE: 20\n", 2, "takes 'HI' from line 1"},
        {"carried health", "BOSS: 10: 5\nBOSS: 20\n", 2, "takes '5' from line 1"},
        {"boss without health", "BOSS: 100\n", 1, "BOSS without health"},
        {"boss health zero", "BOSS: 100: 0\n", 1, "BOSS without health ('0' reads as 0)"},
        {"boss health fraction", "BOSS: 100: 7.5\n", 1, "BOSS health '7.5' has a fraction"},
        {"above the playfield", "ALIEN: -5\n", 1, "ALIEN at y = -5 is outside the playfield"},
        {"below the playfield", "ALIEN: 449\n", 1, "needs y from 0 to 448"},
        {"obstacle below", "OBSTACLE: 441: rock\n", 1, "OBSTACLE at y = 441 is outside"},
        {"text below", "MESSAGE: 473: hi\n", 1, "MESSAGE at y = 473 is outside"},
        {"full alien pool", repeated("ALIEN: 100\n", 65), 65,
         "the alien pool holds only 64: this ALIEN is dropped"},
        {"ninth message", repeated("MESSAGE: 10: hi\n", 9), 9,
         "the message pool holds only 8: this MESSAGE is dropped"},
        {"third boss", repeated("BOSS: 100: 5\n", 3), 3, "the boss pool holds only 2"},
        {"full bonus pool", repeated("BONUS: 100: gem\n", 257), 257,
         "the bonus pool holds only 256"},
        {"no room for gems", repeated("BONUS: 100: gem\n", 200) + "BOSS: 100: 5\n", 201,
         "the level's bonuses fill 200 of it: this boss's 65 gems do not all fit"},
        {"no room for two bosses' gems",
         repeated("BONUS: 100: gem\n", 130) + "BOSS: 100: 5\nSPACE: 10\nBOSS: 100: 5\n", 133,
         "fill 130 of it, 195 with the 65 gems above: this boss's 65 gems do not all fit"},
        {"unknown background", "ALIEN: 10\nBACKGROUND: jungle\n", 2,
         "BACKGROUND name 'JUNGLE' matches no background (sky, caves,"},
        {"background misspelt", "BACKGROUND: cave\n", 1, "'CAVE' matches no background"},
        {"a second background", "BACKGROUND: sky\nSPACE: 10\nBACKGROUND: night\n", 3,
         "a second BACKGROUND line: 'NIGHT' replaces 'SKY' from line 1"},
    };
    for (const BadFile& c : cases) {
        std::vector<LintFinding> findings = lintLevelText(c.text);
        // Ends the test on a wrong count, because the checks below index findings[0], which does
        // not exist in an empty list.
        ASSERT_EQ(findings.size(), 1u)
            << c.what << ": " << (findings.empty() ? "" : findings[0].message);
        EXPECT_EQ(findings[0].line, c.line) << c.what;
        EXPECT_NE(findings[0].message.find(c.says), std::string::npos)
            << c.what << ": " << findings[0].message;
    }
}

TEST_F(LintTest, ACleanLevelHasNoFindings) {
    // Stays right at the limits: y = 0 and 448 for aliens, 440 for the 40 high rock, 2 + 62 = 64
    // aliens for a pool of 64, and 1 + 190 = 191 bonuses, which with the boss's 65 gems fill the
    // 256 places exactly. One more alien or bonus here would bring a finding.
    std::string clean = "Background: Deep\n"
                        "MESSAGE: 60: Watch out: bombs!\n"
                        "MESSAGE: 70: " +
                        std::string(3000, 'a') +
                        "\n"
                        "\n"
                        "space : 400\n"
                        "alien: 0\n"
                        "ALIEN: 448\n"
                        "Bonus : 150 : gem\n"
                        "OBSTACLE: 440: Rock\n"
                        "SPACE: -100\n"
                        "BOSS: 100: 40\n"
                        "PORTAL: 120\n" +
                        repeated("BONUS: 10: gem\n", 190) + repeated("ALIEN: 100\n", 62);
    std::vector<LintFinding> findings = lintLevelText(clean);
    // The text after << is evaluated on failure alone, when findings[0] is sure to exist.
    EXPECT_TRUE(findings.empty()) << findings[0].line << ": " << findings[0].message;
}

// A skipped keyword still sets the third field that later lines carry.
TEST_F(LintTest, ACarriedFieldNamesTheLineItComesFrom) {
    std::vector<LintFinding> findings = lintLevelText("MESSAGE: 10: hi\nFOO: 1: gem\nBONUS: 100\n");
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[1].line, 3);
    EXPECT_NE(findings[1].message.find("takes 'GEM' from line 2"), std::string::npos)
        << findings[1].message;
}

TEST_F(LintTest, TheLevelIsLoadedAsTheGameLoadsIt) {
    // The findings are dropped on purpose: what counts here is the world that the call leaves
    // behind.
    lintLevelText("SPACE: 400\nALIEN: 100\nBONUS: 150: gem\n\nOBSTACLE: 200: rock\n");
    ASSERT_EQ(world.aliens.count, 1);
    EXPECT_EQ(world.aliens[0].x, 400);
    ASSERT_EQ(world.obstacles.count, 1);
    // The empty line before the obstacle moves the distance on by 40, from 400 to 440.
    EXPECT_EQ(world.obstacles[0].x, 440);
    EXPECT_EQ(world.bonuses.count, 1);
}

TEST_F(LintTest, AMissingFileCannotBeLinted) {
    std::vector<LintFinding> findings;
    // Failure comes back as false, apart from the findings, so that a missing file can't pass for
    // a clean one. The game itself loads a missing file as an empty level.
    EXPECT_FALSE(lintLevelFile("data/levels/99.dat", findings));
}

// However many findings a file has, the first 1000 are kept and the rest counted.
TEST_F(LintTest, TheFindingsOfAFileAreCapped) {
    // Starts at a value that no count can have, which shows that the call sets it.
    int unlisted = -1;
    std::vector<LintFinding> findings = lintLevelText(repeated("no colon\n", 2500), unlisted);
    ASSERT_EQ(findings.size(), 1000u);
    EXPECT_EQ(findings.back().line, 1000);
    EXPECT_EQ(unlisted, 1500);
    // Exactly 1000 findings are all listed, and the count left from the call before has to go back
    // to 0.
    lintLevelText(repeated("no colon\n", 1000), unlisted);
    EXPECT_EQ(unlisted, 0);
}

// A long field is quoted cut, so that a finding is one short line even when a
// carried field of a megabyte is reported on every line after it.
TEST_F(LintTest, LongFieldsAreQuotedCut) {
    std::string name(1 << 20, 'Q');
    std::vector<LintFinding> findings = lintLevelText("OBSTACLE: 10: " + name + "\nOBSTACLE: 20\n");
    ASSERT_EQ(findings.size(), 3u);
    // A quoted field keeps its first 60 characters; the dots stand inside the quotes.
    std::string shown = "'" + std::string(60, 'Q') + "...'";
    EXPECT_EQ(findings[0].message, "OBSTACLE name " + shown +
                                       " matches no picture of data/gfx/obstacles/list.dat: "
                                       "nothing is placed");
    EXPECT_EQ(findings[1].message,
              "OBSTACLE has no third field: it takes " + shown + " from line 1");
}

TEST_F(LintTest, ListLinesThatLoadNothing) {
    writeTextFile("outside.bmp", "");
    // A link's target is taken from the folder the link is in, so three steps up from
    // data/gfx/obstacles reach the scratch folder, where outside.bmp lies.
    std::filesystem::create_symlink("../../../outside.bmp", "data/gfx/obstacles/out.bmp");
    writeTextFile("data/gfx/obstacles/junk.bmp", "not a picture");
    std::string list = "rock\n../misc/alien\nout\nmissing\njunk\n";
    for (int i = 0; i < 30; i++) list += "rock\n";
    int unlisted = -1;
    std::vector<LintFinding> findings = lintListText(list, obstacleList, unlisted);
    std::vector<std::pair<int, std::string>> expected = {
        {2, "'../misc/alien' is a path through '..', not a name in data/gfx/obstacles: it loads "
            "nothing"},
        {3, "'out' leads out of data/gfx/obstacles through a link, to " + scratch.path() +
                "/outside.bmp: it loads nothing"},
        {4, "no picture data/gfx/obstacles/missing.bmp (there is no such file): obstacles placed "
            "with it show nothing and touch nothing"},
        {5, "no picture data/gfx/obstacles/junk.bmp (it is not a picture the game can read): "
            "obstacles placed with it show nothing and touch nothing"},
        {33, "the game reads only the first 32 lines: this one and 2 after it are not read"},
    };
    // The sizes have to agree before the loop indexes both lists. The loop then also fixes the
    // order of the findings.
    ASSERT_EQ(findings.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(findings[i].line, expected[i].first);
        EXPECT_EQ(findings[i].message, expected[i].second);
    }
    EXPECT_EQ(unlisted, 0);
    // An empty regular file is enough for a.xm to pass. The blank second line names no song, which
    // leaves the path of the folder itself.
    writeTextFile("data/sound/music/a.xm", "");
    findings = lintListText("a.xm\n\n/dev/zero\n", playlist, unlisted);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].message,
              "no song data/sound/music/ (it is a folder, not a regular file): "
              "the playlist skips it");
    EXPECT_EQ(findings[1].message, "'/dev/zero' is an absolute path, not a name in "
                                   "data/sound/music: it loads nothing");
}

TEST_F(LintTest, TheToolLintsTheListsToo) {
    // A level without faults, so that the output holds the findings of the lists and nothing else.
    writeTextFile("data/levels/1.dat", "ALIEN: 100\n");
    writeTextFile("data/gfx/obstacles/list.dat", "rock\n../misc/alien\n");
    writeTextFile("data/sound/music/list.dat", "/etc/passwd\n");
    std::string lists =
        "data/gfx/obstacles/list.dat:2: '../misc/alien' is a path through '..', not a name in "
        "data/gfx/obstacles: it loads nothing\n"
        "data/sound/music/list.dat:1: '/etc/passwd' is an absolute path, not a name in "
        "data/sound/music: it loads nothing\n";
    // Without arguments the program lints levels and lists, with --lists the lists alone. Error
    // output is thrown away to leave just the findings to compare.
    ToolRun all = runTool("zyndrax-lint", "2>/dev/null"),
            only = runTool("zyndrax-lint", "--lists 2>/dev/null");
    EXPECT_EQ(all.out, lists);
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(only.out, lists);
    EXPECT_EQ(only.status, 1);
    // Naming a level file leaves the lists out: the status is 0 although both lists still have
    // faults.
    EXPECT_EQ(runTool("zyndrax-lint", "data/levels/1.dat").status, 0);
}

// The report stops after 1000 findings, with one line counting the rest; a file
// that is not a regular file is not read at all.
TEST_F(LintTest, TheToolsReportIsCappedAndReadsOnlyRegularFiles) {
    // Opening a FIFO that nobody writes to would block. If the program did that, the alarm would
    // end the test after 20 seconds instead of letting it hang; alarm(0) below calls it off.
    alarm(20);
    writeTextFile("data/levels/1.dat", repeated("x\n", 700));
    writeTextFile("data/levels/2.dat", repeated("x\n", 700));
    ToolRun r = runTool("zyndrax-lint", "data/levels/1.dat data/levels/2.dat");
    EXPECT_EQ(r.status, 1);
    // Of 1400 findings 1000 are printed, all 700 of the first file and 300 of the second, and the
    // line that counts the other 400 makes 1001. The cap holds for the whole run, not per file.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1001);
    EXPECT_NE(r.out.find("data/levels/2.dat:300: no ':'"), std::string::npos);
    EXPECT_EQ(r.out.find("data/levels/2.dat:301:"), std::string::npos);
    // The leading newline makes sure that the summary starts a line of its own.
    std::string last = "\nzyndrax-lint: 400 more findings are not shown\n";
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
    mkfifo("data/levels/3.dat", 0644);
    r = runTool("zyndrax-lint", "data/levels/3.dat");
    alarm(0);
    // Status 2 means that a file could not be read, which keeps it apart from 1 for findings and 0
    // for none.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "zyndrax-lint: cannot read data/levels/3.dat: it is a FIFO, not a regular file\n");
}

TEST_F(LintTest, NoLevelFileAtAllIsAFinding) {
    // The folder exists but is empty, so the finding is about the missing level files and not
    // about a missing folder.
    std::filesystem::create_directories("data/levels");
    ToolRun r = runTool("zyndrax-lint", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "zyndrax-lint: no level files (data/levels/*.dat) to lint\n");
}

// The command line: every data/levels/*.dat in play order, FILE:LINE: lines, the exit status.
TEST_F(LintTest, TheToolListsFindingsOfEveryLevelFile) {
    writeTextFile("data/levels/2.dat", "ALIEN: 100\n");
    writeTextFile("data/levels/10.dat", "ALIEN 100\n");
    writeTextFile("data/levels/1.dat", "FOO: 1\n\nSPACE: 2.5\n");
    std::string command = std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax-lint";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    // pclose waits for the program and returns its wait status, from which WEXITSTATUS takes the
    // exit code.
    int status = pclose(out);
    EXPECT_EQ(text, "data/levels/1.dat:1: unknown keyword 'FOO': the line is skipped\n"
                    "data/levels/1.dat:3: value '2.5' has a fraction: it reads as 2\n"
                    "data/levels/10.dat:1: no ':' in the line: it is skipped\n");
    EXPECT_EQ(WEXITSTATUS(status), 1);
    writeTextFile("data/levels/1.dat", "ALIEN: 1\n");
    writeTextFile("data/levels/10.dat", "ALIEN: 2\n");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
}

// The linter's count of a boss's gems is the game's: where it says they fit, a
// boss bursting in that level keeps every gem, and one bonus more loses one.
TEST_F(LintTest, TheBossGemsFitExactlyWhereTheLinterSaysSo) {
    for (int extra : {0, 1}) {
        // With 256 places, 191 bonuses leave exactly the 65 that the gems need; with one extra,
        // 192 bonuses leave 64.
        int bonuses = world.bonuses.capacity - 65 + extra;
        // The boss stands before the bonuses, so a warning here shows that the linter counts the
        // bonuses of the whole level and not just those above the boss.
        std::string level = "BOSS: 0: 10\n" + repeated("BONUS: 0: GEM\n", bonuses);
        std::vector<LintFinding> findings = lintLevelText(level);
        bool warned = !findings.empty() && findings[0].message.ends_with("gems do not all fit");
        EXPECT_EQ(warned, extra == 1);
        world.bonuses.count = bonuses; // as the level loads them, then the boss bursts
        world.bosses.count = 1;
        world.bosses[0] = {0, 0.0, 0.0, 100.0, no};
        world.game.cameraX = 0;
        // One update is enough for the boss to burst and put its gems into the pool.
        Bosses::update();
        EXPECT_EQ(world.bonuses.count, world.bonuses.capacity) << "with " << extra << " extra";
        // The pool ends up full both times, so the number of gems added is what tells the two
        // apart: 65, then 64.
        EXPECT_EQ(world.bonuses.count - bonuses, 65 - extra);
    }
}
