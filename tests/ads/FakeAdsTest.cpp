/*
 * Drives the FakeAds component through its banners, interstitial and rewarded video on stepped
 * game time, and checks panels, flags, countdown texts and raised events. The fixture sends eight
 * AdsManager events into one list of names, so a test compares what happened and in which order.
 * The countdown label is replaced by one that keeps its whole history with times. A test calls a
 * show method, advances frames with run or step, calls the close method, and then reads these
 * records.
 */
#include "ads/FakeAds.h"

#include "ads/AdsFixture.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The countdown label: each text with the game time it was set at, in whole milliseconds.
class CountText : public FakeAdsText {
public:
    std::vector<std::pair<std::string, long>> shown;
    // Appends instead of replacing, so a test sees each text that was set and not just the last.
    // Rounding to whole milliseconds lets times be compared as integers.
    void SetText(const std::string& text) override { shown.emplace_back(text, std::lround(tw::Time::time() * 1000)); }
};

class FakeAdsTest : public tw::test::AdsFixture {
protected:
    // The listeners are attached before the component exists, so no event it raises can be missed.
    // The panels and the label are in place before the closing step, so the component's first
    // frame already finds them set.
    void SetUp() override {
        AdsFixture::SetUp();
        ads = createAds();
        // Pointers to members let one loop attach all the listeners. Each listener copies the name
        // with an init-capture, because a lambda in C++17 cannot capture a structured binding
        // directly.
        for (auto [event, name] : std::vector<std::pair<tw::Event<> AdsManager::*, const char*>>{
                 {&AdsManager::onBannerImpression, "banner"},
                 {&AdsManager::onInterstitialOpen, "interstitial open"},
                 {&AdsManager::onInterstitialClose, "interstitial close"},
                 {&AdsManager::onInterstitialLoaded, "interstitial loaded"},
                 {&AdsManager::onRewardOpen, "reward open"},
                 {&AdsManager::onRewardComplete, "reward complete"},
                 {&AdsManager::onRewardInterrupt, "reward interrupt"},
                 {&AdsManager::onRewardLoaded, "reward loaded"}})
            (ads->*event).AddListener([this, name = name] { events.push_back(name); });

        tw::GameObject* root = tw::GameObject::Create("FakeAds");
        // Panels start inactive, so a panel found active in a test was opened by the call under
        // test.
        auto panel = [root](const char* name) {
            tw::GameObject* o = tw::GameObject::Create(name, root);
            o->SetActive(false);
            return o;
        };
        fake = root->AddComponent<FakeAds>();
        fake->TopBanner = panel("TopBanner");
        fake->BottomBanner = panel("BottomBanner");
        fake->Interstitial = panel("Interstitial");
        fake->RewardVideo = panel("RewardVideo");
        // The fixture keeps its own reference to the label, which lets tests read the history
        // while the component writes to it.
        text = std::make_shared<CountText>();
        fake->rewardVideoCountTimeText = text;
        step();
    }

    // The events without the "loaded" ones, whose delay is random.
    Strings shownAndClosed() const {
        Strings out;
        for (auto& e : events)
            if (e.find("loaded") == std::string::npos) out.push_back(e);
        return out;
    }

    AdsManager* ads = nullptr;
    FakeAds* fake = nullptr;
    std::shared_ptr<CountText> text;
    // Names in the order the events were raised, shared by all listeners. Tests compare the whole
    // list, so an extra or repeated event fails them too.
    Strings events;
};

TEST_F(FakeAdsTest, TheRewardedVideoCountsDownItsLengthThenClears) {
    const long start = std::lround(tw::Time::time() * 1000);
    fake->ShowRewardVideo();
    EXPECT_TRUE(fake->RewardVideo->activeSelf());
    EXPECT_EQ(events, Strings{"reward open"});
    // After 4900 ms the fifth second is still running. The five waits end at 5000 ms at the
    // earliest and about 50 ms later at most with 10 ms frames, so 1100 ms more is ample.
    run(4900, 10);
    EXPECT_FALSE(fake->isCompleteWatchRewardVideo);
    run(1100, 10);
    Strings texts;
    for (auto& [t, at] : text->shown) texts.push_back(t);
    EXPECT_EQ(texts, (Strings{"5", "4", "3", "2", "1", ""}));
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(text->shown.size(), 6u);
    // The first text is set inside ShowRewardVideo itself, before another frame passes, so its
    // time equals the start exactly.
    EXPECT_EQ(text->shown[0].second, start);
    // One second a step; each wait ends in the first 10 ms frame at or after its second.
    for (size_t i = 1; i < text->shown.size(); ++i) {
        long interval = text->shown[i].second - text->shown[i - 1].second;
        EXPECT_GE(interval, 1000) << "step " << i;
        // The limit is 1000 ms, plus one 10 ms frame of overshoot, plus 1 ms because both times
        // were rounded.
        EXPECT_LE(interval, 1011) << "step " << i;
    }
    EXPECT_TRUE(fake->isCompleteWatchRewardVideo);

    fake->OnClickCloseRewardVideo();
    EXPECT_FALSE(fake->RewardVideo->activeSelf());
    EXPECT_FALSE(fake->isStop);
    EXPECT_EQ(events, (Strings{"reward open", "reward complete"}));
    // The load delay is random but at most nine seconds, so ten seconds cover it. The exact list
    // then also shows that a single load followed.
    run(10000, 50);
    EXPECT_EQ(events, (Strings{"reward open", "reward complete", "reward loaded"}));
}

// Half way through, closing must raise the interrupt and set isStop. After a complete viewing the
// same call raises the completion and leaves isStop false.
TEST_F(FakeAdsTest, ClosingTheVideoBeforeItsEndInterrupts) {
    fake->ShowRewardVideo();
    run(2500, 10);
    EXPECT_FALSE(fake->isCompleteWatchRewardVideo);
    fake->OnClickCloseRewardVideo();
    EXPECT_TRUE(fake->isStop);
    EXPECT_EQ(events, (Strings{"reward open", "reward interrupt"}));
}

TEST_F(FakeAdsTest, AReopenedVideoMustBeWatchedInFullAgain) {
    // Closed early, reopened at once, closed after 4 s of its 5: no reward for either.
    fake->ShowRewardVideo();
    run(2500, 10);
    fake->OnClickCloseRewardVideo();
    run(100, 10);
    fake->ShowRewardVideo();
    // By now 2500 + 100 + 4000 = 6600 ms have passed since the first opening. A first countdown
    // left running would have reached its end after 5000 ms and set the flag during the second
    // viewing.
    run(4000, 10);
    EXPECT_FALSE(fake->isCompleteWatchRewardVideo);
    fake->OnClickCloseRewardVideo();
    EXPECT_EQ(shownAndClosed(), (Strings{"reward open", "reward interrupt", "reward open", "reward interrupt"}));

    // The stopped countdowns never finish behind the closed panel.
    run(6000, 10);
    EXPECT_FALSE(fake->isCompleteWatchRewardVideo);
    // The clearing text is set only at the end of a countdown, so finding it last would mean that
    // a stopped one ran on.
    EXPECT_NE(text->shown.back().first, "");

    // Watched to the end this time: the countdown starts again from the full length.
    text->shown.clear();
    fake->ShowRewardVideo();
    // Leaves 100 ms of slack for five waits that may each overshoot by a frame of 10 ms.
    run(5100, 10);
    ASSERT_FALSE(text->shown.empty());
    EXPECT_EQ(text->shown.front().first, "5");
    EXPECT_EQ(text->shown.back().first, "");
    fake->OnClickCloseRewardVideo();
    EXPECT_EQ(shownAndClosed().back(), "reward complete");
}

// The reward must be tied to the viewing and not to the close call. The second close comes at once
// and the third after the next load has had time to arrive; neither may pay again, and the
// completion flag must be down at the end.
TEST_F(FakeAdsTest, ACompletedVideoPaysOnceHoweverOftenItIsClosed) {
    fake->ShowRewardVideo();
    run(5100, 10);
    fake->OnClickCloseRewardVideo();
    fake->OnClickCloseRewardVideo();
    run(10000, 50);
    fake->OnClickCloseRewardVideo();
    int completes = 0;
    for (auto& e : events) completes += e == "reward complete";
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(fake->isCompleteWatchRewardVideo);
}

TEST_F(FakeAdsTest, TheCountdownFollowsGameTime) {
    fake->ShowRewardVideo();
    // With the scale at 0 frames still run but game time stands still, so 3000 ms of frames leave
    // just the first text. Back at 1, the countdown continues and finishes within 5100 ms.
    tw::Time::setTimeScale(0.f);
    run(3000, 10);
    EXPECT_EQ(text->shown.size(), 1u);
    tw::Time::setTimeScale(1.f);
    run(5100, 10);
    EXPECT_EQ(text->shown.back().first, "");
}

// With a length of -1 no text is set, not even the clearing one, and the flag stays down, so the
// viewing cannot count as completed.
TEST_F(FakeAdsTest, ANegativeLengthEndsWithoutClearingOrCompleting) {
    fake->rewardVideoTimeLength = -1;
    fake->ShowRewardVideo();
    run(1000, 10);
    EXPECT_TRUE(text->shown.empty());
    EXPECT_FALSE(fake->isCompleteWatchRewardVideo);
}

TEST_F(FakeAdsTest, BannersAndInterstitials) {
    fake->ShowBanner(true);
    EXPECT_TRUE(fake->TopBanner->activeSelf());
    EXPECT_FALSE(fake->BottomBanner->activeSelf());
    fake->HideBanner();
    EXPECT_FALSE(fake->TopBanner->activeSelf());
    fake->ShowBanner(false);
    EXPECT_TRUE(fake->BottomBanner->activeSelf());
    fake->HideBanner();
    EXPECT_FALSE(fake->BottomBanner->activeSelf());
    // Both banners are shown without hiding in between; a single HideBanner must close the two of
    // them.
    fake->ShowBanner(true);
    fake->ShowBanner(false);
    fake->HideBanner();
    EXPECT_FALSE(fake->TopBanner->activeSelf());
    EXPECT_FALSE(fake->BottomBanner->activeSelf());

    fake->ShowInterstitial();
    EXPECT_TRUE(fake->Interstitial->activeSelf());
    fake->OnCloseInterstitial();
    EXPECT_FALSE(fake->Interstitial->activeSelf());
    // Four ShowBanner calls give four impressions, whichever banner they open, and hiding adds no
    // event.
    EXPECT_EQ(events, (Strings{"banner", "banner", "banner", "banner", "interstitial open", "interstitial close"}));
    run(10000, 50);
    EXPECT_EQ(events.back(), "interstitial loaded");
}

// The delay is random, so twenty rounds are sampled. A round gives up after 11 seconds, so a load
// that never comes fails the assertion instead of looping for ever.
TEST_F(FakeAdsTest, TheNextLoadComesAfterAWholeNumberOfSecondsUpToNine) {
    std::vector<long> delays;
    for (int i = 0; i < 20; ++i) {
        // Emptied so that the last entry belongs to this round. Showing and closing add entries at
        // once, so back() below has something to read.
        events.clear();
        const double start = tw::Time::time();
        fake->ShowInterstitial();
        fake->OnCloseInterstitial();
        while (events.back() != "interstitial loaded" && tw::Time::time() - start < 11) step(10);
        ASSERT_EQ(events.back(), "interstitial loaded");
        // A load is noticed at the end of a 10 ms frame; rounding removes that excess, so 3.01 s
        // counts as 3.
        delays.push_back(std::lround(tw::Time::time() - start));
    }
    for (long d : delays) {
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 9);
    }
}

// The panel is activated before the ad component is needed, so it stays open although the call
// throws.
TEST_F(FakeAdsTest, WithoutTheAdComponentThePanelsChangeAndThenItFails) {
    // Destroyed at once, since no frame passes before the next call. The ads pointer is not used
    // after this.
    tw::DestroyImmediate(&ads->gameObject());
    EXPECT_THROW(fake->ShowInterstitial(), std::runtime_error);
    EXPECT_TRUE(fake->Interstitial->activeSelf());
    EXPECT_THROW(fake->ShowRewardVideo(), std::runtime_error);
    EXPECT_TRUE(fake->RewardVideo->activeSelf());
}

TEST_F(FakeAdsTest, TheFirstStartedIsTheInstance) {
    EXPECT_EQ(FakeAds::instance.get(), fake);
    auto* second = tw::GameObject::Create("Other")->AddComponent<FakeAds>();
    step();
    EXPECT_EQ(FakeAds::instance.get(), fake);
    // The default length is 5 seconds, on which the countdown texts and run times in the other
    // tests rely.
    EXPECT_EQ(second->rewardVideoTimeLength, 5);
}

} // namespace
