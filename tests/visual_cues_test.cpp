// Visual cues: a badge by the ship for each effect heard in the last second,
// each in its own place, whether the sound plays or not; nothing while off.
#include "audio/sound.h"
#include "flow/settings.h"
#include "flow/visual_cues.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "world/world.h"

#include <vector>

namespace {

constexpr uint32_t grey = 0xFF808080;

class CuesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Pictures::sprites[Pic::player] = solid(48, 24);
        world.player.y = 200;
        world.game.frameCount = 100;
        Settings::Values v = Settings::values();
        v.visualCues = true;
        Settings::change(v);
    }
    // Which of the four places over the ship (x from 133, 14 apart) show a badge.
    static std::vector<bool> badges() {
        Platform::screen() = solid(800, 480, grey);
        VisualCues::draw();
        std::vector<bool> shown;
        for (int k = 0; k < 4; k++) {
            int changed = 0;
            for (int y = 186; y < 198; y++)
                for (int x = 133 + 14 * k; x < 145 + 14 * k; x++)
                    changed += getPixel(Platform::screen(), x, y) != grey;
            shown.push_back(changed > 0);
        }
        return shown;
    }
};

TEST_F(CuesTest, EachEffectHeardShowsItsBadgeForASecond) {
    Sound::playEffect(Sound::fire, 200);
    EXPECT_EQ(badges(), (std::vector<bool>{false, false, true, false}));
    world.game.frameCount += 10;
    Sound::playEffect(Sound::hit, 200);
    Sound::playEffect(Sound::bonus, 200);
    EXPECT_EQ(badges(), (std::vector<bool>{true, false, true, true}));
    world.game.frameCount += 30; // the fire's second is over
    EXPECT_EQ(badges(), (std::vector<bool>{true, false, false, true}));
    world.game.frameCount += 10;
    EXPECT_EQ(badges(), (std::vector<bool>{false, false, false, false}));
}

// Only an effect that is heard: one far off the screen has no cue either.
TEST_F(CuesTest, AnEffectNotHeardHasNone) {
    Sound::playEffect(Sound::explode, 5000);
    EXPECT_EQ(badges(), (std::vector<bool>{false, false, false, false}));
    Sound::playEffect(Sound::explode, 700);
    EXPECT_EQ(badges(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(CuesTest, OffShowsNothing) {
    Sound::playEffect(Sound::hit, 200);
    Settings::Values v = Settings::values();
    v.visualCues = false;
    Settings::change(v);
    EXPECT_EQ(badges(), (std::vector<bool>{false, false, false, false}));
}

// At the top of the screen the badges go under the ship instead.
TEST_F(CuesTest, UnderTheShipAtTheTop) {
    world.player.y = 4;
    Sound::playEffect(Sound::hit, 200);
    Platform::screen() = solid(800, 480, grey);
    VisualCues::draw();
    EXPECT_NE(getPixel(Platform::screen(), 133, 30), grey);
    for (int y = 0; y < 4; y++) EXPECT_EQ(getPixel(Platform::screen(), 133, y), grey);
}

} // namespace
