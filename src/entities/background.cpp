// The background.
#include "background.h"

#include "gfx/blits.h"
#include "platform/names.h"
#include "world/presentation.h"
#include "world/scene.h"

#include <iterator>

namespace Background {

// The first frame after a pause jumps by the time the pause took.
Scroll scroll;

namespace {

// In the order a run meets them.
constexpr Theme themeTable[] = {
    {"sky", Pic::skyBackground},         {"caves", Pic::cavesBackground},
    {"canyon", Pic::canyonBackground},   {"dusk", Pic::duskBackground},
    {"furnace", Pic::furnaceBackground}, {"deep", Pic::deepBackground},
    {"night", Pic::nightBackground},     {"base", Pic::baseBackground},
};

} // namespace

std::span<const Theme> themes() {
    return themeTable;
}

const Theme* findTheme(std::string_view name) {
    for (const Theme& t : themeTable)
        if (sameName(t.name, name)) return &t;
    return nullptr;
}

void reset() {
    // A lastTime of 0 also makes the next draw start its timing afresh.
    scroll = {};
}

void choose(std::string_view name) {
    // The number kept is the table index plus one, so that 0 can mean no choice: the first theme
    // is 1 and the eighth is 8. chosenTheme takes the one off again.
    if (const Theme* t = findTheme(name)) world.game.background = 1 + int(t - themeTable);
}

namespace {

// The level's theme; nullptr when it chose none.
const Theme* chosenTheme() {
    int theme = world.game.background;
    return theme >= 1 && theme <= int(std::size(themeTable)) ? &themeTable[theme - 1] : nullptr;
}

} // namespace

const Sprite& levelPicture() {
    const Theme* theme = chosenTheme();
    if (!theme) return picture(Pic::background);
    const Sprite& own = picture(theme->picture);
    return own.empty() ? picture(Pic::background) : own;
}

void decodeLevelPicture() {
    if (const Theme* theme = chosenTheme()) Pictures::decodeWhenShown(theme->picture);
}

void draw() {
    double now = Platform::clockSeconds();
    // Without this the first draw would scroll by the clock's whole reading instead of by about
    // nothing.
    if (scroll.lastTime == 0.0) scroll.lastTime = Platform::clockSeconds();
    const Sprite& tile = Presentation::on ? levelPicture() : picture(Pic::background);
    int w = tile.width;
    // The step depends on elapsed time, not on frames: at vx 2, a draw 0.02 seconds after the last
    // moves the picture 0.16 pixels left.
    scroll.x -= (now - scroll.lastTime) * world.player.vx * 4.0;
    if (scroll.x < 0) scroll.x += w;
    Image& screen = Platform::screen();
    drawBlended(screen, tile, static_cast<float>(scroll.x), 0, 150);
    // The second copy fills the space left of the first. With a picture 800 wide and x at 200, the
    // copies start at 200 and -600.
    drawBlended(screen, tile, static_cast<float>(scroll.x - w), 0, 150);
    scroll.lastTime = now;
}

} // namespace Background
