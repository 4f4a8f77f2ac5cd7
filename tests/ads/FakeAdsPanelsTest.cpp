// The simulated ads' panels on the manual clock: shown by FakeAds, counting the rewarded video down in its
// badge, closed by their buttons, and keeping touches from the UI beneath while shown.
#include "ads/FakeAdsPanels.h"

#include "diagnostics/SampleFixture.h"
#include "platform/ui/devui/SampleUI.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Notes the ad events as short names in the order they are raised, so a test can compare the whole
// sequence and catch a missing, doubled or additional one.
class FakeAdsPanelsTest : public tw::test::SampleFixture {
protected:
    void SetUp() override {
        SampleFixture::SetUp();
        ads = createAds();
        // The subscriptions are in place before the panels are built, so no event of theirs can be
        // missed. Events outside these six go unrecorded.
        for (auto [event, name] : std::vector<std::pair<tw::Event<> AdsManager::*, const char*>>{
                 {&AdsManager::onBannerImpression, "banner"},
                 {&AdsManager::onInterstitialOpen, "interstitial open"},
                 {&AdsManager::onInterstitialClose, "interstitial close"},
                 {&AdsManager::onRewardOpen, "reward open"},
                 {&AdsManager::onRewardComplete, "reward complete"},
                 {&AdsManager::onRewardInterrupt, "reward interrupt"}})
            (ads->*event).AddListener([this, name = name] { events.push_back(name); });
        fake = BuildFakeAdsPanels();
        step();
    }

    // These helpers look the object up by its path each time and use it unchecked, so renaming a
    // panel's child breaks them. Hidden objects are found as well.
    std::string seconds() { return find("FakeAds/RewardVideo/Card/Badge/Seconds")->GetComponent<tw::Text>()->text; }
    std::string caption() { return find("FakeAds/RewardVideo/Card/Caption")->GetComponent<tw::Text>()->text; }
    bool badgeShown() { return find("FakeAds/RewardVideo/Card/Badge")->activeSelf(); }

    AdsManager* ads = nullptr;
    FakeAds* fake = nullptr;
    Strings events;
};

TEST_F(FakeAdsPanelsTest, ThePanelsStartHidden) {
    for (const char* panel : {"TopBanner", "BottomBanner", "Interstitial", "RewardVideo"})
        EXPECT_FALSE(find(std::string("FakeAds/") + panel)->activeSelf()) << panel;
    // The component's references must be the very objects found by path, since the tests use both
    // ways to reach a panel.
    EXPECT_EQ(fake->TopBanner.get(), find("FakeAds/TopBanner"));
    EXPECT_EQ(fake->RewardVideo.get(), find("FakeAds/RewardVideo"));
}

TEST_F(FakeAdsPanelsTest, TheRewardedVideoCountsDownInItsBadgeThenCloses) {
    fake->ShowRewardVideo();
    EXPECT_TRUE(fake->RewardVideo->activeInHierarchy());
    EXPECT_EQ(seconds(), "5");
    EXPECT_EQ(caption(), FakeAdsCountdownText::kCounting);
    // Looked at half-way through each second.
    run(500, 20);
    Strings shown{seconds()};
    // The looks fall at 0.5, 1.5, 2.5, 3.5, 4.5 and 5.5 s. The badge shows the remaining time
    // rounded up: at 2.5 s, 5 - 2.5 = 2.5 gives "3". The sixth look is past the end and finds the
    // badge hidden.
    for (int i = 0; i < 5; ++i) {
        run(1000, 20);
        // A hidden badge counts as empty, whatever digits its text may still hold.
        shown.push_back(badgeShown() ? seconds() : "");
    }
    EXPECT_EQ(shown, (Strings{"5", "4", "3", "2", "1", ""}));
    EXPECT_FALSE(badgeShown());
    EXPECT_EQ(caption(), FakeAdsCountdownText::kEarned);
    EXPECT_TRUE(fake->isCompleteWatchRewardVideo);

    tap(find("FakeAds/RewardVideo/Close"));
    EXPECT_FALSE(fake->RewardVideo->activeSelf());
    // Closing after the countdown adds neither an interruption nor a second completion.
    EXPECT_EQ(events, (Strings{"reward open", "reward complete"}));

    // Shown again, it counts from the start.
    fake->ShowRewardVideo();
    step();
    EXPECT_TRUE(badgeShown());
    EXPECT_EQ(seconds(), "5");
    EXPECT_EQ(caption(), FakeAdsCountdownText::kCounting);
}

TEST_F(FakeAdsPanelsTest, ClosingTheVideoEarlyInterrupts) {
    fake->ShowRewardVideo();
    // Half of the five seconds are left, so closing now must count as an interruption and not as a
    // completion.
    run(2500, 20);
    EXPECT_EQ(seconds(), "3");
    tap(find("FakeAds/RewardVideo/Close"));
    EXPECT_FALSE(fake->RewardVideo->activeSelf());
    EXPECT_EQ(events, (Strings{"reward open", "reward interrupt"}));
}

TEST_F(FakeAdsPanelsTest, TheInterstitialClosesByItsButton) {
    fake->ShowInterstitial();
    step();
    EXPECT_TRUE(fake->Interstitial->activeInHierarchy());
    tap(find("FakeAds/Interstitial/Close"));
    EXPECT_FALSE(fake->Interstitial->activeSelf());
    EXPECT_EQ(events, (Strings{"interstitial open", "interstitial close"}));
}

TEST_F(FakeAdsPanelsTest, AFullScreenAdTakesEveryTouch) {
    tw::GameObject* screen = sampleui::Screen("Below");
    tw::Button* below = sampleui::MakeButton(screen, "Below", "Below", sampleui::kPrimaryButton);
    sampleui::Place(&below->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -300.f}, {400.f, 160.f});
    int clicks = 0;
    below->onClick.AddListener([&clicks] { ++clicks; });
    // The first tap proves that the button can be hit at this spot; without it, an unchanged count
    // later would prove nothing.
    tap(below);
    EXPECT_EQ(clicks, 1);
    fake->ShowInterstitial();
    step();
    tap(below);
    // Still 1: the same tap now ends at the ad and does not reach the button.
    EXPECT_EQ(clicks, 1);
}

TEST_F(FakeAdsPanelsTest, BannersShowAtTheAskedEdge) {
    fake->ShowBanner(false);
    step();
    EXPECT_TRUE(fake->BottomBanner->activeSelf());
    EXPECT_FALSE(fake->TopBanner->activeSelf());
    // Measured while the bottom banner is still showing, before it is hidden for the other one.
    glm::vec2 bottom = centre(fake->BottomBanner.get());
    fake->HideBanner();
    fake->ShowBanner(true);
    step();
    // y grows upwards here, so the top banner lies above 1700 and the bottom one below 220.
    EXPECT_GT(centre(fake->TopBanner.get()).y, 1700.f);
    EXPECT_LT(bottom.y, 220.f);
    // One event per showing; hiding the first banner adds none.
    EXPECT_EQ(events, (Strings{"banner", "banner"}));
}

} // namespace
