// The shipped backgrounds: every theme a level can name is there, a whole
// screen, and tiles without a seam; every shipped level names one.
#include "entities/background.h"
#include "io/files.h"
#include "level/level_lines.h"
#include "world/pictures.h"
#include "world/world.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// How far two columns of a picture lie apart, per row: the sum over the
// three channels, averaged.
double columnDistance(const Sprite& p, int a, int b) {
    long sum = 0;
    for (int y = 0; y < p.height; y++) {
        uint32_t u = getPixel(p, a, y), v = getPixel(p, b, y);
        for (int shift : {0, 8, 16})
            sum += std::abs(static_cast<int>((u >> shift) & 0xFF) -
                            static_cast<int>((v >> shift) & 0xFF));
    }
    return static_cast<double>(sum) / p.height;
}

const char* pathOf(Pic::Id id) {
    for (const PictureEntry& e : pictureTable)
        if (e.id == id) return e.path;
    return nullptr;
}

// Laid end to end, the last column meets the first no worse than any two
// neighbouring columns inside the picture meet.
TEST(Backdrops, EveryThemeIsAScreenWideAndTilesWithoutASeam) {
    std::vector<Pic::Id> pictures{Pic::background};
    for (const Background::Theme& t : Background::themes()) pictures.push_back(t.picture);
    for (Pic::Id id : pictures) {
        Sprite p;
        loadSprite(pathOf(id), p);
        ASSERT_EQ(p.width, 800) << pathOf(id);
        ASSERT_EQ(p.height, 480) << pathOf(id);
        double inside = 0;
        for (int x = 0; x + 1 < p.width; x++)
            inside = std::max(inside, columnDistance(p, x, x + 1));
        EXPECT_LE(columnDistance(p, p.width - 1, 0), inside) << pathOf(id);
    }
}

// The linter finds an unknown name; that every level has a line at all is
// checked here, so that the seventeen levels keep their journey.
TEST(Backdrops, EveryShippedLevelNamesItsBackground) {
    for (int level = 1; level <= 17; level++) {
        std::string text;
        ASSERT_TRUE(readFile(levelFileName(level), text, FileKind::level)) << level;
        LevelLineReader reader;
        const Background::Theme* theme = nullptr;
        forEachLine(text, [&](std::string_view raw) {
            LevelLine line = reader.read(raw);
            if (line.keyword == "BACKGROUND") theme = Background::findTheme(line.value);
        });
        EXPECT_NE(theme, nullptr) << "level " << level;
    }
}

} // namespace
