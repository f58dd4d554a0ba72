// A level pack's file: pack.ini, the names and sizes it may hold, and what a
// stranger's archive gets when it holds anything else.
#include "gfx/bmp.h"
#include "io/files.h"
#include "io/paths.h"
#include "io/zip.h"
#include "level/pack.h"
#include "support/bmp_file.h"
#include "support/scratch_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const goodInfo = "id = first-two\ntitle = The First Two\nauthor = A. Player\n"
                             "version = 1.2\nlicence = CC0\ngame = 1.0.0\n";

struct InfoCase {
    std::string text;
    const char* why; // "" when it reads
};

// The reason is emptied first because callers compare it even after a success, and a message left
// by an earlier text would then be taken for this one's.
bool reads(const std::string& text, Pack::Info& info, std::string& why) {
    why.clear();
    return Pack::readInfo(text, info, why);
}

} // namespace

TEST(PackInfo, ReadsItsKeysAndWritesThemBack) {
    // What a hand-edited file may bring: a UTF-8 byte order mark, CRLF ends, a comment, a blank
    // line, and spaces or tabs around keys and values. The literal is broken after \x9C because
    // the b and e of "ber" are hex digits and would be read into the escape.
    std::string text = "\xEF\xBB\xBF# made by hand\r\n\r\n  id=first-two  \r\n"
                       "title =  The \xC3\x9C"
                       "ber Pack\t\r\nauthor = A. Player\r\n"
                       "version = 1.2\r\nlicence = CC0\r\ngame = 1.0.0\r\n"
                       "description = Two levels; the second = harder\r\n";
    Pack::Info info, back;
    std::string why;
    ASSERT_TRUE(reads(text, info, why)) << why;
    EXPECT_EQ(info.id, "first-two");
    EXPECT_EQ(info.title, "The \xC3\x9C"
                          "ber Pack");
    // Only the first '=' of a line parts key from value, so the second one stays in the text.
    EXPECT_EQ(info.description, "Two levels; the second = harder");
    // What infoText writes must itself be readable. Writing it out again and comparing the two
    // texts covers whatever it writes, also the keys not checked one by one above.
    ASSERT_TRUE(reads(Pack::infoText(info), back, why)) << why;
    EXPECT_EQ(Pack::infoText(back), Pack::infoText(info));
}

TEST(PackInfo, JunkIsRefusedNamingItsLine) {
    std::string good = goodInfo;
    // The bytes after "description = " each break the text rule another way: ESC and BEL are plain
    // control characters, C2 85 is well-formed UTF-8 for the control character U+0085, a lone C3
    // lacks its second byte, and E0 80 AF is an overlong form of '/'. The 401 letters are one over
    // the bound. A missing key belongs to no line, so the last two reasons name none.
    const InfoCase cases[] = {
        {good, ""},
        {good + "colour = red\n", "line 7: the key 'colour' is not one of pack.ini's"},
        {good + "just words\n", "line 7: it is not 'key = value'"},
        {good + "title = Again\n", "line 7: title is given twice"},
        {good + "description =\n", "line 7: description is empty"},
        {good + "description = a\x1b]0;x\x07\n",
         "line 7: description is not UTF-8 text without control characters"},
        {good + "description = \xC2\x85\n",
         "line 7: description is not UTF-8 text without control characters"},
        {good + "description = \xC3\n",
         "line 7: description is not UTF-8 text without control characters"},
        {good + "description = \xE0\x80\xAF\n",
         "line 7: description is not UTF-8 text without control characters"},
        {good + "description = " + std::string(401, 'x') + "\n",
         "line 7: description is longer than its 400 characters"},
        {"id = First\n", "line 1: the id 'First' is not of lower-case letters, digits and '-' "
                         "(not first)"},
        {"id = -x\n",
         "line 1: the id '-x' is not of lower-case letters, digits and '-' (not first)"},
        {"id = ../x\n", "line 1: the id '../x' is not of lower-case letters, digits and '-' (not "
                        "first)"},
        {"id = x\ntitle = T\nversion = 1\nlicence = L\ngame = 1\n", "has no author"},
        {"", "has no id"},
    };
    for (const InfoCase& c : cases) {
        Pack::Info info;
        std::string why;
        // The expected reason decides both checks: "" asks for a text that reads, anything else
        // for a refusal. For the empty text, "has no id" starts with 'h', so false is expected.
        EXPECT_EQ(reads(c.text, info, why), *c.why == 0) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

namespace {

// The files of a good pack: two levels with something in the proofs' place
// (the contents are checked here, not the proofs) and a picture.
std::vector<Zip::File> goodFiles() {
    // The order matters to the refusal test below, which picks entries by index: 0 is pack.ini,
    // and 2 to 4 are the two levels and their list. "levels/" is a folder's entry, without bytes.
    return {{"pack.ini", goodInfo},
            {"levels/", ""},
            {"levels/1.dat", "SPACE: 100\nPORTAL: 0\n"},
            {"levels/2.dat", "SPACE: 200\nPORTAL: 0\n"},
            {"levels/list.dat", "First\nSecond\n"},
            {"proofs/1.zyr", "1"},
            {"proofs/2.zyr", "2"},
            {"gfx/misc/player.bmp", bmpBytes(makeImage(16, 8, 0xFF00FF00))},
            {"sound/fx/fire.mp3", "not much"}};
}

struct ContentsCase {
    const char* what;
    std::vector<Zip::File> more; // added to the good files
    const char* drop;            // a good file left out
    // Null marks a row the loop passes over; its check is written out after the loop, since it has
    // to change the good files in a way that adding or dropping one by name does not give.
    const char* why;
};

// Takes the files through a real archive in memory and gives back the reason, or "" when the pack
// reads, so that a case needs one comparison.
std::string read(const std::vector<Zip::File>& files, std::string& why) {
    Pack::Contents pack;
    why.clear();
    return Pack::read(Zip::write(files), pack, why) ? "" : why;
}

} // namespace

TEST(Pack, AGoodPackReadsWhole) {
    Pack::Contents pack;
    std::string why;
    ASSERT_TRUE(Pack::read(Zip::write(goodFiles()), pack, why)) << why;
    EXPECT_EQ(pack.info.title, "The First Two");
    // Three files lie under levels/, but list.dat is no level and does not count.
    EXPECT_EQ(pack.levelCount, 2);
    // An ASSERT, since the next line goes through the pointer.
    ASSERT_NE(pack.find("levels/2.dat"), nullptr);
    EXPECT_EQ(pack.find("levels/2.dat")->bytes, "SPACE: 200\nPORTAL: 0\n");
    EXPECT_EQ(pack.find("levels/"), nullptr) << "a folder is no file of the pack";
}

TEST(Pack, WhatNoPackHoldsIsRefusedWithItsReason) {
    // One byte over the bound: 16 MB is 16777216 bytes, so the reason must name 16777217.
    std::string big(fileSizeLimit(FileKind::level) + 1, 'x');
    // 15 MB, little enough for one picture file. Eight of them make 120 MB and the ninth 135 MB,
    // over the 128 MB of a whole pack. They are no pictures either, so the reason expected also
    // shows that the sizes are judged before the pictures.
    std::string zeros(15u << 20, '\0');
    std::string huge = bmpBytes(makeImage(1, 1));
    // A BMP header keeps its width at byte 18 and its height at byte 22, four bytes each, lowest
    // first: B8 0B is 0x0BB8, 3000. The length 8 is given because the string would otherwise end
    // at its first zero. Only the header claims the size, 9000000 pixels; the data is still that
    // of a single pixel.
    huge.replace(18, 8, std::string("\xB8\x0B\0\0\xB8\x0B\0\0", 8)); // 3000 x 3000
    // Each row spoils the good pack in one respect, so that one reason alone can apply. The
    // control character's row expects the byte spelled out as \x1B, so the reason can be printed
    // without sending the character itself.
    const ContentsCase cases[] = {
        {"a name leading out",
         {{"levels/../../x.dat", ""}},
         nullptr,
         "'levels/../../x.dat' leads out of the pack"},
        {"an absolute name", {{"/etc/passwd", ""}}, nullptr, "'/etc/passwd' is an absolute name"},
        {"a drive's name", {{"C:/x", ""}}, nullptr, "'C:/x' is an absolute name"},
        {"a backslash", {{"\\x", ""}}, nullptr, "'\\x' is an absolute name"},
        {"a hidden file",
         {{"gfx/.hidden.bmp", ""}},
         nullptr,
         "'gfx/.hidden.bmp' is not a name a pack holds (letters, digits, '.', '-' and '_', not "
         "first '.', at most 4 folders deep)"},
        {"a control character",
         {{"gfx/\x1b[2J.bmp", ""}},
         nullptr,
         "'gfx/\\x1B[2J.bmp' is not a name a pack holds (letters, digits, '.', '-' and '_', not "
         "first '.', at most 4 folders deep)"},
        {"a stranger's file",
         {{"notes.txt", ""}},
         nullptr,
         "'notes.txt' is not a file a pack holds (pack.ini, levels/N.dat, levels/list.dat, "
         "proofs/N.zyr, gfx/...bmp, gfx/.../list.dat, sound/...)"},
        {"a level number of a leading 0",
         {{"levels/01.dat", ""}},
         nullptr,
         "'levels/01.dat' is not a file a pack holds (pack.ini, levels/N.dat, levels/list.dat, "
         "proofs/N.zyr, gfx/...bmp, gfx/.../list.dat, sound/...)"},
        {"a folder of no pack", {{"misc/", ""}}, nullptr, "'misc' is not a folder a pack holds"},
        {"a name twice",
         {{"sound/fx/fire.mp3", ""}},
         nullptr,
         "'sound/fx/fire.mp3' is in it twice"},
        {"a name twice but for its case",
         {{"gfx/misc/Player.bmp", ""}},
         nullptr,
         "'gfx/misc/Player.bmp' is in it twice"},
        {"a file and a folder of one name",
         {{"gfx/misc/player.bmp/more.bmp", ""}},
         nullptr,
         "'gfx/misc/player.bmp' is a file and a folder"},
        {"a level over its bound",
         {{"levels/3.dat", big}},
         nullptr,
         "'levels/3.dat' unpacks to 16777217 bytes, more than the 16 MB such a file may hold"},
        {"a bomb of pictures",
         {{"gfx/a.bmp", zeros},
          {"gfx/b.bmp", zeros},
          {"gfx/c.bmp", zeros},
          {"gfx/d.bmp", zeros},
          {"gfx/e.bmp", zeros},
          {"gfx/f.bmp", zeros},
          {"gfx/g.bmp", zeros},
          {"gfx/h.bmp", zeros},
          {"gfx/i.bmp", zeros}},
         nullptr,
         "it unpacks to more than the 128 MB a pack may hold"},
        {"no pack.ini", {}, "pack.ini", "it has no pack.ini"},
        {"a junk pack.ini", {}, nullptr, nullptr},
        {"a level missing", {}, "levels/1.dat", "it has no levels/1.dat"},
        {"no levels", {{"levels/1.dat", ""}}, nullptr, nullptr},
        {"a proof missing",
         {},
         "proofs/2.zyr",
         "level 2 has no proof (proofs/2.zyr, a replay that beats it)"},
        {"a proof of no level",
         {{"proofs/3.zyr", ""}},
         nullptr,
         "proofs/3.zyr proves no level of the pack"},
        {"a picture too large",
         {{"gfx/misc/alien.bmp", huge}},
         nullptr,
         "'gfx/misc/alien.bmp' is 3000 x 3000 pixels, more than the 4194304 a picture may have"},
        {"not a picture",
         {{"gfx/misc/alien.bmp", "BM junk"}},
         nullptr,
         "'gfx/misc/alien.bmp' is not a picture the game reads"},
    };
    for (const ContentsCase& c : cases) {
        if (!c.why) continue;
        std::vector<Zip::File> files;
        // The name is compared by its text, as f.name is a std::string; a null drop keeps all the
        // good files.
        for (const Zip::File& f : goodFiles())
            if (!c.drop || f.name != c.drop) files.push_back(f);
        // The additions come after the good files, so a name given twice is met first as the good
        // one and is refused at its second entry.
        files.insert(files.end(), c.more.begin(), c.more.end());
        std::string why;
        EXPECT_EQ(read(files, why), c.why) << c.what;
    }
    std::vector<Zip::File> junk = goodFiles();
    junk[0].bytes += "colour = red\n";
    std::string why;
    EXPECT_EQ(read(junk, why), "pack.ini line 7: the key 'colour' is not one of pack.ini's");
    std::vector<Zip::File> noLevels = goodFiles();
    // Takes out entries 2, 3 and 4, leaving the folder and both proofs. The missing levels must be
    // reported, not the proofs that now belong to none.
    noLevels.erase(noLevels.begin() + 2, noLevels.begin() + 5);
    EXPECT_EQ(read(noLevels, why), "it has no levels (levels/1.dat ...)");
}

TEST(Pack, ALinkInTheArchiveIsRefused) {
    std::vector<Zip::File> files = goodFiles();
    // Added last, so that its central record is the last one in the archive, which the search from
    // the end finds. A link's entry holds its target as its bytes.
    files.push_back({"gfx/misc/alien.bmp", "/etc/passwd"});
    std::string archive = Zip::write(files), why;
    // The last central record's external attributes: a Unix link.
    size_t at = archive.rfind("PK\x01\x02") + 38;
    // The upper two of the field's four bytes are the Unix mode, lowest first. With 0 here and
    // 0xA1 next the mode is 0xA100, whose type bits, 0xA000, mean a symbolic link; the permission
    // bits do not matter.
    archive[at + 2] = 0;
    archive[at + 3] = static_cast<char>(0xA1); // 0120777 >> 8
    Pack::Contents pack;
    EXPECT_FALSE(Pack::read(archive, pack, why));
    EXPECT_EQ(why, "'gfx/misc/alien.bmp' is a link");
}

TEST(Pack, AFolderReadsAsItsArchiveAndRefusesLinks) {
    ScratchDir dir;
    for (const Zip::File& f : goodFiles())
        if (!f.name.ends_with('/')) writeTextFile("pack/" + f.name, f.bytes);
    Pack::Contents fromFolder, fromArchive;
    std::string why;
    ASSERT_TRUE(Pack::readFolder("pack", fromFolder, why)) << why;
    ASSERT_TRUE(Pack::read(Pack::archive(fromFolder), fromArchive, why)) << why;
    // An ASSERT, because the loop indexes both lists by the length of one.
    ASSERT_EQ(fromArchive.files.size(), fromFolder.files.size());
    // Compared place by place, so the archive must keep the folder's order as well as its names
    // and bytes.
    for (size_t i = 0; i < fromFolder.files.size(); i++) {
        EXPECT_EQ(fromArchive.files[i].name, fromFolder.files[i].name);
        EXPECT_EQ(fromArchive.files[i].bytes, fromFolder.files[i].bytes);
    }
    // The name is one a pack may hold, so only its being a link can have it refused.
    std::filesystem::create_symlink("/etc/passwd", "pack/gfx/misc/alien.bmp");
    EXPECT_FALSE(Pack::readFolder("pack", fromFolder, why));
    EXPECT_EQ(why, "'gfx/misc/alien.bmp' is a link");
}

// A pack's levels are its own; its other files stand over the content's.
TEST(Pack, ItsFilesStandOverTheContent) {
    ScratchDir dir;
    writeTextFile("data/gfx/obstacles/rock.bmp", "");
    writeTextFile("data/gfx/obstacles/pillar.bmp", "");
    writeTextFile("pack/gfx/obstacles/rock.bmp", "");
    writeTextFile("pack/gfx/misc/alien.bmp", "");
    writeTextFile("data/levels/2.dat", "");
    // This stays in force for every later path question until Paths::reset. The checks in between
    // are EXPECTs, which go on after a failure, so the reset is still reached.
    Paths::setPack("pack", "pack-saves");
    // The pack has no level 2 and the game has one, yet the pack's path is given: levels do not
    // fall back on the game's.
    EXPECT_EQ(Paths::content("data/levels/2.dat"), "pack/levels/2.dat");
    EXPECT_EQ(Paths::content("data/gfx/misc/alien.bmp"), "pack/gfx/misc/alien.bmp");
    // Neither folder has this picture; the game's own path is then the answer.
    EXPECT_EQ(Paths::content("data/gfx/misc/boss.bmp"), "data/gfx/misc/boss.bmp");
    // Both folders hold a rock and the pack's wins; the pillar below is only in the game's folder
    // and is found there.
    EXPECT_EQ(Paths::listedContent("data/gfx/obstacles", "rock", ".bmp"),
              "pack/gfx/obstacles/rock.bmp");
    EXPECT_EQ(Paths::listedContent("data/gfx/obstacles", "pillar", ".bmp"),
              "data/gfx/obstacles/pillar.bmp");
    EXPECT_EQ(Paths::progressFile(), "pack-saves/progress.dat");
    EXPECT_EQ(Paths::highScoresFile(), "pack-saves/highscores.dat");
    EXPECT_EQ(Paths::replaysFolder(), "pack-saves/replays");
    // Still the game's own progress while the pack is in force, unlike progressFile above.
    EXPECT_EQ(Paths::ownProgressFile(), "data/progress.dat");
    EXPECT_EQ(Paths::settingsFile(), "settings.ini") << "the settings are the player's own";
    EXPECT_EQ(Paths::packsFolder(), "packs");
    Paths::reset();
    EXPECT_EQ(Paths::content("data/levels/2.dat"), "data/levels/2.dat");
}

TEST(Pack, APackOverItsBoundIsRefusedBeforeItIsRead) {
    Pack::Contents pack;
    std::string why;
    // One byte over the 64 MB bound, and all of it 'P', which is no archive. The reason speaks of
    // the size, so that is checked before the contents are looked at.
    EXPECT_FALSE(Pack::read(std::string(fileSizeLimit(FileKind::pack) + 1, 'P'), pack, why));
    EXPECT_EQ(why, "it holds more than the 64 MB a pack may");
}
