// The ship.
#include "player.h"

#include "audio/sound.h"
#include "bombs.h"
#include "bursts.h"
#include "gfx/blits.h"
#include "missiles.h"
#include "world/scene.h"

namespace Player {

namespace {

// Updates after a counted hit in which further hits are dropped; the 101st can count one again.
constexpr int graceTime = 100;

Ship& ship() {
    return world.player;
}

const Sprite& shipPicture() {
    return picture(Pic::player);
}

// The ship where it is now, for the tests of a loop.
ContactsWith shipContacts() {
    return {shipPicture(), ship().x, ship().y};
}

void recordTrail() {
    if (world.game.frameCount % 4 != 0) return;
    // Copies from the oldest end, so each height is moved on before it is overwritten. Entry 0 is
    // the newest.
    for (int k = 9; k >= 1; k--) ship().trail[k] = ship().trail[k - 1];
    ship().trail[0] = ship().y;
}

void steer() {
    Ship& s = ship();
    // The speed settles where loss and push balance: at 2 normally, since 2 x 0.7 + 0.6 = 2, and
    // at 4 with right held. It approaches these gradually.
    s.vx = s.vx * 0.7 + 0.6 * (held(HeldKey::right) ? 2 : 1);
    // Thrust replaces gravity rather than adding to it.
    if (s.fuel > 0 && held(HeldKey::up)) {
        if (!assisted(Assist::fuel)) s.fuel--;
        s.vy -= 0.2;
    } else {
        s.vy += 0.2;
    }
    // Contacts are taken before this frame's move. Each beamup touched lifts by 0.2, so one just
    // cancels gravity and two overlapping ones raise the ship.
    const ContactsWith here = shipContacts();
    for (const Beamup& b : world.beamups)
        if (here.touches(picture(Pic::beamup), b.x, b.y)) s.vy -= 0.2;
}

bool outsidePlayfield() {
    return ship().y < 0 || ship().y + shipPicture().height > 480;
}

// Must run before keepInPlayfield, which moves the ship back inside and would hide that it had
// left. One contact is enough, as the flag holds a single hit.
void testHarm() {
    if (outsidePlayfield()) {
        ship().hitFlag = yes;
        return;
    }
    const ContactsWith here = shipContacts();
    for (const Obstacle& o : world.obstacles) {
        if (here.touches(obstaclePicture(o.picture), o.x, o.y)) {
            ship().hitFlag = yes;
            return;
        }
    }
}

// A hit in the grace time is lost, not deferred.
void countHit() {
    // The flag may also have been set by missiles or explosions; however many struck, one update
    // costs at most one health. With the shield assist the burst and the new grace time still
    // happen, only the health stays.
    Ship& s = ship();
    if (world.graceFrames < graceTime) {
        world.graceFrames++;
    } else if (s.hitFlag) {
        const Sprite& sprite = shipPicture();
        Bursts::spawn(nearest(s.x + sprite.width), nearest(s.y + half(sprite.height)));
        if (!assisted(Assist::shield)) s.health--;
        if (s.health <= 0) world.game.gameOver = yes;
        world.graceFrames = 0;
    }
    s.hitFlag = no;
}

void keepInPlayfield() {
    Ship& s = ship();
    int height = shipPicture().height;
    if (s.y < 0) {
        s.y = 0;
        s.vy = 0.1;
    }
    if (s.y + height > 480) {
        s.y = 480 - height;
        // The push is weaker than gravity: without lift, the next steer turns -0.1 into 0.1 and
        // the ship crosses the bottom edge again.
        s.vy = -0.1;
    }
}

void touchBombs() {
    const ContactsWith here = shipContacts();
    for (Bomb& b : world.bombs)
        if (here.touches(picture(Pic::bomb), b.x, b.y)) Bombs::trigger(b);
}

void collect(const Bonus& bonus) {
    Ship& s = ship();
    switch (bonus.type) {
    case Bonus::energy:
        // Gains stop at the limit of the integer instead of wrapping to a negative count.
        s.fuel = saturatingAdd(s.fuel, 600);
        break;
    case Bonus::gem:
        s.gems = saturatingAdd(s.gems, 1);
        break;
    case Bonus::healthPack:
        s.health = saturatingAdd(s.health, 1);
        break;
    case Bonus::missilePack:
        s.missiles = saturatingAdd(s.missiles, 100);
        break;
    }
}

void collectBonuses() {
    const ContactsWith here = shipContacts();
    for (Bonus& b : world.bonuses) {
        if (!here.touches(bonusPicture(b.type), b.x, b.y)) continue;
        collect(b);
        b.dead = yes;
        Sound::playEffect(Sound::bonus, nearest(ship().x));
    }
}

// However many flames the ship touches, it loses 20 fuel a frame.
void burnFuel() {
    if (ship().fuel <= 0 || assisted(Assist::fuel)) return;
    const ContactsWith here = shipContacts();
    for (const Flame& f : world.flames) {
        if (here.touches(picture(Pic::flame), f.x, f.y)) {
            // Fuel can go below zero here, for example from 5 to -15; steer and drawBar therefore
            // test for a positive value, not for zero.
            ship().fuel -= 20;
            return;
        }
    }
}

void reachPortals() {
    const ContactsWith here = shipContacts();
    for (const Portal& p : world.portals) {
        if (here.touches(picture(Pic::portal), p.x, p.y)) {
            world.game.levelComplete = yes;
            return;
        }
    }
}

void fire() {
    Ship& s = ship();
    int frame = world.game.frameCount;
    if (!held(HeldKey::space) || frame % 4 != 0 || s.missiles <= 0) return;
    s.missiles--;
    const Sprite& sprite = shipPicture();
    // The shot starts beyond the ship's right edge, because missiles can hit the ship as well. Its
    // speed follows the ship's: 16 at a ship speed of 2.
    Missiles::spawn(nearest(s.x + sprite.width + 2 * s.vx), nearest(s.y + half(sprite.height)),
                    8 * s.vx);
    // Shots come on multiples of 4 frames, so under steady fire every fourth one is heard: after
    // frame 100, those at 104, 108 and 112 are silent and 116 sounds.
    if (frame - world.sound.lastFireSoundFrame > 12) {
        world.sound.lastFireSoundFrame = frame;
        Sound::playEffect(Sound::fire, nearest(s.x));
    }
}

// Only a positive value shows; a bar never shows more than its 480 pixels.
void drawBar(Pic::Id bar, int x, int top, int value) {
    if (value > 0)
        drawKeyed(Platform::screen(), picture(bar), static_cast<float>(x), static_cast<float>(top));
}

// A bar is shortened by sliding its picture up past the screen's top: a length of 83 gives -397,
// leaving the lowest 83 pixels in view.
int barTop(int pixels) {
    return pixels < 480 ? pixels - 480 : 0;
}

} // namespace

// Length and value are kept apart: length places the bar, value decides whether it is drawn. A
// full start gives 5000 fuel as 83 pixels and 8 health as 80.
std::array<StatusBar, 4> statusBars() {
    const Ship& s = ship();
    return {{{Pic::fuelBar, 8, nearest(s.fuel / 60.0), s.fuel},
             {Pic::healthBar, 20, saturatingMultiply(s.health, 10), s.health},
             {Pic::missileBar, 32, nearest(s.missiles / 10.0), s.missiles},
             {Pic::gemBar, 44, saturatingMultiply(s.gems, 10), s.gems}}};
}

// The fresh Ship returns everything not set below to its default. The grace count belongs to the
// world and is left as it is.
void reset() {
    world.player = Ship{};
    world.player.fuel = 5000;
    world.player.missiles = 150;
    world.player.health = 8;
}

// The order matters: the trail takes the height before the move, harm is judged at the new place
// before the ship is put back inside, and the later contact tests use the corrected place.
void update() {
    recordTrail();
    steer();
    ship().x += ship().vx;
    ship().y += ship().vy;
    testHarm();
    countHit();
    keepInPlayfield();
    touchBombs();
    collectBonuses();
    burnFuel();
    reachPortals();
    fire();
}

void draw() {
    const Ship& s = ship();
    Image& screen = Platform::screen();
    const Sprite& sprite = shipPicture();
    // Ghosts go first so that the ship covers them. At speed 2 the nearest lies 4 pixels behind
    // with opacity 92, the last 40 pixels behind with opacity 20.
    for (int i = 1; i <= 10; i++)
        drawBlended(screen, sprite, static_cast<float>(s.x - world.game.cameraX - 2 * i * s.vx),
                    static_cast<float>(s.trail[i - 1]), 100 - 8 * i);
    for (const StatusBar& bar : statusBars())
        drawBar(bar.picture, bar.x, barTop(bar.length), bar.value);
    drawKeyed(screen, sprite, screenX(s.x), static_cast<float>(s.y));
}

} // namespace Player
