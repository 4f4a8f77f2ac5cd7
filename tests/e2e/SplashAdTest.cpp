// The splash ad in a whole start against the simulated SDK: shown over the splash when it loads in time,
// never over the home screen when it loads later, and the splash's subscription ends with the splash.
#include "ads/AdsManager.h"
#include "boot/SplashADSample.h"
#include "gameplay/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/native/JavaBridge.h"
#include "platform/native/NativeMessages.h"
#include "platform/native/SimulatedSdk.h"
#include "resources/globalMain.h"
#include "support/LoopbackServer.h"
#include "support/WholeGameFixture.h"
#include "ui/UIHome.h"

#include <memory>
#include <string>

namespace {

class SplashAdTest : public tw::test::WholeGameFixture {
protected:
    void SetUp() override {
        WholeGameFixture::SetUp();
        engine->addModule(&tw::NativeMessages::Module());
        globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    }
    void TearDown() override {
        WholeGameFixture::TearDown();
        tw::JavaBridge::SetBackend(std::make_unique<tw::SimulatedSdk>());
    }

    tw::SimulatedSdk& install(double splashLoadMs) {
        tw::SimulatedSdk::Timing timing;
        timing.init = 50;
        timing.splashLoad = splashLoadMs;
        auto s = std::make_unique<tw::SimulatedSdk>(tw::SimulatedSdk::Behaviour{}, timing);
        tw::SimulatedSdk& sdk = *s;
        tw::JavaBridge::SetBackend(std::move(s));
        return sdk;
    }

    void start() {
        tw::SceneManager::LoadScene(0);
        ASSERT_TRUE(
            runUntil([] { return GameManager::inst && UIHome::inst && UIHome::inst->shown(); }, 3000, 1000.0 / 60))
            << "the start did not reach the home screen";
    }
};

TEST_F(SplashAdTest, ASplashAdThatLoadsInTimeIsShownOverTheSplash) {
    tw::SimulatedSdk& sdk = install(10);
    start();
    ASSERT_EQ(sdk.callsOf("showSplash").size(), 1u);
    int shown = log.find("SDK call com.velmor.ads.AdsManager.showSplash");
    int closed = log.find("SplashAD is cLosed!");
    EXPECT_GE(shown, 0);
    EXPECT_GT(closed, shown);
    EXPECT_FALSE(log.contains(SplashADSample::kNoSplashAd));
    EXPECT_EQ(AdsManager::instance->onSplashLoaded.listenerCount(), 0);
}

TEST_F(SplashAdTest, ASplashAdThatLoadsAfterTheSplashClosedIsNeverShown) {
    tw::SimulatedSdk& sdk = install(5000);
    start();
    EXPECT_GT(log.find(SplashADSample::kNoSplashAd), log.find("SplashAD is cLosed!"));
    EXPECT_EQ(AdsManager::instance->onSplashLoaded.listenerCount(), 0);

    // The SDK's splash arrives on the home screen, and again in the middle of play: nothing is shown.
    run(6000, 50);
    EXPECT_TRUE(log.contains("VLSDK.AdsManager.Callback - SPLASH_LOADED"));
    AdsManager::instance->Callback(std::string(AdsManager::SPLASH_LOADED));
    EXPECT_TRUE(sdk.callsOf("showSplash").empty());
}

} // namespace
