// The sound, mixer and sprite services of the screens.
#include "ScreenFixture.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "ui/ScreenServices.h"

namespace tw {
namespace {

// Checks that a sound is heard or silenced by the volumes set on the mixer, and that an image
// holds its own sprite copy. The sound test plays a click under one mixer setting after another
// and compares the clicks playing before and after. The sprite test sets one image several times
// and looks at what it holds each time. Both end on a name that cannot be found and expect it in
// the log.
class ScreenServicesTest : public test::ScreenFixture {};

TEST_F(ScreenServicesTest, AClickIsHeardOnlyWithTheMainAndTheSoundChannelsOpen) {
    struct Case {
        const char* what;
        std::function<void()> set;
        bool heard;
    };
    auto mainVol = [](float db) { AudioMixer::Find("mainMixer")->SetFloat("mainVol", db); };
    const std::vector<Case> cases = {
        {"all open", [] {}, true},
        {"music closed", [] { ScreenServices::closeMusicVol(); }, true},
        {"sound closed", [] { ScreenServices::closeSoundVol(); }, false},
        {"main closed", [&] { mainVol(kMinDecibels); }, false},
        {"main nearly closed", [&] { mainVol(kMinDecibels + 0.5f); }, false},
    };
    for (const Case& c : cases) {
        // Every case starts with all three volumes open, since the one a case closes would
        // otherwise stay closed for the next.
        ScreenServices::openMusicVol();
        ScreenServices::openSoundVol();
        mainVol(0);
        c.set();
        // No frame is stepped between cases, so clicks from earlier ones may still be playing;
        // only the difference counts.
        const int before = clicksPlaying();
        ScreenServices::playSound("button", 1);
        EXPECT_EQ(clicksPlaying() - before, c.heard ? 1 : 0) << c.what;
    }
    mainVol(0);
    ScreenServices::playSound("whistle", 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no sound \"whistle\" to play"));
}

TEST_F(ScreenServicesTest, AnImageGetsItsOwnCopyOfTheSpriteOrNothing) {
    auto* image = GameObject::Create("card")->AddComponent<Image>();
    ScreenServices::SetSpriteToImage(*image, "atlas_main_compress", "card_1");
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name(), "card_1(Clone)");
    // Holding the old copy here keeps its count readable after the swap: 1 means this pointer is
    // its last owner.
    auto first = image->sprite;
    ScreenServices::SetSpriteToImage(*image, "atlas_main_compress", "card_2");
    EXPECT_EQ(image->sprite->name(), "card_2(Clone)");
    EXPECT_EQ(first.use_count(), 1) << "the image let go of its previous copy";

    ScreenServices::SetSpriteToImage(*image, "atlas_main_compress", "no_such_card");
    EXPECT_FALSE(image->sprite);
    ScreenServices::SetSpriteToImage(*image, "atlas_elsewhere", "card_1");
    EXPECT_FALSE(image->sprite);
    EXPECT_TRUE(log.contains(LogLevel::Error, "atlas_elsewhere - Atlas is not ready ."));
}

} // namespace
} // namespace tw
