// Files in and out: replacing a file whole, through links, beside other writers;
// what is never replaced.
#include "platform/files.h"
#include "support/scratch_dir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

bool isLink(const std::string& path) {
    std::error_code error;
    return fs::is_symlink(path, error);
}

// A temporary file planted under a name the old writer used, or one this
// writer could pick, leading out of the folder: the save must not go there.
TEST(ReplaceFile, PlantedTemporaryLinksRedirectNothing) {
    ScratchDir dir;
    writeTextFile("outside.txt", "mine");
    writeTextFile("data/progress.dat", "old");
    std::string pid = std::to_string(getpid());
    Names planted = {"progress.dat.tmp"};
    for (int n = 0; n < 8; n++)
        planted.push_back(".progress.dat." + pid + "." + std::to_string(n) + ".tmp");
    for (const std::string& name : planted) fs::create_symlink("../outside.txt", "data/" + name);
    ASSERT_TRUE(replaceFile("data/progress.dat", "new"));
    EXPECT_EQ(readTextFile("outside.txt"), "mine");
    EXPECT_EQ(readTextFile("data/progress.dat"), "new");
    EXPECT_FALSE(isLink("data/progress.dat"));
    for (const std::string& name : planted) EXPECT_TRUE(isLink("data/" + name)) << name;
}

// A file that is a link stays a link: the file it leads to is replaced, with its
// temporary file in that file's folder, and nothing is left over in either.
TEST(ReplaceFile, ALinkIsWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string target;
    } cases[] = {
        {"beside", {{"data/progress.dat", "real.dat"}}, "data/real.dat"},
        {"another folder", {{"data/progress.dat", "../saves/p.dat"}}, "saves/p.dat"},
        {"absolute", {{"data/progress.dat", "@/saves/p.dat"}}, "saves/p.dat"},
        {"two links",
         {{"data/progress.dat", "../saves/link.dat"}, {"saves/link.dat", "p.dat"}},
         "saves/p.dat"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::create_directories("data");
        fs::create_directories("saves");
        writeTextFile(c.target, "old contents");
        chmod(c.target.c_str(), 0600);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to[0] == '@' ? dir.path() + to.substr(1) : to, link);
        std::string why;
        ASSERT_TRUE(replaceFile("data/progress.dat", "new", why)) << c.name << ": " << why;
        EXPECT_EQ(readTextFile(c.target), "new") << c.name;
        for (const auto& link : c.links) EXPECT_TRUE(isLink(link.first)) << c.name;
        EXPECT_EQ(fs::status(c.target).permissions(), fs::perms(0600)) << c.name;
        Names data = filesIn("data"), saves = filesIn("saves");
        for (const Names* names : {&data, &saves})
            for (const std::string& name : *names)
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << c.name << ": " << name;
    }
}

TEST(ReplaceFile, ALinkToNothingYetMakesItsTarget) {
    ScratchDir dir;
    fs::create_directories("data");
    fs::create_directories("saves");
    fs::create_symlink("../saves/p.dat", "data/progress.dat");
    ASSERT_TRUE(replaceFile("data/progress.dat", "new"));
    EXPECT_TRUE(isLink("data/progress.dat"));
    EXPECT_EQ(readTextFile("saves/p.dat"), "new");
}

// What is not a regular file is never replaced, through a link or not.
TEST(ReplaceFile, WhatIsNotARegularFileStays) {
    struct Case {
        const char* name;
        void (*make)();
        std::string why;
    } cases[] = {
        {"FIFO", [] { mkfifo("out", 0644); }, "it is a FIFO, not a regular file"},
        {"folder", [] { fs::create_directory("out"); }, "it is a folder, not a regular file"},
        {"link to a FIFO",
         [] {
             mkfifo("fifo", 0644);
             fs::create_symlink("fifo", "out");
         },
         "it is a FIFO, not a regular file"},
        {"link to a device",
         [] {
             if (makeScratchDevice("device")) fs::create_symlink("device", "out");
         },
         "it is a device, not a regular file"},
        {"link loop", [] { fs::create_symlink("out", "out"); },
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        c.make();
        if (!fs::is_symlink("out") && !fs::exists("out")) continue; // no device here
        std::error_code error;
        fs::file_type before = fs::symlink_status("out").type(),
                      beforeTarget = fs::status("out", error).type();
        std::string why;
        EXPECT_FALSE(canReplaceFile("out", why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_FALSE(replaceFile("out", "new", why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(fs::symlink_status("out").type(), before) << c.name;
        EXPECT_EQ(fs::status("out", error).type(), beforeTarget) << c.name;
    }
}

TEST(ReplaceFile, ARegularFileOrNothingMayBeReplaced) {
    ScratchDir dir;
    writeTextFile("file", "x");
    fs::create_symlink("file", "link");
    std::string why;
    for (const char* path : {"file", "link", "new", "dangling"}) {
        if (std::string(path) == "dangling") fs::create_symlink("nowhere", path);
        EXPECT_TRUE(canReplaceFile(path, why)) << path << ": " << why;
    }
}

// Two programs saving the same file at once, over and over: whoever reads it
// in between always finds one writer's whole text, never a mix.
TEST(ReplaceFile, TwoWritersAtOnceLeaveOneWholeFile) {
    ScratchDir dir;
    const std::string texts[] = {std::string(20000, 'a'), std::string(300, 'b')};
    writeTextFile("saved", texts[0]);
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        if (writers[w] == 0) {
            for (int round = 0; round < 500; round++) replaceFile("saved", texts[w]);
            _exit(0);
        }
    }
    int mixed = 0, running = 2;
    while (running > 0) {
        std::string now = readTextFile("saved");
        if (now != texts[0] && now != texts[1]) mixed++;
        for (pid_t& w : writers)
            if (w > 0 && waitpid(w, nullptr, WNOHANG) == w) w = 0, running--;
    }
    EXPECT_EQ(mixed, 0);
    std::string last = readTextFile("saved");
    EXPECT_TRUE(last == texts[0] || last == texts[1]);
    EXPECT_EQ(filesIn("."), Names{"saved"});
}

// Only the temporary files of writers that are gone, and only this file's.
TEST(ReplaceFile, StaleTemporariesOfGoneWritersAreRemoved) {
    ScratchDir dir;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string dead = std::to_string(gone), alive = std::to_string(getppid()),
                own = std::to_string(getpid());
    Names stale = {".p.dat." + dead + ".0.tmp", ".p.dat." + dead + ".12.tmp"};
    Names kept = {".p.dat." + alive + ".0.tmp",
                  ".p.dat." + own + ".0.tmp",
                  ".q.dat." + dead + ".0.tmp",
                  ".p.dat." + dead + ".x.tmp",
                  ".p.dat." + dead + ".0.bak",
                  "p.dat",
                  "p.dat.tmp"};
    for (const std::string& name : stale) writeTextFile(name, "half");
    for (const std::string& name : kept) writeTextFile(name, "half");
    removeStaleTemporaries("p.dat");
    Names expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn("."), expected);
}

TEST(ReplaceFile, StaleTemporariesAreLookedForBesideALinksTarget) {
    ScratchDir dir;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    fs::create_directories("data");
    fs::create_directories("saves");
    fs::create_symlink("../saves/p.dat", "data/progress.dat");
    writeTextFile("saves/.p.dat." + std::to_string(gone) + ".0.tmp", "half");
    removeStaleTemporaries("data/progress.dat");
    EXPECT_EQ(filesIn("saves"), Names{});
}

} // namespace

// A new file is there whole or not at all, and never replaces one that is there.
TEST(CreateFile, ANewFileAppearsWholeOrNotAtAll) {
    ScratchDir dir;
    EXPECT_TRUE(createFile("one.txt", "first"));
    EXPECT_FALSE(createFile("one.txt", "second"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readTextFile("one.txt"), "first");
    {
        FullDisk full;
        EXPECT_FALSE(createFile("big.txt", std::string(100000, 'x')));
    }
    EXPECT_FALSE(fs::exists("big.txt"));
    Names left;
    for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename());
    EXPECT_EQ(left, Names{"one.txt"}) << "no temporary file stays behind";
    EXPECT_EQ(createNumberedFile("one", ".txt", "again"), "one-2.txt");
}

// Killed while it writes, a writer leaves no part of the file under its name.
TEST(CreateFile, AWriterKilledMidWayLeavesNoPartOfTheFile) {
    ScratchDir dir;
    const size_t size = 64u << 20;
    for (int delayMs : {5, 20, 60}) {
        fs::remove("big.bin");
        pid_t writer = fork();
        if (writer == 0) {
            createFile("big.bin", std::string(size, 'x'));
            _exit(0);
        }
        usleep(delayMs * 1000);
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        std::error_code error;
        size_t written = fs::exists("big.bin") ? fs::file_size("big.bin", error) : size;
        EXPECT_EQ(written, size) << "killed after " << delayMs << " ms";
    }
}
