/*
 * Tests the ad component on its two sides: text messages from the native side that raise events,
 * and requests that become native calls. Messages go in either directly through Callback or
 * through NativeMessages, which delivers them with the next frame. One table pairs each message
 * with its event, and the fixture hangs a counter on every event in it, so a message that raises a
 * wrong or an additional event shows in the total. The request tests read the simulated SDK's call
 * record and the log, with the native classes present and once without them.
 */
#include "ads/AdsFixture.h"
#include "platform/core/Scene.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Event = tw::Event<> AdsManager::*;

// Every message of the native side and the event it raises.
const std::vector<std::pair<std::string, Event>> kMessages = {
    {"INIT_SUCCEED", &AdsManager::onInitAdsSucceed},
    {"INIT_FAIL", &AdsManager::onInitAdsFailed},
    {"SPLASH_REQUEST", &AdsManager::onSplashRequest},
    {"SPLASH_LOADED", &AdsManager::onSplashLoaded},
    {"SPLASH_FAILED", &AdsManager::onSplashLoadedFailed},
    {"SPLASH_IMPRESSION", &AdsManager::onSplashImpression},
    {"BANNER_IMPRESSION", &AdsManager::onBannerImpression},
    {"BANNER_CLICK", &AdsManager::onBannerClick},
    {"BANNER_FAILED", &AdsManager::onBannerLoadedFailed},
    {"INTERSTITIAL_REQUESTING", &AdsManager::onInterstitialRequest},
    {"INTERSTITIAL_LOADED", &AdsManager::onInterstitialLoaded},
    {"INTERSTITIAL_FAILED", &AdsManager::onInterstitialLoadedFailed},
    {"INTERSTITIAL_OPEN", &AdsManager::onInterstitialOpen},
    {"INTERSTITIAL_CLOSE", &AdsManager::onInterstitialClose},
    {"INTERSTITIAL_CLICK", &AdsManager::onInterstitialClick},
    {"REWARD_REQUESTING", &AdsManager::onRewardRequest},
    {"REWARD_LOADED", &AdsManager::onRewardLoaded},
    {"REWARD_FAILED", &AdsManager::onRewardLoadFialed},
    {"REWARD_OPEN", &AdsManager::onRewardOpen},
    {"REWARD_CLOSE", &AdsManager::onRewardInterrupt},
    {"REWARD_PLAY_ERROR", &AdsManager::onRewardPlayError},
    {"REWARD_COMPLETE", &AdsManager::onRewardComplete},
    {"REWARD_CLICK", &AdsManager::onRewardClick},
    {"NATIVE_LOADED", &AdsManager::onNativeLoaded},
    {"NATIVE_FAILED", &AdsManager::onNativeLoadedFailed},
    {"NATIVE_CLICK", &AdsManager::onNativeClick},
    {"NATIVE_OPEN", &AdsManager::onNativeOpen},
    {"NATIVE_CLOSE", &AdsManager::onNativeClose},
    {"INTERSPAGE_LOADED", &AdsManager::onIntersPageLoaded},
    {"INTERSPAGE_FAILED", &AdsManager::onIntersPageLoadedFailed},
    {"INTERSPAGE_OPEN", &AdsManager::onIntersPageOpen},
    {"INTERSPAGE_CLOSE", &AdsManager::onIntersPageClose},
    {"INTERSPAGE_CLICK", &AdsManager::onIntersPageClick},
};

class AdsManagerTest : public tw::test::AdsFixture {
protected:
    // Subscribes a counter to every event without arguments; returns the counts by message.
    std::map<std::string, int>& countAll(AdsManager* a) {
        // The counter keeps its own copy of the message name, because the loop's binding does not
        // last until the event is raised. Calling this twice for one component would count each
        // event double.
        for (auto& [name, event] : kMessages) (a->*event).AddListener([this, name = name] { ++raised[name]; });
        return raised;
    }
    // Sums over all messages, so it exceeds the count of the expected message as soon as another
    // event was raised as well.
    int total() const {
        int n = 0;
        for (auto& [k, v] : raised) n += v;
        return n;
    }
    std::map<std::string, int> raised;
};

TEST_F(AdsManagerTest, EachMessageRaisesItsOwnEventOnly) {
    AdsManager* a = createAds();
    countAll(a);
    for (auto& [name, event] : kMessages) {
        // The counts start afresh for each message, or the total would grow with every pass.
        raised.clear();
        a->Callback(name);
        // Callback runs the subscribers before it returns, so no frame is needed in between.
        // Reading an absent name adds a zero entry, which leaves the total as it is.
        EXPECT_EQ(raised[name], 1) << name;
        EXPECT_EQ(total(), 1) << name;
        EXPECT_TRUE(log.contains(tw::LogLevel::Info, "VLSDK.AdsManager.Callback - " + name));
    }
}

TEST_F(AdsManagerTest, TheComparisonIsCaseSensitiveAndUnknownMessagesAreOnlyLogged) {
    AdsManager* a = createAds();
    countAll(a);
    // NEED_SHOW_GDPR has a constant in the component, checked below, yet raises none of the
    // counted events.
    for (const char* m : {"reward_close", "Reward_Close", "NEED_SHOW_GDPR", "SOMETHING_ELSE", ""}) {
        a->Callback(std::string(m));
        EXPECT_TRUE(log.contains(tw::LogLevel::Info, std::string("VLSDK.AdsManager.Callback - ") + m)) << m;
    }
    // A message without any text is accepted too and raises nothing.
    a->Callback(std::nullopt);
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(a->NEED_SHOW_GDPR, std::string("NEED_SHOW_GDPR"));
    // The constant's name is shorter than its text; it is the text that the native side sends.
    EXPECT_EQ(a->BANNER_IM, std::string("BANNER_IMPRESSION"));
}

TEST_F(AdsManagerTest, MessagesFromTheNativeSideArriveBetweenFrames) {
    AdsManager* a = createAds();
    countAll(a);
    tw::NativeMessages::Post("AdsManager", "Callback", std::string("REWARD_CLOSE"));
    // Posting only queues the message: nothing is raised until the next frame takes it out.
    EXPECT_EQ(total(), 0);
    step();
    EXPECT_EQ(raised["REWARD_CLOSE"], 1);
}

TEST_F(AdsManagerTest, ASubscriberThatThrowsIsLoggedAndTheOthersStillHearTheEvent) {
    AdsManager* a = createAds();
    int heard = 0;
    // The throwing subscriber goes first on purpose; placed last, it could not show that the ones
    // after it are still called.
    a->onRewardComplete.AddListener([] { throw std::runtime_error("reward handler broke"); });
    a->onRewardComplete.AddListener([&heard] { ++heard; });
    a->Callback(std::string("REWARD_COMPLETE"));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "AdsManager: reward handler broke"));
}

TEST_F(AdsManagerTest, SettingASubscriberReplacesTheOthersAndTheirIdsRemoveNothing) {
    AdsManager* a = createAds();
    Strings got;
    auto first = a->onBannerClick.AddListener([&] { got.push_back("first"); });
    a->onBannerClick.AddListener([&] { got.push_back("second"); });
    // SetListener drops both earlier subscribers and leaves this one alone on the event.
    auto only = a->onBannerClick.SetListener([&] { got.push_back("only"); });
    // Ids must not be reused: if the new one equalled the first, removing by the old id would take
    // away the wrong subscriber.
    EXPECT_NE(only, first);
    EXPECT_FALSE(a->onBannerClick.RemoveListener(first));
    a->Callback(std::string("BANNER_CLICK"));
    EXPECT_EQ(got, Strings{"only"});
    EXPECT_TRUE(a->onBannerClick.RemoveListener(only));
    EXPECT_EQ(a->onBannerClick.listenerCount(), 0);
}

TEST_F(AdsManagerTest, InitFailAfterInitSucceedClearsTheFlag) {
    AdsManager* a = createAds();
    EXPECT_FALSE(a->IsAdsInitSucceed());
    a->Callback(std::string("INIT_SUCCEED"));
    EXPECT_TRUE(a->IsAdsInitSucceed());
    // The flag follows the latest message and does not stay up after a first success.
    a->Callback(std::string("INIT_FAIL"));
    EXPECT_FALSE(a->IsAdsInitSucceed());
}

TEST_F(AdsManagerTest, TextMessagesRaiseTheirEventsWithTheText) {
    AdsManager* a = createAds();
    Strings got;
    a->onGetAdvertismentID.AddListener([&](const std::string& s) { got.push_back("id " + s); });
    a->onImpressionDataCallback.AddListener([&](const std::string& s) { got.push_back("impression " + s); });
    a->onAnalyticsCallback.AddListener([&](const std::string& s) { got.push_back("network " + s); });
    a->onReyunAttributionCallback.AddListener([&](const std::string& s) { got.push_back("attribution " + s); });
    // These texts arrive through a method of their own each, not through Callback, so the method
    // name alone decides which event is raised.
    for (auto [method, text] :
         std::vector<std::pair<const char*, const char*>>{{"GetIDCallback", "gaid-1"},
                                                          {"ImpressionCallback", "{\"ecpm\":\"1\"}"},
                                                          {"AnalyticsCallback", "Organic"},
                                                          {"ReyunAttributionCallback", "att"}})
        tw::NativeMessages::Post("AdsManager", method, std::string(text));
    // One frame delivers all four, and the comparison below expects them in the order they were
    // posted.
    step();
    EXPECT_EQ(got, (Strings{"id gaid-1", "impression {\"ecpm\":\"1\"}", "network Organic", "attribution att"}));
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "用户级别的数据返回{\"ecpm\":\"1\"}"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "adjustnetwork返回Organic"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "热云归因数据返回att"));
}

TEST_F(AdsManagerTest, TheFirstComponentStaysTheInstanceAndSurvivesSceneUnloads) {
    AdsManager* first = createAds();
    AdsManager* second = createAds();
    EXPECT_EQ(AdsManager::instance.get(), first);
    // The second component does not become the instance, but it still gets its native object and
    // is kept across scenes like the first.
    EXPECT_TRUE(second->AndroidAdsManager);
    EXPECT_EQ(first->gameObject().scene(), tw::SceneManager::DontDestroyScene());
    EXPECT_EQ(second->gameObject().scene(), tw::SceneManager::DontDestroyScene());
    auto unload = tw::SceneManager::UnloadSceneAsync(0);
    // The unload is asynchronous, so it gets 100 ms to finish before the instance is checked.
    run(100);
    EXPECT_TRUE(AdsManager::instance);
}

TEST_F(AdsManagerTest, EachRequestIsOneNativeCallWithItsArguments) {
    AdsManager* a = createAds();
    // Works through the calls listed for this native class. The fixture supplies the list, so a
    // request added to the component has to be entered there to be covered.
    expectEachCall(tw::test::NativeCallGroupOf("com.velmor.ads.AdsManager"));
    EXPECT_EQ(a->GetIPAddress(), "CN");
    // Cleared so that the emptiness checked below concerns only the next two requests, neither of
    // which may reach the native side.
    sdk->clearCalls();
    a->ShowRewardVideoVerify("x");
    a->GetIOSIDFA();
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "初始化广告"));
}

TEST_F(AdsManagerTest, WithoutTheNativeAdManagerInitLogsAndTheOtherRequestsLogAndAnswerNeutrally) {
    // Has to come before createAds: whether the component has its native object is settled as soon
    // as it is created.
    install({.nativeClasses = false});
    AdsManager* a = createAds();
    EXPECT_FALSE(a->AndroidAdsManager);
    a->Init();
    int info = log.find("初始化广告");
    ASSERT_GE(info, 0);
    // The search starts at the opening line, and a greater index proves that the failure was
    // logged after it.
    EXPECT_GT(log.find("聚合初始化异常", info), info);
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "聚合初始化异常"));
    EXPECT_NO_THROW(a->ShowSplash());
    // Questions are answered with false or an empty text instead of an exception, so callers need
    // no special case for a missing native side.
    EXPECT_FALSE(a->IsAvailableRewardVideo());
    EXPECT_EQ(a->GetIPAddress(), "");
    EXPECT_NO_THROW(a->ShowBanner(true));
    // Counting the full text shows that the single failed call leaves one line, not several.
    EXPECT_EQ(log.count("Native call showBanner failed: no native object to call it on"), 1);
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "Native call hasRewardVideo failed"));
    EXPECT_FALSE(a->IsAdsInitSucceed());
}

} // namespace
