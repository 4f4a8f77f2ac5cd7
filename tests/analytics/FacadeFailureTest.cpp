// A native side that refuses or throws never reaches the game through the facades: every call of the
// shared table logs its one error line with the Java cause and answers neutrally.
#include "ads/AdsFixture.h"
#include "analytics/Analytics.h"
#include "analytics/BWAnalytics.h"
#include "analytics/CommonUtils.h"
#include "platform/native/SafeJava.h"

#include <string>

namespace {

class FacadeFailureTest : public tw::test::AdsFixture {};

TEST_F(FacadeFailureTest, AThrowingNativeMethodIsLoggedOnceWithItsCauseInEveryFacade) {
    createAds();
    for (const auto& group : tw::test::NativeCallGroups())
        tw::test::ExpectFailuresStayInTheFacade(recorder, group, log);
}

TEST_F(FacadeFailureTest, FailedQuestionsAnswerNeutrally) {
    AdsManager* a = createAds();
    for (const char* m : {"getDistinctId", "getThinkingDataDistinctId", "checkPermission", "isAppInstall",
                          "getChannelName", "getVerName", "getVersionCode", "hasRewardVideo", "hasInterstitial",
                          "getRealCountry", "getGDPRStatus", "hasNative", "hasIntersPage"})
        recorder.fail(m, "sdk not ready");
    CommonUtils::RequestAndroidPermission("CAMERA");
    EXPECT_EQ(BWAnalytics::GetDeviceId(), "");
    EXPECT_EQ(Analytics::getThinkDataDistinctId(), "");
    EXPECT_FALSE(CommonUtils::CheckAndroidPermission("CAMERA"));
    EXPECT_FALSE(CommonUtils::IsAppInstall("com.x"));
    EXPECT_EQ(CommonUtils::GetChannelName("c"), "");
    EXPECT_EQ(CommonUtils::GetVerName(), "");
    EXPECT_EQ(CommonUtils::GetVerCode(), 0);
    EXPECT_FALSE(a->IsAvailableRewardVideo());
    EXPECT_FALSE(a->IsAvailableInterstitial());
    EXPECT_EQ(a->GetIPAddress(), "");
    EXPECT_FALSE(a->CheckGdprStatus());
    EXPECT_FALSE(a->IsAvailableNative());
    EXPECT_FALSE(a->IsAvailableIntersPage());
}

TEST_F(FacadeFailureTest, AMissingMethodIsLoggedWithTheJavaErrorAndTheGameGoesOn) {
    createAds();
    // The simulated SDK knows no such method: the bridge refuses the call as Java would.
    tw::SafeJava::Call(BWAnalytics::AnalyitcsInstance(), "logSomethingNew", {std::string("x")});
    EXPECT_TRUE(log.contains(tw::LogLevel::Error,
                             "Native call com.velmor.analytics.thinking.ThinkingManager.logSomethingNew failed: "
                             "java.lang.NoSuchMethodError"));
}

TEST_F(FacadeFailureTest, AShownRewardedVideoIsReportedShownThoughItsAnalyticsEventFails) {
    readyAds();
    ADEvent::Create();
    recorder.fail("logShowEventWithPage", "sdk not ready");
    tw::Task<bool> shown = ADEvent::inst->OnShowRewardVideo(1);
    run(400, 10);
    ASSERT_TRUE(shown.done());
    EXPECT_TRUE(shown.result());
    EXPECT_EQ(sdk->callsOf("showRewardVideo").size(), 1u);
    EXPECT_EQ(log.count("Native call com.velmor.analytics.thinking.ThinkingManager.logShowEventWithPage failed: "
                        "java.lang.IllegalStateException: sdk not ready"),
              1);
}

TEST_F(FacadeFailureTest, AnAnswerOfTheWrongTypeIsAFailureToo) {
    // "getRealCountry" answers a text; asked as a boolean it must not throw either.
    AdsManager* a = createAds();
    EXPECT_FALSE(tw::SafeJava::Bool(a->AndroidAdsManager, "getRealCountry"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "Native call com.velmor.ads.AdsManager.getRealCountry failed: "
                                                  "expected a boolean result, got string"));
}

} // namespace
