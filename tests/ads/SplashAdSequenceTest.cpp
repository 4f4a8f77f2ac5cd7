// A headless run of the splash screen's ad steps against the simulated SDK.
#include "ads/AdsFixture.h"
#include "platform/io/Files.h"
#include "platform/json/Json.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class SplashAdSequenceTest : public tw::test::AdsFixture {
protected:
    // What the splash screen does at start: a persistent "AdsManager" object, Init, and the splash shown
    // as soon as one has loaded.
    void startLikeTheSplash() {
        tw::GameObject* go = tw::GameObject::Create("AdsManager");
        go->DontDestroyOnLoad();
        go->AddComponent<AdsManager>();
        AdsManager::instance->Init();
        AdsManager::instance->onSplashLoaded.AddListener([] { AdsManager::instance->ShowSplash(); });
    }

    // The recorded calls file as (method, time in ms) pairs.
    std::vector<std::pair<std::string, long>> recorded() const {
        std::vector<std::pair<std::string, long>> out;
        auto text = tw::files::ReadText(tw::SimulatedSdk::RecordPath());
        if (!text) return out;
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) {
            auto j = tw::ParseOrderedJson(line);
            out.emplace_back(j["method"].get<std::string>(), std::lround(j["time"].get<double>() * 1000));
        }
        return out;
    }

    // Fails unless the lines appear in this order.
    void expectInOrder(const Strings& lines) {
        int at = 0;
        for (const std::string& l : lines) {
            int found = log.find(l, at);
            EXPECT_GE(found, 0) << "missing after line " << at << ": " << l;
            if (found >= 0) at = found + 1;
        }
    }
};

TEST_F(SplashAdSequenceTest, TheSplashAdIsShownWhenTheSdkHasLoadedIt) {
    startLikeTheSplash();
    run(3000, 1000.0 / 60.0);
    const auto t = sdk->timing();
    expectInOrder({
        "初始化广告",
        "SDK call com.velmor.ads.AdsManager.initAds(<android.app.Activity>)",
        "VLSDK.AdsManager.Callback - INIT_SUCCEED",
        "VLSDK.AdsManager.Callback - SPLASH_REQUEST",
        "VLSDK.AdsManager.Callback - SPLASH_LOADED",
        "SDK call com.velmor.ads.AdsManager.showSplash(<android.app.Activity>)",
        "VLSDK.AdsManager.Callback - SPLASH_IMPRESSION",
        "用户级别的数据返回{\"adtype\":\"splash\"",
    });
    EXPECT_TRUE(AdsManager::instance->IsAdsInitSucceed());

    auto calls = recorded();
    Strings methods;
    for (auto& [m, time] : calls) methods.push_back(m);
    EXPECT_EQ(methods, (Strings{"instance", "initAds", "showSplash"}));
    ASSERT_EQ(calls.size(), 3u);
    // The show call is made in the frame the loaded message arrives in.
    EXPECT_NEAR(calls[2].second, t.init + t.splashLoad, 1000.0 / 60.0 + 1);
}

TEST_F(SplashAdSequenceTest, WithoutFillNoSplashIsShown) {
    install({.noFill = true});
    startLikeTheSplash();
    run(3000, 1000.0 / 60.0);
    EXPECT_TRUE(log.contains("VLSDK.AdsManager.Callback - SPLASH_FAILED"));
    EXPECT_TRUE(sdk->callsOf("showSplash").empty());
}

TEST_F(SplashAdSequenceTest, WithoutTheSdkTheGameGoesOnWithoutAds) {
    install({.nativeClasses = false});
    startLikeTheSplash();
    run(3000, 1000.0 / 60.0);
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "聚合初始化异常"));
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_FALSE(tw::files::Exists(tw::SimulatedSdk::RecordPath()));
}

} // namespace
