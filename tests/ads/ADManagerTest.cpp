/*
 * Tests the ad manager between the ad component and the event handler: requests going down to the
 * simulated SDK, and events coming up to a recording handler. In each test the ad component exists
 * before makeManager subscribes a manager to its events. An event then shows in two stages, log
 * lines written at once and the handler's call 200 ms later, and the tests look at both. The
 * request tests move the clock to absolute times counted from the request, which pins its waits
 * down to a single 10 ms frame.
 */
#include "ads/AdsFixture.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A handler that notes every name it is dispatched, with its arguments.
class RecordingHandler : public ADEventBase {
public:
    explicit RecordingHandler(const Strings& names) {
        // Every name gets its own function. It keeps a copy of n, which may not outlive the
        // constructor, but only a plain pointer to this object, so the recorder must stay where it
        // is while dispatches can still reach it.
        for (const std::string& n : names)
            Handle(n, [this, n](const Params& p) {
                std::string line = n;
                // Arguments follow the name after a space, so an event without any is recorded as
                // its bare name.
                for (auto& a : p) line += " " + a;
                got.push_back(line);
            });
    }
    Strings got;
};

// One event with what it should cause: the name the handler receives, and the log lines expected
// before the "ADEvent:" line, in order. A pointer to member lets the table exist before any
// AdsManager does.
struct Listener {
    tw::Event<> AdsManager::*event;
    std::string name;
    Strings logged;
};

// The events without a text argument that the manager subscribes to. onRewardInterrupt is the one
// row with two log lines. Names are compared as text, so each must be spelled exactly as it is
// dispatched.
const std::vector<Listener> kListeners = {
    {&AdsManager::onBannerLoadedFailed, "onBannerLoadedFailed", {"Banner加载失败"}},
    {&AdsManager::onBannerImpression, "onBannerImpression", {"banner展示成功"}},
    {&AdsManager::onBannerClick, "onBannerClick", {"banner click"}},
    {&AdsManager::onInterstitialRequest, "onInterstitialRequest", {"插屏广告正在加载中"}},
    {&AdsManager::onInterstitialLoadedFailed, "onInterstitialLoadedFailed", {"插屏广告加载失败"}},
    {&AdsManager::onInterstitialClick, "onInterstitialClick", {"插屏广告点击"}},
    {&AdsManager::onInterstitialOpen, "onInterstitialOpen", {"插屏广告打开"}},
    {&AdsManager::onInterstitialClose, "onInterstitialClose", {"插屏广告关闭"}},
    {&AdsManager::onInterstitialLoaded, "onInterstitialLoaded", {"插屏广告加载成功"}},
    {&AdsManager::onRewardRequest, "onRewardRequest", {"激励视频正在加载中"}},
    {&AdsManager::onRewardLoadFialed, "onRewardLoadFialed", {"激励视频加载失败"}},
    {&AdsManager::onRewardLoaded, "onRewardLoaded", {"激励加载成功"}},
    {&AdsManager::onRewardInterrupt,
     "onRewardInterrupt",
     {"中途关闭广告", "AdsState.REWARD_CLOSE,可能手动关闭,没播放完"}},
    {&AdsManager::onRewardOpen, "onRewardOpen", {"激励打开"}},
    {&AdsManager::onRewardPlayError, "onRewardPlayError", {"激励视频播放失败"}},
    {&AdsManager::onRewardComplete, "onRewardComplete", {"激励用户"}},
    {&AdsManager::onRewardClick, "onRewardClick", {"激励广告点击"}},
    {&AdsManager::onSplashRequest, "onSplashRequest", {"开屏正在请求中"}},
    {&AdsManager::onSplashLoadedFailed, "onSplashLoadedFailed", {"开屏加载失败"}},
    {&AdsManager::onSplashLoaded, "onSplashLoaded", {"开屏加载成功"}},
    {&AdsManager::onSplashImpression, "onSplashImpression", {"开屏展示成功"}},
    {&AdsManager::onNativeLoaded, "onNativeLoaded", {"Native加载成功"}},
    {&AdsManager::onNativeLoadedFailed, "onNativeLoadedFailed", {"Native加载失败"}},
    {&AdsManager::onNativeOpen, "onNativeOpen", {"Native打开"}},
    {&AdsManager::onNativeClick, "onNativeClick", {"Native点击"}},
    {&AdsManager::onNativeClose, "onNativeClose", {"Native关闭"}},
    {&AdsManager::onIntersPageLoaded, "onIntersPageLoaded", {"静态插屏加载成功"}},
    {&AdsManager::onIntersPageLoadedFailed, "onIntersPageLoadedFailed", {"静态插屏加载失败"}},
    {&AdsManager::onIntersPageClick, "onIntersPageClick", {"静态插屏点击"}},
    {&AdsManager::onIntersPageOpen, "onIntersPageOpen", {"静态插屏开启"}},
    {&AdsManager::onIntersPageClose, "onIntersPageClose", {"静态插屏关闭"}},
};

// The two events that carry a text have another type and cannot stand in the table, so their names
// are added here for the recorder to handle them too.
Strings allNames() {
    Strings names = {"onGetAdvertismentID", "onImpressionDataCallback"};
    for (auto& l : kListeners) names.push_back(l.name);
    return names;
}

class ADManagerTest : public tw::test::AdsFixture {
protected:
    std::shared_ptr<ADManager> makeManager(AdsManager* ads = nullptr) {
        (void)ads;
        // Each call replaces the recorder in the fixture; a test that still needs the earlier one
        // must copy the pointer first.
        handler = std::make_shared<RecordingHandler>(allNames());
        auto m = std::make_shared<ADManager>();
        m->InitADManager(handler);
        return m;
    }
    int showCalls(const char* method) const { return static_cast<int>(sdk->callsOf(method).size()); }

    std::shared_ptr<RecordingHandler> handler;
};

TEST_F(ADManagerTest, ARewardedVideoIsShown200msAfterTheRequestAndCompletes200msLater) {
    readyAds();
    auto m = makeManager();
    // The ads have to be loaded here, or the request would end in false after its first wait.
    ASSERT_TRUE(m->HasAvailableRewardVideo());
    const double start = nowMs();
    tw::Task<bool> shown = m->OnShowRewardVideo(4);
    runTo(start + 190);
    EXPECT_EQ(showCalls("showRewardVideo"), 0);
    runTo(start + 200);
    ASSERT_EQ(showCalls("showRewardVideo"), 1);
    EXPECT_EQ(described(sdk->callsOf("showRewardVideo")[0]), (Strings{"<android.app.Activity>", "\"4\""}));
    // The call's time is in seconds, hence the factor 1000. Half a millisecond absorbs rounding,
    // while a call one frame early or late would be 10 ms off.
    EXPECT_NEAR(sdk->callsOf("showRewardVideo")[0].time * 1000, start + 200, 0.5);
    // The second wait counts from the show call: 200 + 200 puts the result at 400 ms, and at 390
    // ms the task is still open.
    runTo(start + 390);
    EXPECT_FALSE(shown.done());
    runTo(start + 400);
    ASSERT_TRUE(shown.done());
    EXPECT_TRUE(shown.result());
}

TEST_F(ADManagerTest, WithNothingAvailableTheRequestIsFalseAfterOneWaitWithoutAShowCall) {
    createAds()->Init(); // nothing has loaded yet
    auto m = makeManager();
    const double start = nowMs();
    // The two requests overlap and each has its own wait, so both end at 200 ms and not one after
    // the other at 400.
    tw::Task<bool> inter = m->OnShowInterstitial(2);
    tw::Task<bool> reward = m->OnShowRewardVideo(1);
    runTo(start + 190);
    EXPECT_FALSE(inter.done());
    runTo(start + 200);
    ASSERT_TRUE(inter.done());
    ASSERT_TRUE(reward.done());
    EXPECT_FALSE(inter.result());
    EXPECT_FALSE(reward.result());
    // Availability was asked exactly once, so the request gives up after one look and does not
    // poll.
    EXPECT_EQ(showCalls("hasInterstitial"), 1);
    EXPECT_EQ(showCalls("showInterstitial"), 0);
    EXPECT_EQ(showCalls("showRewardVideo"), 0);
}

TEST_F(ADManagerTest, BannerRequestsReturnAtOnceAndCallTheSdkAfterTheWait) {
    readyAds();
    auto m = makeManager();
    const double start = nowMs();
    // Both are asked for in the same frame and wait side by side, so one 200 ms run is enough to
    // see both SDK calls.
    m->OnShowBanner(true);
    m->OnHideBanner();
    EXPECT_EQ(showCalls("showBanner"), 0);
    runTo(start + 200);
    ASSERT_EQ(showCalls("showBanner"), 1);
    EXPECT_EQ(described(sdk->callsOf("showBanner")[0]), (Strings{"<android.app.Activity>", "true"}));
    EXPECT_EQ(showCalls("hideBanner"), 1);
}

TEST_F(ADManagerTest, WithoutTheAdComponentRequestsFail) {
    AdsManager* a = createAds();
    auto m = makeManager();
    tw::Destroy(&a->gameObject());
    // The component must be gone before the requests start, so the destruction gets a frame to
    // take effect.
    step();
    // The same failure surfaces in three ways: this task throws it from result(), the banner
    // request has no result to carry it and leaves it to the log, and the availability question
    // throws directly.
    tw::Task<bool> shown = m->OnShowRewardVideo(1);
    m->OnShowBanner(false);
    run(250, 10);
    ASSERT_TRUE(shown.done());
    EXPECT_THROW(shown.result(), std::runtime_error);
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "no AdsManager instance"));
    EXPECT_THROW(m->HasAvailableInterstitial(), std::runtime_error);
}

TEST_F(ADManagerTest, EveryEventIsLoggedAndDispatchedByItsOwnName) {
    AdsManager* a = createAds();
    auto m = makeManager();
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "AdManager Init Listener ."));
    for (const Listener& l : kListeners) {
        log.clear();
        handler->got.clear();
        (a->*(l.event)).Invoke("AdsManager");
        // The extra line is the dispatch's own. Stopping here keeps the loop and the index below
        // from reading past the end of the log.
        ASSERT_GE(log.lines().size(), l.logged.size() + 1) << l.name;
        for (size_t i = 0; i < l.logged.size(); ++i) {
            EXPECT_EQ(log.lines()[i].text, l.logged[i]) << l.name;
            EXPECT_EQ(log.lines()[i].level, tw::LogLevel::Info) << l.name;
        }
        // The dispatch line follows the listener's own lines: at index 2 for onRewardInterrupt, at
        // index 1 for the others.
        EXPECT_EQ(log.lines()[l.logged.size()].text, "ADEvent:" + l.name);
        EXPECT_TRUE(handler->got.empty()) << "dispatched before the wait: " << l.name;
        run(200, 10);
        // Equality with a single name also shows that no other event was raised along the way.
        EXPECT_EQ(handler->got, Strings{l.name});
    }
}

TEST_F(ADManagerTest, TheAdvertisingIdIsAnErrorLineAndOnlyTheImpressionPassesItsText) {
    AdsManager* a = createAds();
    int earlier = 0;
    // This subscriber has to be added before the manager exists, since the test is about the
    // manager removing it.
    a->onGetAdvertismentID.AddListener([&](const std::string&) { ++earlier; });
    auto m = makeManager();
    a->onGetAdvertismentID.Invoke("AdsManager", "gaid-7");
    a->onImpressionDataCallback.Invoke("AdsManager", "{\"ecpm\":\"2\"}");
    EXPECT_EQ(earlier, 0) << "the id event's subscribers are replaced";
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "获取到的广告idgaid-7"));
    run(200, 10);
    // The id reaches the handler as a bare name, its text going only to the log; the impression
    // keeps its text as an argument.
    EXPECT_EQ(handler->got, (Strings{"onGetAdvertismentID", "onImpressionDataCallback {\"ecpm\":\"2\"}"}));
    // Counts cannot be negative, so a sum of zero means the manager subscribed to none of these
    // four.
    EXPECT_EQ(a->onInitAdsSucceed.listenerCount() + a->onInitAdsFailed.listenerCount() +
                  a->onAnalyticsCallback.listenerCount() + a->onReyunAttributionCallback.listenerCount(),
              0);
}

TEST_F(ADManagerTest, ASecondManagerDispatchesEveryEventTwiceButTheIdOnce) {
    AdsManager* a = createAds();
    auto first = makeManager();
    // Taken before the next makeManager overwrites the fixture's pointer.
    auto firstHandler = handler;
    auto second = makeManager();
    EXPECT_EQ(ADManager::inst, second);
    a->onRewardOpen.Invoke("AdsManager");
    a->onGetAdvertismentID.Invoke("AdsManager", "x");
    run(200, 10);
    // Both managers add themselves to the reward event, so each recorder hears it. For the id the
    // second manager replaced the first, so only the later recorder has it.
    EXPECT_EQ(firstHandler->got, Strings{"onRewardOpen"});
    EXPECT_EQ(handler->got, (Strings{"onRewardOpen", "onGetAdvertismentID"}));
}

TEST_F(ADManagerTest, SdkMessagesReachTheHandlerThroughTheWholeChain) {
    readyAds();
    auto m = makeManager();
    tw::Task<bool> shown = m->OnShowRewardVideo(1);
    // The show call goes out after 200 ms and a dispatch takes another 200, so 600 ms on top of
    // the SDK's own times leaves some room.
    run(sdk->timing().open + sdk->timing().rewardLength + 600, 10);
    EXPECT_TRUE(shown.result());
    EXPECT_TRUE(log.contains("激励打开"));
    EXPECT_TRUE(log.contains("激励用户"));
    ASSERT_GE(handler->got.size(), 2u);
    EXPECT_EQ(handler->got[0], "onRewardOpen");
    // Only the first event has a fixed place; the completion is looked for anywhere, as other
    // events may come before it.
    EXPECT_NE(std::find(handler->got.begin(), handler->got.end(), "onRewardComplete"), handler->got.end());
}

} // namespace
