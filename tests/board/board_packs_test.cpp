// Level packs given to the board (zyndrax-board add-pack): checked as
// zyndrax-pack check checks them before anything is kept, their levels then
// known and their runs played with the pack's own files in force.
#include "board_fixture.h"
#include "board_packs.h"
#include "common/headless_game.h"
#include "common/key_script.h"
#include "flow/packs.h"
#include "io/files.h"
#include "io/sha256.h"
#include "level/level_lines.h"
#include "level/pack.h"
#include "version.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The first level with a message of its own and the ship's picture a shade
// apart from the game's: a level no shipped one is, on pictures of its own.
void layOut(const std::string& folder) {
    std::filesystem::create_directories(folder + "/levels");
    std::filesystem::create_directories(folder + "/proofs");
    std::filesystem::create_directories(folder + "/gfx/misc");
    std::string text, ship;
    readFile(levelFileName(1), text, FileKind::level);
    // Both phrases have 16 characters, so only the message differs. If the level lost this phrase,
    // find would give npos and replace would throw, so a change to the shipped level's text must
    // be followed here.
    text.replace(text.find("Hold Up to climb"), 16, "Hold Up to rise!");
    replaceFile(folder + "/levels/1.dat", text);
    readFile("data/gfx/misc/player.bmp", ship, FileKind::picture);
    // Starts after the 54 bytes of the BMP headers and passes over bytes of 0, 1, 254 and 255, so
    // that adding one neither wraps round nor touches a plain black or white. The length 4 is
    // needed because the set begins with a zero byte, which would otherwise end the string at
    // once.
    size_t pixel = ship.find_first_not_of(std::string("\0\1\376\377", 4), 54);
    ship[pixel] = static_cast<char>(ship[pixel] + 1);
    replaceFile(folder + "/gfx/misc/player.bmp", ship);
    // The id must stay the first line: one of the bad packs below replaces everything up to the
    // first line end. The game's version is the running one, so the pack stays current when that
    // changes.
    replaceFile(folder + "/pack.ini",
                "id = test-pack\ntitle = A Test\nauthor = Tester\nversion = 1\n"
                "licence = CC0\ngame = " +
                    std::string(gameVersion) + "\n");
}

// The first level's key script played with the pack's files in force.
Replay::Record prove(const std::string& folder) {
    std::string text, error;
    KeyScript script;
    readFile("tests/replays/level01.keys", text, FileKind::keyScript, error);
    EXPECT_TRUE(parseKeyScript(text, script, error)) << error;
    // Named, so that it lives to the end of the function: the run below has to be recorded while
    // the pack's picture and level are the ones in use, or its hashes would be the game's own.
    Packs::InForce pack(folder, 1);
    Replay::Record proof;
    EXPECT_TRUE(recordHeadlessRun(1, 0, script, 100000, proof));
    return proof;
}

// The order in the constructor matters: the proof can be played only once the level and picture
// are laid out, and its file completes the folder. The record is kept as well, since a test
// submits it as a player's run.
class PacksTest : public BoardTest {
  protected:
    std::string source = folder + "/pack", file = folder + "/test.zyp";
    Replay::Record proof;

    PacksTest() {
        layOut(source);
        proof = prove(source);
        replaceFile(source + "/proofs/1.zyr", Replay::encode(proof));
    }

    // The folder as a .zyp file.
    void pack(const std::string& to) {
        // Bad packs are built here too, so reading the folder has to succeed for them. Their
        // refusal is left to BoardPacks::add, which is what is tested.
        Pack::Contents contents;
        std::string why;
        ASSERT_TRUE(Pack::readFolder(source, contents, why)) << why;
        replaceFile(to, Pack::archive(contents));
    }

    long long count(const std::string& table) {
        // The name is joined into the statement because a parameter can stand for a value but not
        // for a table.
        return Db::run(db(), "SELECT COUNT(*) FROM " + table).number(0, 0);
    }
};

TEST_F(PacksTest, AnAddedPacksLevelsAreListedAndItsRunsPlayWithItsFiles) {
    pack(file);
    BoardPacks::Added added;
    std::string why;
    ASSERT_TRUE(BoardPacks::add(db(), file, clock, added, why)) << why;
    EXPECT_FALSE(added.kept.again);
    EXPECT_EQ(added.kept.newLevels, 1);
    EXPECT_EQ(added.info.id, "test-pack");
    EXPECT_EQ(added.levels, 1);
    // The board names a level by the SHA-256 of its text, so the changed message alone makes this
    // one new to it.
    std::string sha = hexOf(proof.start.levelSha);
    Json listed = Json::parse(get("/api/v1/levels"));
    bool found = false;
    for (const Json& l : listed["levels"])
        if (l["sha256"] == sha) found = l["source"] == "test-pack" && l["number"] == 1;
    EXPECT_TRUE(found) << listed.dump();
    // The proof itself serves as a player's run. A replay holds the hashes of its pictures, so it
    // is verified only if the board plays it with the pack's changed ship.
    long long id = submit(Replay::encode(proof));
    verifyAll();
    Json run = Json::parse(get("/api/v1/runs/" + std::to_string(id)));
    EXPECT_EQ(run["state"], "verified") << run.dump();
    // The game's own first level still plays with the game's own pictures.
    long long shipped = submit(recordedReplay(1));
    verifyAll();
    EXPECT_EQ(Json::parse(get("/api/v1/runs/" + std::to_string(shipped)))["state"], "verified");
}

TEST_F(PacksTest, TheSamePackAddedAgainIsKnownAlready) {
    pack(file);
    BoardPacks::Added added;
    std::string why;
    ASSERT_TRUE(BoardPacks::add(db(), file, clock, added, why)) << why;
    long long levels = count("levels");
    // A later time, but the same bytes: the pack is known by what it is and not by when it came.
    ASSERT_TRUE(BoardPacks::add(db(), file, clock + 1, added, why)) << why;
    EXPECT_TRUE(added.kept.again);
    EXPECT_EQ(added.kept.newLevels, 0);
    EXPECT_EQ(count("packs"), 1);
    EXPECT_EQ(count("levels"), levels);
}

// Each spoils the pack's folder, or writes the file itself.
struct BadPack {
    const char* what;
    void (*spoil)(const std::string& source, const std::string& file);
    const char* reason; // a part of why
};

// The reasons are parts of the message, so its wording may change around them. Each case starts
// from a whole pack and spoils one thing, so that no other check can be the one that refuses it.
const BadPack badPacks[] = {
    {"no such file", [](const std::string&, const std::string&) {}, "no such file"},
    {"not a zip", [](const std::string&, const std::string& file) { replaceFile(file, "junk"); },
     "zip"},
    {"a level changed after its proof",
     [](const std::string& source, const std::string&) {
         // The added line is an ordinary level line, so the level still reads well. What fails is
         // its proof, which was played on the text before the change.
         std::string text;
         readFile(source + "/levels/1.dat", text, FileKind::level);
         replaceFile(source + "/levels/1.dat", text + "SPACE: 10\n");
     },
     "proofs/1.zyr"},
    {"its proof played on the game's own pictures",
     [](const std::string& source, const std::string&) {
         // Without its own picture the pack falls back on the game's, whose hash is not the one in
         // the proof.
         std::filesystem::remove(source + "/gfx/misc/player.bmp");
     },
     "proofs/1.zyr"},
    {"the id of the game's own levels",
     [](const std::string& source, const std::string&) {
         std::string ini;
         readFile(source + "/pack.ini", ini, FileKind::packInfo);
         replaceFile(source + "/pack.ini", "id = shipped" + ini.substr(ini.find('\n')));
     },
     "the game's own"},
};

TEST_F(PacksTest, ABadPackIsRefusedWithWhyAndNothingIsKept) {
    // Counted beforehand because the board already knows the shipped levels, so the number to keep
    // is not 0.
    long long levels = count("levels");
    for (const BadPack& bad : badPacks) {
        // The last case's file would otherwise still be there, and a case that writes none would
        // be judged on it.
        std::filesystem::remove(file);
        bad.spoil(source, file);
        // These two cases are about the file and not the folder. Packing would put a whole pack in
        // its place.
        if (std::string(bad.what) != "not a zip" && std::string(bad.what) != "no such file")
            pack(file);
        BoardPacks::Added added;
        std::string why;
        EXPECT_FALSE(BoardPacks::add(db(), file, clock, added, why)) << bad.what;
        EXPECT_NE(why.find(bad.reason), std::string::npos) << bad.what << ": " << why;
        EXPECT_EQ(count("packs"), 0) << bad.what;
        EXPECT_EQ(count("levels"), levels) << bad.what;
        // Writes the level, the picture and the information again for the next case. The proof
        // needs no new playing: layOut gives the same bytes each time, so the constructor's still
        // fits.
        layOut(source);
    }
}

} // namespace
