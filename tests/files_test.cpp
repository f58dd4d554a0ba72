// Files in and out: replacing a file whole, through links, beside other writers;
// what is never replaced.
#include "io/files.h"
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

// Looks at the path itself without following it, so a link that leads nowhere counts too. With the
// error code a missing path gives false instead of throwing.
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
    // replaceFile runs in this process, so the names it could pick carry this process's own
    // number.
    std::string pid = std::to_string(getpid());
    Names planted = {"progress.dat.tmp"};
    for (int n = 0; n < 8; n++)
        planted.push_back(".progress.dat." + pid + "." + std::to_string(n) + ".tmp");
    // A link's relative target is taken from the link's own folder, so from data this leads to
    // outside.txt beside it.
    for (const std::string& name : planted) fs::create_symlink("../outside.txt", "data/" + name);
    // With the numbers 0 to 7 taken the save must still succeed, under a temporary name that is
    // free; the planted links have to survive it.
    ASSERT_TRUE(replaceFile("data/progress.dat", "new"));
    EXPECT_EQ(readTextFile("outside.txt"), "mine");
    EXPECT_EQ(readTextFile("data/progress.dat"), "new");
    EXPECT_FALSE(isLink("data/progress.dat"));
    for (const std::string& name : planted) EXPECT_TRUE(isLink("data/" + name)) << name;
}

// A file that is a link stays a link: the file it leads to is replaced, with its
// temporary file in that file's folder, and nothing is left over in either.
TEST(ReplaceFile, ALinkIsWrittenThroughToItsTarget) {
    // The links are made in the order listed. A target starting with @ is absolute: the @ gives
    // way to the scratch folder's path, which is known only once the case runs.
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
        // The new file takes the old one's place, so its permissions must be carried over; 0600
        // differs from the usual mode of a new file and would show if they were not.
        chmod(c.target.c_str(), 0600);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to[0] == '@' ? dir.path() + to.substr(1) : to, link);
        std::string why;
        ASSERT_TRUE(replaceFile("data/progress.dat", "new", why)) << c.name << ": " << why;
        EXPECT_EQ(readTextFile(c.target), "new") << c.name;
        // Every link of the chain is checked: renaming the new file over a link instead of over
        // the final target would turn that link into a regular file.
        for (const auto& link : c.links) EXPECT_TRUE(isLink(link.first)) << c.name;
        EXPECT_EQ(fs::status(c.target).permissions(), fs::perms(0600)) << c.name;
        // Both folders are searched, since the temporary file belongs beside the target and may be
        // left in neither.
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
    // The link dangles, but its folder exists, so the save creates the file the link names and
    // leaves the link in place.
    ASSERT_TRUE(replaceFile("data/progress.dat", "new"));
    EXPECT_TRUE(isLink("data/progress.dat"));
    EXPECT_EQ(readTextFile("saves/p.dat"), "new");
}

// What is not a regular file is never replaced, through a link or not.
TEST(ReplaceFile, WhatIsNotARegularFileStays) {
    // Each make puts something named out in the scratch folder, and why is the exact reason both
    // functions must give for refusing it.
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
        // A device may not be possible to make, and then there is nothing to test. The link
        // question comes first because exists() follows links and throws on a loop.
        if (!fs::is_symlink("out") && !fs::exists("out")) continue; // no device here
        std::error_code error;
        // The types of the link itself and of what it leads to are both noted, so a replacement of
        // either one shows. The second lookup takes an error code because a loop cannot be
        // followed.
        fs::file_type before = fs::symlink_status("out").type(),
                      beforeTarget = fs::status("out", error).type();
        std::string why;
        // Asking beforehand and actually replacing must refuse alike, with the same reason.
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
        // Made only now, so that this round asks about a link whose target does not exist; "new"
        // stands for no file at all.
        if (std::string(path) == "dangling") fs::create_symlink("nowhere", path);
        EXPECT_TRUE(canReplaceFile(path, why)) << path << ": " << why;
    }
}

// Two programs saving the same file at once, over and over: whoever reads it
// in between always finds one writer's whole text, never a mix.
TEST(ReplaceFile, TwoWritersAtOnceLeaveOneWholeFile) {
    ScratchDir dir;
    // Different letters and very different lengths make any mix or cut-off text unequal to both.
    const std::string texts[] = {std::string(20000, 'a'), std::string(300, 'b')};
    // The file holds a whole text before the writers start, so even the first read has a valid
    // answer.
    writeTextFile("saved", texts[0]);
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        if (writers[w] == 0) {
            for (int round = 0; round < 500; round++) replaceFile("saved", texts[w]);
            // Leaves the child at once, so it neither goes on with the test nor flushes output
            // buffers copied from the parent.
            _exit(0);
        }
    }
    int mixed = 0, running = 2;
    // Reads go on as long as a writer runs. WNOHANG keeps waitpid from blocking between them, and
    // a writer that has ended is set to 0 so that it is not waited for or counted twice.
    while (running > 0) {
        std::string now = readTextFile("saved");
        if (now != texts[0] && now != texts[1]) mixed++;
        for (pid_t& w : writers)
            if (w > 0 && waitpid(w, nullptr, WNOHANG) == w) w = 0, running--;
    }
    EXPECT_EQ(mixed, 0);
    std::string last = readTextFile("saved");
    EXPECT_TRUE(last == texts[0] || last == texts[1]);
    // A thousand saves must not leave a single temporary file behind.
    EXPECT_EQ(filesIn("."), Names{"saved"});
}

// Only the temporary files of writers that are gone, and only this file's.
TEST(ReplaceFile, StaleTemporariesOfGoneWritersAreRemoved) {
    ScratchDir dir;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    // The child has to be waited for: until then its number still belongs to a process, and its
    // files would not count as those of a gone writer.
    waitpid(gone, nullptr, 0);
    std::string dead = std::to_string(gone), alive = std::to_string(getppid()),
                own = std::to_string(getpid());
    Names stale = {".p.dat." + dead + ".0.tmp", ".p.dat." + dead + ".12.tmp"};
    // Each name misses the pattern in one way: a living writer's number, this process's own,
    // another file's name, a counter that is no number, another ending, and two names without a
    // writer's number.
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
    // filesIn gives its names in sorted order, so the expected list has to be sorted as well.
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
    // The temporary file bears the target's name, p.dat, not the link's, because replaceFile works
    // in the target's folder. The cleanup has to follow the link the same way to find it.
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
    // Read right after the failed call, before another call can change errno.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readTextFile("one.txt"), "first");
    {
        // Writing fails for as long as this object lives; the block ends it before the folder is
        // looked at.
        FullDisk full;
        EXPECT_FALSE(createFile("big.txt", std::string(100000, 'x')));
    }
    EXPECT_FALSE(fs::exists("big.txt"));
    Names left;
    for (const auto& e : fs::directory_iterator(".")) left.push_back(e.path().filename());
    EXPECT_EQ(left, Names{"one.txt"}) << "no temporary file stays behind";
    // one.txt is taken, so the numbering goes on with 2. This comes after the listing, which would
    // otherwise contain the second file too.
    EXPECT_EQ(createNumberedFile("one", ".txt", "again"), "one-2.txt");
}

// Killed while it writes, a writer leaves no part of the file under its name.
TEST(CreateFile, AWriterKilledMidWayLeavesNoPartOfTheFile) {
    ScratchDir dir;
    // 64 MB, large enough for writing to take a while, so that the kill can fall in the middle of
    // it.
    const size_t size = 64u << 20;
    for (int delayMs : {5, 20, 60}) {
        // createFile refuses a name that is taken, so a file finished in an earlier round would
        // make this round pass without writing anything.
        fs::remove("big.bin");
        pid_t writer = fork();
        if (writer == 0) {
            createFile("big.bin", std::string(size, 'x'));
            _exit(0);
        }
        usleep(delayMs * 1000);
        // SIGKILL cannot be caught, so the writer gets no chance to tidy up after itself.
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        std::error_code error;
        // A missing file counts as the full size, so one comparison accepts both permitted
        // outcomes, nothing or the whole file. A part of the file gives a smaller number and
        // fails.
        size_t written = fs::exists("big.bin") ? fs::file_size("big.bin", error) : size;
        EXPECT_EQ(written, size) << "killed after " << delayMs << " ms";
    }
}

namespace {

// A regression here would block or read for ever: the alarm ends the test instead.
class ReadFileTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    // When the 20 seconds run out, the signal ends the whole test program, not just this test.
    // TearDown cancels the alarm so that it cannot strike a later one.
    void SetUp() override { alarm(20); }
    void TearDown() override { alarm(0); }
};

// Empties or creates the file, then stretches it to the size without writing the bytes, which read
// as zeros. That makes even a file of 1 TB cheap. A failed assertion here leaves only this helper;
// the calling test goes on.
void makeSparse(const std::string& path, off_t size) {
    writeTextFile(path, "");
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

// Only a regular file (or a link to one) is read; anything else is treated as
// missing, and the line says what it is. No FIFO or device is even opened.
TEST_F(ReadFileTest, OnlyRegularFilesAreRead) {
    struct Case {
        const char* name;
        void (*make)();
        std::string why;
    } cases[] = {
        {"FIFO", [] { mkfifo("f", 0644); }, "it is a FIFO, not a regular file"},
        {"link to a FIFO",
         [] {
             mkfifo("fifo", 0644);
             fs::create_symlink("fifo", "f");
         },
         "it is a FIFO, not a regular file"},
        {"folder", [] { fs::create_directory("f"); }, "it is a folder, not a regular file"},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "f"); },
         "it is a device, not a regular file"},
        {"link loop", [] { fs::create_symlink("f", "f"); }, "Too many levels of symbolic links"},
        {"huge sparse file", [] { makeSparse("f", off_t{1} << 40); },
         "it holds 1099511627776 bytes, more than the 16 MB a level may"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the name f is free again.
        ScratchDir caseDir;
        c.make();
        // The old text shows that a refused read empties the string instead of leaving earlier
        // contents in it.
        std::string text = "old", why;
        EXPECT_FALSE(readFile("f", text, FileKind::level, why)) << c.name;
        EXPECT_EQ(text, "") << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        // The expected message starts with the program's short name, then gives the kind, the file
        // and the same reason as above.
        std::string line = std::string(program_invocation_short_name) +
                           ": level f is treated as missing: " + c.why + "\n";
        testing::internal::CaptureStderr();
        // Without a string for the reason, the function reports it on standard error itself.
        EXPECT_FALSE(readFile("f", text, FileKind::level));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line) << c.name;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(readFileStart("f", text, 16, FileKind::level));
        EXPECT_EQ(text, "") << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line) << c.name;
    }
}

TEST_F(ReadFileTest, AFileThatIsNotThereIsMissingWithoutAWord) {
    std::string text = "old", why = "old";
    // The reason must be emptied too: it is how a caller tells a file that is simply absent from
    // one that was refused.
    EXPECT_FALSE(readFile("nothing", text, FileKind::level, why));
    EXPECT_EQ(text, "");
    EXPECT_EQ(why, "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readFile("nothing", text, FileKind::level));
    EXPECT_FALSE(fileReadable("nothing", FileKind::sound));
    EXPECT_EQ(openFile("nothing", FileKind::song), nullptr);
    EXPECT_FALSE(readFileStart("nothing", text, 16, FileKind::picture));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A file's start is its first bytes, or the whole of a shorter file.
TEST_F(ReadFileTest, TheStartOfAFileIsItsFirstBytes) {
    writeTextFile("f", "0123456789");
    std::string text = "old";
    EXPECT_TRUE(readFileStart("f", text, 4, FileKind::picture));
    EXPECT_EQ(text, "0123");
    // Asking for more than the file holds is no failure, and the second read replaces the four
    // bytes of the first instead of adding to them.
    EXPECT_TRUE(readFileStart("f", text, 100, FileKind::picture));
    EXPECT_EQ(text, "0123456789");
}

// Every kind has its bound: a file of exactly that size is read, one byte more is not.
TEST_F(ReadFileTest, EveryKindHasItsSizeBound) {
    // The name does double duty: it labels a failing case and is the end of the refusal, as in
    // "more than the 64 KB a progress file may".
    struct Case {
        FileKind kind;
        size_t limit;
        const char* name;
    } cases[] = {
        {FileKind::level, 16u << 20, "16 MB a level"},
        {FileKind::list, 16u << 20, "16 MB a list"},
        {FileKind::picture, 64u << 20, "64 MB a picture"},
        {FileKind::sound, 32u << 20, "32 MB a sound"},
        {FileKind::song, 32u << 20, "32 MB a song"},
        {FileKind::progress, 64u << 10, "64 KB a progress file"},
        {FileKind::highScores, 64u << 10, "64 KB a high-score file"},
        {FileKind::settings, 1u << 20, "1 MB a settings file"},
        {FileKind::replay, 64u << 20, "64 MB a replay"},
        {FileKind::keyScript, 16u << 20, "16 MB a key script"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileSizeLimit(c.kind), c.limit) << c.name;
        makeSparse("f", static_cast<off_t>(c.limit));
        std::string text, why;
        EXPECT_TRUE(readFile("f", text, c.kind, why)) << c.name << ": " << why;
        EXPECT_EQ(text.size(), c.limit) << c.name;
        EXPECT_TRUE(fileReadable("f", c.kind)) << c.name;
        // One byte over: a progress file of 65536 bytes is read, and one of 65537 is refused with
        // that number in the reason.
        makeSparse("f", static_cast<off_t>(c.limit + 1));
        EXPECT_FALSE(readFile("f", text, c.kind, why)) << c.name;
        EXPECT_EQ(why, "it holds " + std::to_string(c.limit + 1) + " bytes, more than the " +
                           c.name + " may");
        testing::internal::CaptureStderr();
        // The functions that hand over no contents must keep to the same bound as readFile.
        EXPECT_FALSE(fileReadable("f", c.kind)) << c.name;
        EXPECT_EQ(openFile("f", c.kind), nullptr) << c.name;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(why), std::string::npos) << c.name;
    }
}

// Files of /proc are regular files whose size says 0: they are read whole, and
// still no further than their bound.
TEST_F(ReadFileTest, TheReadStopsAtTheBoundWhateverTheSizeSays) {
    std::string text, why;
    // Read under the largest bound needed first, to learn how long the text really is. If it fits
    // in 64 KB, the smaller bound cannot be put to the test and the rest is skipped.
    ASSERT_TRUE(readFile("/proc/self/smaps", text, FileKind::level, why)) << why;
    if (text.size() <= fileSizeLimit(FileKind::progress)) GTEST_SKIP() << "smaps is too small";
    EXPECT_FALSE(readFile("/proc/self/smaps", text, FileKind::progress, why));
    EXPECT_EQ(text, "");
    // Only the beginning and the end of the reason are compared, because the number of bytes is
    // not known beforehand. A result of 0 from rfind means the text starts with these words.
    EXPECT_EQ(why.rfind("it holds ", 0), 0u) << why;
    EXPECT_NE(why.find("more than the 64 KB a progress file may"), std::string::npos) << why;
}

TEST_F(ReadFileTest, AStreamIsOpenedOnlyForARegularFile) {
    writeTextFile("song.xm", "notes");
    std::FILE* f = openFile("song.xm", FileKind::song);
    ASSERT_NE(f, nullptr);
    char bytes[8] = {};
    // Eight bytes are asked for and five come back, the whole of "notes", so the stream starts at
    // the beginning of the file.
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 5u);
    std::fclose(f);
    mkfifo("fifo.xm", 0644);
    testing::internal::CaptureStderr();
    // Opening a FIFO for reading would wait for a writer, so the refusal has to come from looking
    // at the file's type first.
    EXPECT_EQ(openFile("fifo.xm", FileKind::song), nullptr);
    EXPECT_FALSE(fileReadable("fifo.xm", FileKind::sound));
    std::string said = testing::internal::GetCapturedStderr();
    // The same path is reported once for each call, under the kind that call asked for.
    EXPECT_NE(said.find(": song fifo.xm is treated as missing: it is a FIFO"), std::string::npos);
    EXPECT_NE(said.find(": sound fifo.xm is treated as missing: it is a FIFO"), std::string::npos);
}

// The names of a list are names in its folder: whatever leaves it, by the name
// or through a link, is refused; the folder itself may be a link anywhere.
TEST_F(ReadFileTest, ListedNamesStayInTheirFolder) {
    writeTextFile("outside.bmp", "");
    writeTextFile("install/gfx/rock.bmp", "");
    writeTextFile("install/gfx/sub/small.bmp", "");
    fs::create_directories("data");
    // The folder is itself a link, from data to install, which must not count as leaving it: rock
    // and sub/small are accepted through it.
    fs::create_directory_symlink("../install/gfx", "data/gfx");
    // Two folders up from install/gfx is the scratch folder, so this link leads out, while in.bmp
    // below stays inside.
    fs::create_symlink("../../outside.bmp", "install/gfx/out.bmp");
    fs::create_symlink("rock.bmp", "install/gfx/in.bmp");
    // A link to a folder above: up/outside holds no '..' in its name and yet ends at outside.bmp,
    // so the links have to be followed to notice it.
    fs::create_directory_symlink("../..", "install/gfx/up");
    // A name such as missing is accepted because being there is not what is judged. Any '..' part
    // is refused from the name alone, and names longer than 60 characters are cut in the message.
    struct Case {
        std::string name;
        bool accepted;
        std::string why;
    } cases[] = {
        {"rock", true, ""},
        {"sub/small", true, ""},
        {"in", true, ""},
        {"missing", true, ""},
        {"", true, ""},
        {"/etc/passwd", false, "'/etc/passwd' is an absolute path, not a name in data/gfx"},
        {"../misc/player", false,
         "'../misc/player' is a path through '..', not a name in data/gfx"},
        {"sub/../../x", false, "'sub/../../x' is a path through '..', not a name in data/gfx"},
        {"..", false, "'..' is a path through '..', not a name in data/gfx"},
        {"out", false,
         "'out' leads out of data/gfx through a link, to " + dir.path() + "/outside.bmp"},
        {"up/outside", false,
         "'up/outside' leads out of data/gfx through a link, to " + dir.path() + "/outside.bmp"},
        {std::string(100, 'a') + "/../x", false,
         "'" + std::string(60, 'a') + "...' is a path through '..', not a name in data/gfx"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(listedNameInFolder("data/gfx", c.name, ".bmp", why), c.accepted) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        testing::internal::CaptureStderr();
        // An accepted name gives a path through data/gfx as written, not the place its links lead
        // to. A refused one gives an empty path and a line that blames the folder's list.dat.
        std::string path = listedFile("data/gfx", c.name, ".bmp");
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(path, c.accepted ? "data/gfx/" + c.name + ".bmp" : "") << c.name;
        EXPECT_EQ(said, c.accepted ? ""
                                   : std::string(program_invocation_short_name) +
                                         ": data/gfx/list.dat: " + c.why + ": it loads nothing\n");
    }
}

} // namespace
