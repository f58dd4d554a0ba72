// The level map: its size follows the level, and every picture lands where the
// level puts it, stacked as the game stacks them.
#include "gfx/font.h"
#include "level/loader.h"
#include "main/program.h"
#include "map/level_map.h"
#include "support/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Draws whole levels as one picture and checks single pixels of it. The fixture gives each kind of
// entity a picture of one plain color, so the color of a pixel tells which entity is on top there.
// mapOf writes a level, loads it into the shared world and has the map drawn from that world. The
// last tests run the zyndrax-map program and look at its messages, its exit status and the file it
// writes.
constexpr uint32_t backgroundColor = 0xFF203040;
constexpr uint32_t alienColor = 0xFFFF0000;
constexpr uint32_t rockColor = 0xFF00FF00;
constexpr uint32_t shipColor = 0xFFFFFFFF;
constexpr uint32_t portalColor = 0xFF0000FF;

class MapTest : public GameTest {
  protected:
    ScratchDir scratch;

    void SetUp() override {
        GameTest::SetUp();
        // At 100 wide the background has to be repeated to fill a map.
        writeBmpFile("data/gfx/misc/background.bmp", solid(100, 480, backgroundColor));
        writeBmpFile("data/gfx/misc/alien.bmp", solid(32, 32, alienColor));
        writeBmpFile("data/gfx/misc/player.bmp", solid(20, 10, shipColor));
        writeBmpFile("data/gfx/misc/portal.bmp", solid(30, 100, portalColor));
        writeBmpFile("data/gfx/obstacles/rock.bmp", solid(40, 40, rockColor));
        writeTextFile("data/gfx/obstacles/list.dat", "rock\n");
        loadModules();
    }

    // The map is drawn from the world as loaded, so drawing has to follow the load directly.
    LevelMap mapOf(const std::string& level) {
        writeTextFile("data/levels/1.dat", level);
        LevelLoader::loadFile("data/levels/1.dat");
        return drawLevelMap();
    }
};

// Where the font sets a pixel of character c: its first lit column of its first lit row.
void litPixel(char c, int& column, int& row) {
    // The cast keeps a character above 0x7F from becoming a negative index.
    const uint8_t* rows = Font::glyph(static_cast<unsigned char>(c));
    // The highest bit is the leftmost column: a row of 0x3C is first lit at column 2. For a glyph
    // with no lit pixel, row and column both end at 8.
    for (row = 0; row < 8; row++)
        for (column = 0; column < 8; column++)
            if (rows[row] & (0x80 >> column)) return;
}

} // namespace

TEST_F(MapTest, EveryPictureStandsAtItsSpawnPositionInDrawingOrder) {
    LevelMap map = mapOf("MESSAGE: 200: H\n"
                         "SPACE: 1200\n"
                         "ALIEN: 100\n"
                         "OBSTACLE: 110: rock\n"
                         "PORTAL: 120\n");
    const Image& p = map.picture;
    EXPECT_EQ(map.left, 0);
    // The rock reaches furthest right: 1200 + 40. The alien ends at 1232 and the portal at 1230.
    EXPECT_EQ(p.width, 1240);
    EXPECT_EQ(p.height, 480 + mapStripHeight);
    EXPECT_EQ(getPixel(p, 50, 300), backgroundColor);
    EXPECT_EQ(getPixel(p, 5, 5), shipColor);
    // Alien rows run from 100 to 131 and rock rows from 110 to 149, so both cover row 115.
    EXPECT_EQ(getPixel(p, 1205, 115), alienColor) << "aliens are drawn over obstacles";
    // Column 1235 is past the alien's right edge but still on the rock.
    EXPECT_EQ(getPixel(p, 1235, 145), rockColor);
    // Row 140 lies below the alien, where the rock and the portal, which starts at 120, overlap.
    EXPECT_EQ(getPixel(p, 1205, 140), rockColor) << "obstacles are drawn over portals";
    EXPECT_EQ(getPixel(p, 1215, 200), portalColor);
    int column = 0, row = 0;
    litPixel('H', column, row);
    EXPECT_EQ(getPixel(p, column, 200 + row), opaqueBlack);
}

TEST_F(MapTest, ARulerMarksEveryThousandPixels) {
    LevelMap map = mapOf("SPACE: 2500\nALIEN: 100\n");
    const Image& p = map.picture;
    ASSERT_EQ(p.width, 2532);
    // A mark is looked for twice, in the playfield at row 300 and in the strip below it, which
    // starts at row 480.
    for (int x : {0, 1000, 2000}) {
        EXPECT_NE(getPixel(p, x, 300), backgroundColor) << x;
        EXPECT_NE(getPixel(p, x, 485), opaqueBlack) << x;
    }
    // The mark is one pixel wide.
    EXPECT_EQ(getPixel(p, 1001, 300), backgroundColor);
    // The distance is written beside its mark: "1000" starts with a 1.
    int column = 0, row = 0;
    litPixel('1', column, row);
    // The label starts 2 pixels right of the mark and 2 below the top of the strip.
    EXPECT_NE(getPixel(p, 1002 + column, 482 + row), opaqueBlack);
    EXPECT_EQ(getPixel(p, 1500, 485), opaqueBlack);
}

TEST_F(MapTest, AnEntityLeftOfTheStartWidensTheMap) {
    LevelMap map = mapOf("SPACE: -300\nALIEN: 50\n");
    EXPECT_EQ(map.left, -300);
    // From -300 to 800: the map keeps its right edge at 800 although no entity stands near it.
    EXPECT_EQ(map.picture.width, 1100);
    EXPECT_EQ(getPixel(map.picture, 0, 50), alienColor);
    // A column is the world x minus map.left, so the ship at 0 starts at column 300.
    EXPECT_EQ(getPixel(map.picture, 305, 5), shipColor);
}

// The map shows the background the level names, tiled like the plain one.
TEST_F(MapTest, TheLevelsOwnBackgroundIsTiledAlongIt) {
    constexpr uint32_t nightColor = 0xFF101060;
    writeBmpFile("data/gfx/backgrounds/night.bmp", solid(100, 480, nightColor));
    // The modules were loaded in SetUp, before night.bmp was written, so they are loaded again.
    loadModules();
    LevelMap night = mapOf("BACKGROUND: night\nSPACE: 1000\nALIEN: 100\n");
    EXPECT_EQ(getPixel(night.picture, 50, 300), nightColor);
    EXPECT_EQ(getPixel(night.picture, 950, 300), nightColor);
    // A level that names no background goes back to the plain picture, even right after one that
    // did.
    LevelMap plain = mapOf("SPACE: 1000\nALIEN: 100\n");
    EXPECT_EQ(getPixel(plain.picture, 950, 300), backgroundColor);
}

TEST_F(MapTest, ALevelTooLongForOnePictureGivesNone) {
    // A level of this length gives an empty picture, which callers have to check for before using
    // it.
    EXPECT_TRUE(mapOf("SPACE: 500000\nALIEN: 50\n").picture.empty());
}

// The map goes only where a regular file is, or nothing yet: never over a
// device, a FIFO or a folder. A link to a file is written through.
TEST_F(MapTest, TheToolRefusesAnOutputThatIsNotARegularFile) {
    writeTextFile("data/levels/3.dat", "SPACE: 900\nALIEN: 50\n");
    mkfifo("fifo", 0644);
    std::filesystem::create_directory("folder");
    // The message for this link names the link but tells the kind of its target.
    std::filesystem::create_symlink("fifo", "to-fifo");
    struct Case {
        const char* out;
        const char* line;
    } cases[] = {
        {"fifo", "zyndrax-map: cannot write fifo: it is a FIFO, not a regular file\n"},
        {"folder", "zyndrax-map: cannot write folder: it is a folder, not a regular file\n"},
        {"to-fifo", "zyndrax-map: cannot write to-fifo: it is a FIFO, not a regular file\n"},
        {"device", "zyndrax-map: cannot write device: it is a device, not a regular file\n"},
    };
    // The device may not be possible to make here; its case and its check below are then left out.
    bool device = makeScratchDevice("device");
    for (const Case& c : cases) {
        if (!device && std::string(c.out) == "device") continue;
        ToolRun r = runTool("zyndrax-map", std::string("3 ") + c.out);
        EXPECT_EQ(r.status, 2) << c.out;
        EXPECT_EQ(r.out, c.line);
    }
    // A refused output has to be left as it was, not replaced by a picture.
    EXPECT_EQ(std::filesystem::status("fifo").type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
    EXPECT_TRUE(!device || std::filesystem::is_character_file("device"));
    writeTextFile("real.png", "");
    std::filesystem::create_symlink("real.png", "to-file.png");
    EXPECT_EQ(runTool("zyndrax-map", "3 to-file.png").status, 0);
    // The link is still a link, and the picture went into the file behind it.
    EXPECT_TRUE(std::filesystem::is_symlink("to-file.png"));
    // The first byte of a PNG is not a letter; the name follows it.
    EXPECT_EQ(readTextFile("real.png").substr(1, 3), "PNG");
}

TEST_F(MapTest, TheToolWritesAPng) {
    writeTextFile("data/levels/3.dat", "SPACE: 900\nALIEN: 50\n");
    std::string command = std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax-map 3 out.png > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string png = readTextFile("out.png");
    // The signature and the start of the header chunk take 16 bytes, then come width and height
    // with 4 each, so 24 bytes must be there.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Without the cast, a byte above 0x7F could turn negative and spoil the sum.
    auto at = [&](int i) { return static_cast<unsigned char>(png[i]); };
    // The width is stored with its highest byte first: 3 * 256 + 164 = 932, which is the alien's x
    // of 900 plus its 32.
    EXPECT_EQ(at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19), 932);
    // There is no level 4 here, and the program has to report that by its exit status.
    EXPECT_NE(std::system(
                  (std::string(ZYNDRAX_BINARY_DIR) + "/zyndrax-map 4 x.png 2> /dev/null").c_str()),
              0);
}
