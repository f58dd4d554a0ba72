// Bosses.
#include "bosses.h"

#include "audio/sound.h"
#include "bonuses.h"
#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "missiles.h"
#include "world/scene.h"

namespace Bosses {

// The C library's cosine and sine at the angles the stepping reaches, as this
// game has always had them, written out so that every build lays the gems alike.
// clang-format off
const Offset spiral[burstGems] = {
    {0x0p+0, 0x0p+0}, {0x1.738395bb4e342p+1, 0x1.33c5b3fdcc4d7p+0}, {0x1.1c5831add62e4p+2, 0x1.1c5831add62e3p+2},
    {0x1.cda88dfcb2748p+1, 0x1.16a2b04c7aa71p+3}, {0x1.008209d62937cp-48, 0x1.921fb54442d17p+3}, {-0x1.80b720fd3f609p+2, 0x1.d0647b2a21c14p+3},
    {-0x1.aa844a84c145p+3, 0x1.aa844a84c1459p+3}, {-0x1.45132303e46d8p+4, 0x1.0d4cfd7e12c43p+3}, {-0x1.921fb54442d17p+4, 0x1.008209d62937cp-46},
    {-0x1.a1f40872b7facp+4, -0x1.5a3e6a7d85d6ap+3}, {-0x1.636e3e194bbap+4, -0x1.636e3e194bb99p+4}, {-0x1.a72fd77cf8eb4p+3, -0x1.fed4ede18b879p+4},
    {-0x1.6bf83d0dbae5fp-45, -0x1.2d97c7f3321d1p+5}, {0x1.f421447c6bfbcp+3, -0x1.2ddae9a82f8a8p+5}, {0x1.f19a56f036cfbp+4, -0x1.f19a56f036d1dp+4},
    {0x1.5c4b5c5f99507p+5, -0x1.208958bdef8a7p+4}, {0x1.921fb54442d15p+5, -0x1.4950df8d36048p-43}, {0x1.8abbcf170317ep+5, 0x1.47020f3da90f5p+4},
    {0x1.3fe337e390f53p+5, 0x1.3fe337e390f28p+5}, {0x1.6d7ac5bd62ap+4, 0x1.b92c41ce6cdcep+5}, {0x1.4fd1600da7406p-42, 0x1.f6a7a29553859p+5},
    {-0x1.93f37c3d1c1fep+4, 0x1.e79cb485d6a56p+5}, {-0x1.86f9444f067d5p+5, 0x1.86f9444f06817p+5}, {-0x1.0b06939ea034ep+6, 0x1.ba6c32bcd5b45p+4},
    {-0x1.2d97c7f3321dp+6, 0x1.4cc8028076818p-42}, {-0x1.223eccfa55192p+6, -0x1.e0e4e93c8f349p+4}, {-0x1.ce0f50ba7c0c9p+5, -0x1.ce0f50ba7c097p+5},
    {-0x1.03aecfde24633p+5, -0x1.3977065609fbap+6}, {-0x1.b4c296e3666c5p-43, -0x1.5fdbbe9bba774p+6}, {0x1.16eb2b1e0124ep+5, -0x1.50af3fb1bedf8p+6},
    {0x1.0a92ae92f8cafp+6, -0x1.0a92ae92f8cbcp+6}, {0x1.67e7790d73c27p+6, -0x1.2a27865dddebdp+5}, {0x1.921fb54442d18p+6, -0x1.bb9179a03e784p-45},
    {0x1.7f1fb26928a5dp+6, 0x1.3d63e19dbaaffp+5}, {0x1.2e1db4c8b391p+6, 0x1.2e1db4c8b3915p+6}, {0x1.50a03cdd97742p+5, 0x1.9657ebc4dd895p+6},
    {-0x1.380aa4711767bp-43, 0x1.c463abeccb2bcp+6}, {-0x1.63dc981d743b4p+5, 0x1.ad902520926c1p+6}, {-0x1.51a8bafe6e57cp+6, 0x1.51a8bafe6e563p+6},
    {-0x1.c4c85e7c47504p+6, 0x1.7718f35d50fc1p+5}, {-0x1.f6a7a2955386p+6, -0x1.a00538d407528p-42}, {-0x1.dc0097d7fc32ap+6, -0x1.8a554e9d2dc51p+5},
    {-0x1.7533c134291cap+6, -0x1.7533c134291cdp+6}, {-0x1.9d91a9dd0a896p+5, -0x1.f338d133b115ep+6}, {-0x1.7d49addd4cb36p-42, -0x1.1475cc9eedfp+7},
    {0x1.b0ce051ce748ap+5, -0x1.05388547b2fd2p+7}, {0x1.98bec769e3e01p+6, -0x1.98bec769e3e4bp+6}, {0x1.10d4a1f58d6d7p+7, -0x1.c40a605cc4198p+5},
    {0x1.2d97c7f3321dp+7, -0x1.4cc8028076818p-40}, {0x1.1c70bea367e1p+7, 0x1.d746bb9ca0cbp+5}, {0x1.bc49cd9f9ead3p+6, 0x1.bc49cd9f9ea2dp+6},
    {0x1.ea8316dc7daacp+5, 0x1.280cdb51424fdp+7}, {0x1.302fbb7334149p-39, 0x1.46b9c347764ap+7}, {-0x1.fdbf721c5a4c5p+5, 0x1.33a8f7ff1cc51p+7},
    {-0x1.dfd4d3d559654p+6, 0x1.dfd4d3d559761p+6}, {-0x1.3f4514acf7322p+7, 0x1.087de6ae1b9e8p+6}, {-0x1.5fdbbe9bba77p+7, 0x1.cd0c64549411fp-39},
    {-0x1.4ae1315ad1a93p+7, -0x1.121c144e09e64p+6}, {-0x1.01afed058a1fbp+7, -0x1.01afed058a13ap+7}, {-0x1.1bba41edf8684p+6, -0x1.567d4e08ac144p+7},
    {-0x1.3e7cfdf22d9c7p-38, -0x1.78fdb9effea4p+7}, {0x1.25586f8de6a5dp+6, -0x1.62196ab6868d8p+7}, {0x1.1375702067746p+7, -0x1.1375702067849p+7},
    {0x1.6db5876460f64p+7, -0x1.2ef69d2dd5328p+6}, {0x1.921fb54442d1p+7, -0x1.9ffc411144c4cp-38},
};
// clang-format on

namespace {

// Until its left edge reaches the screen a boss waits, unseen.
bool waiting(const Boss& b) {
    return b.x - world.game.cameraX > 799.0;
}

void move(Boss& b) {
    const Sprite& boss = picture(Pic::boss);
    // Once its right edge is less than 720 pixels from the camera, the boss is carried along at
    // the ship's speed instead of sliding off to the left. A boss 100 wide therefore parks with
    // its left edge near 620.
    if (b.x + boss.width - world.game.cameraX < 720.0) b.x += world.player.vx;
    // The speed grows by 0.1 a frame before it is applied, so the boss falls faster and faster:
    // ten frames from rest give a speed of 1.0 and a drop of 5.5 pixels, if no edge is met.
    b.vy += 0.1;
    b.y += b.vy;
    bounceOffEdges(b.y, b.vy, boss.height);
}

void fire(const Boss& b) {
    // The count is the game's, not the boss's own, so all bosses that have come in fire on the
    // same frames.
    if (world.game.frameCount % 8 != 0) return;
    Missiles::spawn(nearest(b.x - 16.0), nearest(b.y + half(picture(Pic::boss).height)), -8.0);
}

// 65 gems on a spiral four turns long, 8 pixels out per radian.
void burst(Boss& b) {
    const Sprite& boss = picture(Pic::boss);
    int cx = nearest(b.x + half(boss.width));
    int cy = nearest(b.y + half(boss.height));
    // The centre is rounded before the offsets are added, so the gems keep nearly the same pattern
    // wherever the boss ends. The first falls on the centre and the last, at 8π, about 201 pixels
    // to its right. Bonuses::spawn drops gems once its list is full, so fewer may appear.
    for (const Offset& o : spiral) Bonuses::spawn(nearest(cx + o.x), nearest(cy + o.y), "GEM");
    b.dead = yes;
    Sound::playEffect(Sound::explode, nearest(b.x + half(boss.width)));
}

} // namespace

void spawn(int x, int y, int health) {
    // When the list has no room, the boss is silently left out.
    if (Boss* b = world.bosses.spawn()) *b = {health, 0.0, double(x), double(y), no};
}

void update() {
    for (int i = 0, n = world.bosses.count; i < n; i++) {
        Boss& b = world.bosses[i];
        // A waiting boss neither moves nor fires, and its health is not looked at: one already at
        // 0 bursts only in the first update after it stops waiting.
        if (waiting(b)) continue;
        move(b);
        fire(b);
        // The check comes after moving and firing, so a beaten boss may still shoot in its last
        // frame, and its gems start from where it has just moved.
        if (b.health <= 0) burst(b);
    }
    // Bosses are removed after the loop, as taking one out during it would upset the indices and
    // the count n.
    world.bosses.removeFlagged(&Boss::dead);
}

void draw() {
    int total = 0;
    for (const Boss& b : world.bosses) {
        drawKeyed(Platform::screen(), picture(Pic::boss), screenX(b.x), static_cast<float>(b.y));
        // Bosses further right are not counted yet, so the bar grows as each arrives. The sum
        // stops at the integer limit, because overflow of a signed int is undefined.
        if (b.x - world.game.cameraX < 800) total = saturatingAdd(total, b.health);
    }
    // The bar hangs from the top edge, half a pixel for each hit point: a total of 300 reaches
    // down to y 150. With nothing left to show, no bar is drawn.
    if (total > 0)
        fillBox(Platform::screen(), 780, 0, 789, static_cast<float>(total / 2.0), opaqueBlack);
}

} // namespace Bosses
