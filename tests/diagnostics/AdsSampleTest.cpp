// The ads sample against the simulated SDK: its buttons' requests, the log line of every ad event, the coin
// count, the delayed attribution upload, the attribution start, and the simulated ads without a native side.
#include "diagnostics/AdsSample.h"

#include "ads/FakeAdsPanels.h"
#include "diagnostics/SampleFixture.h"
#include "platform/io/Files.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class AdsSampleTest : public tw::test::SampleFixture {
protected:
    void TearDown() override {
        // Tests put their own function here, with references to their local variables, so it must
        // be replaced before the next test can call it.
        AdsSample::Attribution() = AdsSample::StartAdjustThroughBridge;
        SampleFixture::TearDown();
    }

    // Builds the scene (which makes and starts the ad component) and waits until every kind of ad is loaded.
    AdsSample* open() {
        // The scene is registered and built first, since building it starts the ad component. The
        // wait then covers the SDK's start and the loading of a rewarded video, plus a small
        // margin, so tests begin with the buttons usable.
        RegisterAdsSampleScene(5);
        build(BuildAdsSampleScene);
        runTo(nowMs() + sdk->timing().init + sdk->timing().rewardLoad + 20);
        return find("AdsSample")->GetComponent<AdsSample>();
    }

    // The buttons are found by the name of the operation they carry out.
    tw::Button* btn(const char* operation) { return button("AdsSample", operation); }

    // The sample puts its tag before its lines; matching with the tag keeps similar lines from
    // other components out of the checks.
    static std::string logged(const std::string& text) { return AdsSample::kLogTag + text; }
};

TEST_F(AdsSampleTest, BannerButtonsShowAtTheChosenEdgeAndSwapUsability) {
    AdsSample* sample = open();
    // Drops the calls made while the scene opened, so that the list below holds just those caused
    // by the tap.
    sdk->clearCalls();
    tap(btn("OnClickShowBanner"));
    ASSERT_EQ(methods(), Strings{"showBanner"});
    // The second argument follows the edge toggle: "true" while it is on, as at the start, and
    // "false" once it has been tapped off further down.
    EXPECT_EQ(described(last()), (Strings{"<android.app.Activity>", "true"}));
    // The line and the swap of the two buttons are checked once the banner has had time to load,
    // not right after the tap.
    run(sdk->timing().bannerLoad + 50, 10);
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, logged("Banner显示成功")));
    EXPECT_FALSE(sample->bannerBtn->interactable);
    EXPECT_TRUE(sample->hideBannerBtn->interactable);

    sdk->clearCalls();
    tap(btn("OnClickHideBanner"));
    EXPECT_EQ(methods(), Strings{"hideBanner"});
    EXPECT_TRUE(sample->bannerBtn->interactable);
    EXPECT_FALSE(sample->hideBannerBtn->interactable);

    tap(&sample->topToggleBtn->gameObject());
    EXPECT_FALSE(sample->topToggleBtn->isOn());
    sdk->clearCalls();
    tap(btn("OnClickShowBanner"));
    EXPECT_EQ(described(last()), (Strings{"<android.app.Activity>", "false"}));
}

// One tap makes three calls in a fixed order: the attribution event with the token from the
// settings, the question whether an ad is available, and the request to show it.
TEST_F(AdsSampleTest, TheInterstitialButtonSendsItsTokenAndShowsTheAd) {
    SampleSettings::Apply({"adjust.interstitialToken=int001"});
    AdsSample* sample = open();
    EXPECT_TRUE(sample->interstitialBtn->interactable) << "usable at once: an interstitial is loaded";
    sdk->clearCalls();
    tap(btn("OnClickShowInterstitialBtn"));
    EXPECT_EQ(methods(), (Strings{"logAdjustEvent", "hasInterstitial", "showInterstitial"}));
    EXPECT_EQ(described(sdk->callsOf("logAdjustEvent")[0]), Strings{"\"int001\""});
    EXPECT_EQ(described(last()), (Strings{"<android.app.Activity>", "\"inter1\""}));

    run(sdk->timing().open + 50, 10);
    EXPECT_TRUE(log.contains(logged("插屏广告打开")));
    EXPECT_FALSE(sample->interstitialBtn->interactable);
    // Long enough for the ad to run out and for the next one to load, which is what makes the
    // button usable again.
    run(sdk->timing().interstitialLength + sdk->timing().interstitialLoad + 100, 20);
    EXPECT_TRUE(log.contains(logged("插屏广告关闭")));
    // A load line was already logged while the scene opened, so the search starts from the close
    // line to prove that a new ad was loaded after it.
    EXPECT_GT(log.find(logged("插屏广告加载成功"), log.find(logged("插屏广告关闭"))), 0);
    EXPECT_TRUE(sample->interstitialBtn->interactable);
}

TEST_F(AdsSampleTest, AWatchedRewardedVideoAddsACoin) {
    SampleSettings::Apply({"adjust.rewardToken=rwd001"});
    AdsSample* sample = open();
    sdk->clearCalls();
    tap(btn("OnClickShowRewardVideoBtn"));
    EXPECT_EQ(methods(), (Strings{"logAdjustEvent", "hasRewardVideo", "showRewardVideo"}));
    EXPECT_EQ(described(sdk->callsOf("logAdjustEvent")[0]), Strings{"\"rwd001\""});
    EXPECT_EQ(described(last()), (Strings{"<android.app.Activity>", "\"rv1\""}));
    run(sdk->timing().open + 50, 10);
    EXPECT_TRUE(log.contains(logged("激励打开")));
    // The button is locked while the video is open, so a second tap cannot ask for another one.
    EXPECT_FALSE(sample->rewardVideoBtn->interactable);
    // The coin is checked after the video has run its length; opening it is not what pays.
    run(sdk->timing().rewardLength + 100, 20);
    EXPECT_TRUE(log.contains(logged("激励用户")));
    EXPECT_EQ(sample->coin, 1);
    EXPECT_EQ(sample->coinText->text, "金币数量:1");
}

TEST_F(AdsSampleTest, NothingToShowMakesNoShowCall) {
    // Installs a simulated SDK that has no ad to offer, in place of the default one.
    install({.noFill = true});
    open();
    sdk->clearCalls();
    tw::GameObject* b = &btn("OnClickShowInterstitialBtn")->gameObject();
    // Set by hand so that the tap reaches the handler even though no ad has loaded.
    b->GetComponent<tw::Button>()->interactable = true;
    tap(b);
    EXPECT_EQ(methods(), Strings{"hasInterstitial"}) << "no token set, nothing available";
    EXPECT_TRUE(log.contains(logged("插屏广告加载失败")));
}

// Fires the events directly on the component, with no SDK call behind them, so each line is tied
// to its own event.
TEST_F(AdsSampleTest, EveryAdEventHasItsLogLine) {
    AdsSample* sample = open();
    AdsManager& ads = *AdsManager::instance;
    log.clear();
    // Pointers to members let one loop fire every event that carries no argument. The two events
    // that pass a text do not fit this type and are invoked separately below.
    const std::vector<std::pair<tw::Event<> AdsManager::*, const char*>> plain = {
        {&AdsManager::onBannerImpression, "Banner显示成功"},
        {&AdsManager::onBannerClick, "Banner点击"},
        {&AdsManager::onBannerLoadedFailed, "Banner加载失败"},
        {&AdsManager::onInterstitialRequest, "插屏广告正在加载中"},
        {&AdsManager::onInterstitialLoadedFailed, "插屏广告加载失败"},
        {&AdsManager::onInterstitialOpen, "插屏广告打开"},
        {&AdsManager::onInterstitialClose, "插屏广告关闭"},
        {&AdsManager::onInterstitialClick, "插屏广告点击"},
        {&AdsManager::onInterstitialLoaded, "插屏广告加载成功"},
        {&AdsManager::onRewardLoadFialed, "激励视频加载失败"},
        {&AdsManager::onRewardLoaded, "激励加载成功"},
        {&AdsManager::onRewardInterrupt, "中途关闭广告"},
        {&AdsManager::onRewardOpen, "激励打开"},
        {&AdsManager::onRewardClick, "激励点击"},
        {&AdsManager::onRewardPlayError, "激励视频播放失败"},
        {&AdsManager::onRewardComplete, "激励用户"}};
    for (auto [event, line] : plain) {
        // Cleared for each row because the count must be exactly one, which also catches a handler
        // subscribed twice.
        log.clear();
        (ads.*event).Invoke("AdsManager");
        EXPECT_EQ(log.count(logged(line)), 1) << line;
    }
    log.clear();
    ads.onImpressionDataCallback.Invoke("AdsManager", "{\"adtype\":\"banner\"}");
    ads.onGetAdvertismentID.Invoke("AdsManager", "ad-id-1");
    EXPECT_TRUE(log.contains(logged("用户级别的数据展示{\"adtype\":\"banner\"}")));
    EXPECT_TRUE(log.contains(logged("获取到的广告id") + "ad-id-1"));

    // The buttons follow the events.
    ads.onInterstitialOpen.Invoke("AdsManager");
    EXPECT_FALSE(sample->interstitialBtn->interactable);
    ads.onInterstitialLoaded.Invoke("AdsManager");
    EXPECT_TRUE(sample->interstitialBtn->interactable);
    ads.onRewardOpen.Invoke("AdsManager");
    EXPECT_FALSE(sample->rewardVideoBtn->interactable);
    ads.onRewardLoaded.Invoke("AdsManager");
    EXPECT_TRUE(sample->rewardVideoBtn->interactable);
}

TEST_F(AdsSampleTest, TheAdvertisingIdHandlerReplacesTheOthers) {
    // The component is made before the scene opens, so these two subscribers are already there
    // when the sample adds its own.
    tw::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    int earlier = 0;
    AdsManager::instance->onGetAdvertismentID.AddListener([&earlier](const std::string&) { ++earlier; });
    AdsManager::instance->onBannerClick.AddListener([&earlier] { ++earlier; });
    open();
    AdsManager::instance->onGetAdvertismentID.Invoke("AdsManager", "x");
    AdsManager::instance->onBannerClick.Invoke("AdsManager");
    // The click adds one and the advertising id adds nothing. A count of 2 would mean that the
    // earlier id subscriber had survived.
    EXPECT_EQ(earlier, 1) << "the banner-click subscriber stays, the id subscriber is replaced";
    EXPECT_EQ(AdsManager::instance->onGetAdvertismentID.listenerCount(), 1);
}

TEST_F(AdsSampleTest, OnRewardCountsCoinsInTheCoinText) {
    AdsSample* sample = open();
    EXPECT_EQ(sample->coinText->text, "金币数量:0");
    sample->OnReward();
    sample->OnReward();
    EXPECT_EQ(sample->coin, 2);
    EXPECT_EQ(sample->coinText->text, "金币数量:2");
    // With the text reference cleared, a reward must still be counted without touching the text.
    sample->coinText.reset();
    sample->OnReward();
    EXPECT_EQ(sample->coin, 3);
}

TEST_F(AdsSampleTest, TheAttributionDataIsUploadedFiveSecondsAfterStartAndAnswered) {
    RegisterAdsSampleScene(5);
    build(BuildAdsSampleScene);
    // The two runs bracket the delay: nothing is sent by 4800 milliseconds, and exactly one upload
    // has been made by 5200.
    run(4800, 50);
    EXPECT_TRUE(sdk->callsOf("uploadAdjustUserDataToServer").empty());
    run(400, 50);
    auto upload = sdk->callsOf("uploadAdjustUserDataToServer");
    ASSERT_EQ(upload.size(), 1u);
    // The call names the object and the method that are to receive the answer, so renaming either
    // one in the sample would break the reply.
    EXPECT_EQ(described(upload[0]), (Strings{"\"AdsSample\"", "\"OnAdjustServerCallback\""}));
    run(sdk->timing().answer + 100, 50);
    EXPECT_TRUE(log.contains(logged("Adjust深处转策略返回{\"network\":\"Organic\",\"campaign\":\"\"}")));
}

TEST_F(AdsSampleTest, StartingTheAttributionSdkUsesTheSettingsAndLogsNoSecret) {
    SampleSettings::Apply({"adjust.appToken=q1w2e3r4t5y6", "adjust.secretId=918273",
                           "adjust.appSecret=564738291,102938475,847362910,123987456"});
    std::vector<AdjustStart> started;
    // Records the start request instead of passing it on, so the values read from the settings can
    // be compared.
    AdsSample::Attribution() = [&started](const AdjustStart& s) { started.push_back(s); };
    open();
    tap(btn("initAdjustWithAndroid"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].appToken, "q1w2e3r4t5y6");
    EXPECT_EQ(started[0].environment, "sandbox");
    EXPECT_EQ(started[0].secretId, 918273);
    // The comma-separated setting is split into four 64-bit numbers whose order matters.
    EXPECT_EQ(started[0].secret, (std::array<int64_t, 4>{564738291, 102938475, 847362910, 123987456}));
    EXPECT_FALSE(started[0].defaultTracker);
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, logged("初始化Adjust")));
    // The simulated SDK also writes a record file, so both the file and each captured log line are
    // searched. The secret id counts as a secret here, but the app token is not among the values
    // searched for.
    std::string record = tw::files::ReadText(tw::SimulatedSdk::RecordPath()).value_or("");
    for (const char* secret : {"918273", "564738291", "102938475", "847362910", "123987456"}) {
        for (auto& line : log.lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        EXPECT_EQ(record.find(secret), std::string::npos);
    }
}

TEST_F(AdsSampleTest, WithoutTheAccountValuesTheAttributionSdkIsNotStarted) {
    int starts = 0;
    AdsSample::Attribution() = [&starts](const AdjustStart&) { ++starts; };
    open();
    tap(btn("initAdjustWithAndroid"));
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(log.contains(logged("初始化Adjust")));
    // The log names the setting that has to be filled in, while the button press itself is still
    // logged as usual.
    EXPECT_TRUE(log.contains("adjust.appToken"));
}

TEST_F(AdsSampleTest, ABuildWithoutTheAttributionSdkSaysSo) {
    // The settings are complete here and the default start function is in place, so the start gets
    // as far as looking for the SDK's class, and the warning names that class.
    SampleSettings::Apply({"adjust.appToken=q1w2e3r4t5y6", "adjust.secretId=1", "adjust.appSecret=1,2,3,4"});
    open();
    sdk->clearCalls();
    tap(btn("initAdjustWithAndroid"));
    EXPECT_TRUE(methods().empty());
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "com.adjust.sdk.Adjust"));
}

// Goes through all three kinds of ad with the simulated panels. The sample must log the same lines
// and count the same coin as with the SDK, since the panels take over its requests.
TEST_F(AdsSampleTest, WithoutTheNativeSdkTheSimulatedAdsTakeTheRequests) {
    install({.nativeClasses = false});
    AdsSample* sample = open();
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "聚合初始化异常"));
    ASSERT_TRUE(sample->fakeAds);
    // Both buttons are usable although the start of the SDK has failed, because the simulated ads
    // need no loading through it.
    EXPECT_TRUE(sample->interstitialBtn->interactable);
    EXPECT_TRUE(sample->rewardVideoBtn->interactable);

    tap(btn("OnClickShowBanner"));
    EXPECT_TRUE(sample->fakeAds->TopBanner->activeSelf());
    EXPECT_TRUE(log.contains(logged("Banner显示成功")));
    tap(btn("OnClickHideBanner"));
    EXPECT_FALSE(sample->fakeAds->TopBanner->activeSelf());

    tap(btn("OnClickShowInterstitialBtn"));
    EXPECT_TRUE(sample->fakeAds->Interstitial->activeSelf());
    EXPECT_TRUE(log.contains(logged("插屏广告打开")));
    tap(find("FakeAds/Interstitial/Close"));
    EXPECT_FALSE(sample->fakeAds->Interstitial->activeSelf());
    EXPECT_TRUE(log.contains(logged("插屏广告关闭")));

    tap(btn("OnClickShowRewardVideoBtn"));
    EXPECT_TRUE(sample->fakeAds->RewardVideo->activeSelf());
    // Runs the video past its full length before closing it; closed earlier, it would pay nothing.
    run(5100, 20);
    tap(find("FakeAds/RewardVideo/Close"));
    EXPECT_FALSE(sample->fakeAds->RewardVideo->activeSelf());
    EXPECT_TRUE(log.contains(logged("激励用户")));
    EXPECT_EQ(sample->coinText->text, "金币数量:1");
}

// The ad component outlives a scene change while the sample does not, so each sample has to remove
// its subscribers when it goes. Otherwise one event would be handled once for every past visit.
TEST_F(AdsSampleTest, VisitsDoNotPileSubscribersUpOnTheAdComponent) {
    RegisterAdsSampleScene(5);
    tw::SceneManager::LoadScene(5);
    step();
    ASSERT_TRUE(AdsManager::instance);
    const int oneVisit = AdsManager::instance->SubscriberCount();
    // Makes sure that the count compared below is a real one: if nothing had subscribed, the
    // comparison would hold without proving anything.
    EXPECT_GT(oneVisit, 10);
    for (int visit = 0; visit < 10; ++visit) {
        tw::SceneManager::LoadScene(5);
        step();
    }
    EXPECT_EQ(AdsManager::instance->SubscriberCount(), oneVisit);

    // Leaving for another scene ends them all; an ad event after that reaches no sample.
    tw::SceneManager::Register(6, "Elsewhere", [](tw::Scene&) {});
    tw::SceneManager::LoadScene(6);
    step();
    EXPECT_EQ(AdsManager::instance->SubscriberCount(), 0);
    // Sends the reward event in through the component's own entry point after the sample has gone;
    // a leftover subscriber would log the reward line.
    AdsManager::instance->Callback(std::string(AdsManager::REWARD_COMPLETE));
    EXPECT_FALSE(log.contains(logged("激励用户")));
}

TEST_F(AdsSampleTest, ASimulatedVideoClosedEarlyPaysNothingAndSaysSo) {
    install({.nativeClasses = false});
    AdsSample* sample = open();
    tap(btn("OnClickShowRewardVideoBtn"));
    // 2000 milliseconds is short of the full length, so closing now counts as an interruption and
    // gives both the event's line and the notice that no reward is paid.
    run(2000, 20);
    tap(find("FakeAds/RewardVideo/Close"));
    EXPECT_TRUE(log.contains(logged("中途关闭广告")));
    EXPECT_TRUE(log.contains(logged(AdsSample::kNoReward)));
    EXPECT_FALSE(log.contains(logged("激励用户")));
    EXPECT_EQ(sample->coin, 0);

    // Shown again at once: it must run its full length before it pays.
    run(9100, 50);
    tap(btn("OnClickShowRewardVideoBtn"));
    // The two showings add up to 2000 + 4000 = 6000 milliseconds, more than the 5100 that earns a
    // coin below. Still no coin is paid, so watched time does not carry over from one showing to
    // the next.
    run(4000, 20);
    tap(find("FakeAds/RewardVideo/Close"));
    EXPECT_EQ(sample->coin, 0);
    run(9100, 50);
    tap(btn("OnClickShowRewardVideoBtn"));
    run(5100, 20);
    tap(find("FakeAds/RewardVideo/Close"));
    // Just the third showing, which ran its length in one go, has paid.
    EXPECT_EQ(sample->coin, 1);
    EXPECT_EQ(sample->coinText->text, "金币数量:1");
}

} // namespace
