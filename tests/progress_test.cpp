// The progress file: its exact bytes and its reader.
#include "main/progress.h"
#include "support/fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// A sign position comes before the digits: a blank for 120, the minus itself for -5, so the second
// line of {1, -5} has no blank in front. With no assists given, the text ends after the score.
TEST(ProgressFile, WritesABlankOrMinusBeforeEachNumberAndCrLf) {
    EXPECT_EQ(progressText({3, 120}), std::string(" 3\r\n 120\r\n"));
    EXPECT_EQ(progressText({4, 37}), std::string(" 4\r\n 37\r\n"));
    EXPECT_EQ(progressText({1, -5}), std::string(" 1\r\n-5\r\n"));
}

TEST(ProgressFile, ReadsNumbersTheWayTheGameWritesThemAndMore) {
    // The first number is the level and the second the score, split by a line end, a comma or a
    // blank; a missing one reads as 0. Text such as "x" counts as a 0 in its own place, so the 12
    // after it is still the score. Halves round to the even number (2.5 gives 2, 3.5 gives 4), and
    // 1e400 stops at the largest int.
    struct Case {
        const char* text;
        int level, score;
    } cases[] = {
        {" 3\r\n 120\r\n", 3, 120},
        {"5", 5, 0},
        {"5\n", 5, 0},
        {"\t7, 9", 7, 9},
        {"2.5\n3.5\n", 2, 4},
        {"x\n12\n", 0, 12},
        {"", 0, 0},
        {"-4\r-8\r", -4, -8},
        {"6 7", 6, 7},
        {"1e400\n1\n", 2147483647, 1},
    };
    for (const Case& c : cases) {
        Progress p = parseProgress(c.text);
        EXPECT_EQ(p.currentLevel, c.level) << c.text;
        EXPECT_EQ(p.totalScore, c.score) << c.text;
    }
}

// A run played with assists keeps them in a third line, which a plain run's
// file never has; what is not an assist of this game reads as none.
TEST(ProgressFile, TheRunsAssistsOnALineOfTheirOwn) {
    EXPECT_EQ(progressText({3, 120, Assist::fuel | Assist::shield}),
              std::string(" 3\r\n 120\r\n 3\r\n"));
    // The third line is a sum of bits: fuel is 1 and shield 2, so both give 3. Of 7, the unknown 4
    // is dropped and 3 stays; -1 gives none, although all its bits are set.
    struct Case {
        const char* text;
        unsigned assists;
    } cases[] = {
        {" 3\r\n 120\r\n 2\r\n", Assist::shield},
        {" 3\r\n 120\r\n", 0},
        {"3\n120\n7\n", Assist::fuel | Assist::shield},
        {"3\n120\n4\n", 0},
        {"3\n120\n-1\n", 0},
        {"3\n120\nfuel\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseProgress(c.text).assists, c.assists) << c.text;
}

TEST(ProgressFile, AMissingFileOrLevelZeroStartsAtLevelOne) {
    ScratchDir dir;
    Progress p = readProgress();
    EXPECT_EQ(p.currentLevel, 1);
    EXPECT_EQ(p.totalScore, 0);
    // The score of 55 survives while the level is raised from 0 to 1. parseProgress gives 0 for an
    // absent level, so the raise belongs to readProgress.
    writeTextFile("data/progress.dat", " 0\r\n 55\r\n");
    p = readProgress();
    EXPECT_EQ(p.currentLevel, 1);
    EXPECT_EQ(p.totalScore, 55);
}

TEST(ProgressFile, WritingReplacesTheFileWhole) {
    ScratchDir dir;
    // The old text is longer than the new one, so writing over it in place without cutting it
    // would leave a tail behind.
    writeTextFile("data/progress.dat", "old contents that are longer\r\n");
    std::string why;
    ASSERT_TRUE(writeProgress({4, 37}, why)) << why;
    EXPECT_EQ(readTextFile("data/progress.dat"), " 4\r\n 37\r\n");
    EXPECT_EQ(filesIn("data"), std::vector<std::string>{"progress.dat"}); // no temporary file left
}

// The old file stays, and why says what went wrong, even for root.
TEST(ProgressFile, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    ScratchDir dir;
    writeTextFile("data/progress.dat", " 9\r\n 9\r\n");
    std::string why;
    {
        // The inner block ends this object before the folder is examined, so only the write runs
        // under it.
        FullDisk full;
        EXPECT_FALSE(writeProgress({1, 1}, why));
    }
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(readTextFile("data/progress.dat"), " 9\r\n 9\r\n");
    EXPECT_EQ(filesIn("data"), std::vector<std::string>{"progress.dat"});
}

TEST(ProgressFile, AWriteWithNoFolderFails) {
    ScratchDir dir;
    std::string why;
    // The folder is not made on demand: without data/ the write fails with the system's own text.
    EXPECT_FALSE(writeProgress({1, 1}, why));
    EXPECT_EQ(why, "No such file or directory");
}
