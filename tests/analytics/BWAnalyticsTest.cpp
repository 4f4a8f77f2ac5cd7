#include "analytics/BWAnalytics.h"

#include "platform/native/SimulatedSdkFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const std::vector<tw::test::NativeCallCase>& cases() {
    static const std::vector<tw::test::NativeCallCase> table = {
        {"InitBWAnalytics",
         [] { BWAnalytics::InitBWAnalytics("tiltwise", "app-1", "https://a.example/t"); },
         "initThinkingData",
         {"<android.app.Application>", "\"tiltwise\"", "\"app-1\"", "\"https://a.example/t\""}},
        {"LogLaunchWithType",
         [] { BWAnalytics::LogLaunchWithType("cold", "icon", BWAnalytics::Args("levelid", 1)); },
         "logLaunchEventWithType",
         {"\"cold\"", "\"icon\"", R"("[{"levelid":"1"}]")"}},
        {"level begins: page view",
         [] { BWAnalytics::LogPageViewBeginEventWithPage("levelpage", BWAnalytics::Args("levelid", 3)); },
         "logPageViewBeginEventWithPage",
         {"\"levelpage\"", R"("[{"levelid":"3"}]")"}},
        {"level won: page view end",
         [] { BWAnalytics::LogPageViewEndEventWithPage("levelpage", BWAnalytics::Args("level", 3)); },
         "logPageViewEndEventWithPage",
         {"\"levelpage\"", R"("[{"level":"3"}]")"}},
        {"next pressed",
         [] {
             BWAnalytics::LogClickEventWithPage("completepage", "content", "nextclick",
                                                BWAnalytics::Args("levelid", 12));
         },
         "logClickEventWithPage",
         {"\"completepage\"", "\"content\"", "\"nextclick\"", R"("[{"levelid":"12"}]")"}},
        {"level begins: task",
         [] {
             BWAnalytics::LogTaskEventWithPageNew("levelpage", "content", "level", true,
                                                  BWAnalytics::Args("levelid", "3"));
         },
         "logTaskEventWithPage",
         {"\"levelpage\"", "\"content\"", "\"level\"", "true", R"("[{"levelid":"3"}]")"}},
        {"reward outcome",
         [] { BWAnalytics::LogTaskEventWithPageNew("adshow", "content", "triger2", false, {JsonValue("life")}); },
         "logTaskEventWithPage",
         {"\"adshow\"", "\"content\"", "\"triger2\"", "false", R"("["life"]")"}},
        {"task with its text as given",
         [] { BWAnalytics::LogTaskEventWithPage("inter", "content", "triger", true, std::string("{raw")); },
         "logTaskEventWithPageAds",
         {"\"inter\"", "\"content\"", "\"triger\"", "true", "\"{raw\""}},
        {"task with an absent text",
         [] { BWAnalytics::LogTaskEventWithPage("banner", "banner", "click", true, std::nullopt); },
         "logTaskEventWithPageAds",
         {"\"banner\"", "\"banner\"", "\"click\"", "true", "null"}},
        {"level map shown: no list",
         [] { BWAnalytics::LogShowEventWithPage("levelshow", "window", "show"); },
         "logShowEventWithPage",
         {"\"levelshow\"", "\"window\"", "\"show\"", "\"\""}},
        {"an empty list",
         [] { BWAnalytics::LogShowEventWithPage("inter", "content", "show", {}); },
         "logShowEventWithPage",
         {"\"inter\"", "\"content\"", "\"show\"", "\"\""}},
        {"SetUserProperty",
         [] { BWAnalytics::SetUserProperty("{\"vip\":1}", true); },
         "setUserProperty",
         {R"("{"vip":1}")", "true"}},
        {"AddUserProperty", [] { BWAnalytics::AddUserProperty("p"); }, "addUserProperty", {"\"p\""}},
        {"UpdateUserProperty", [] { BWAnalytics::UpdateUserProperty(); }, "updateUserProperty", {}},
        {"ResetSession", [] { BWAnalytics::ResetSession(); }, "resetSession", {}},
        {"IncreaseRewardShowCount", [] { BWAnalytics::IncreaseRewardShowCount(); }, "IncreaseRewardShowCount", {}},
        {"IncreaseInterstitialShowCount",
         [] { BWAnalytics::IncreaseInterstitialShowCount(); },
         "increaseInterstitialShowCount",
         {}},
        {"IncreaseNativeShowCount", [] { BWAnalytics::IncreaseNativeShowCount(); }, "IncreaseNativeShowCount", {}},
        {"IncreaseBannerShowCount", [] { BWAnalytics::IncreaseBannerShowCount(); }, "IncreaseBannerShowCount", {}},
        {"IncreaseSplashShowCount", [] { BWAnalytics::IncreaseSplashShowCount(); }, "IncreaseSplashShowCount", {}},
        {"UpdateTrackerNetwork",
         [] { BWAnalytics::UpdateTrackerNetwork("n", "c", "g", "cr"); },
         "updateTrackerNetwork",
         {"\"n\"", "\"c\"", "\"g\"", "\"cr\""}},
        {"GetDeviceId", [] { BWAnalytics::GetDeviceId(); }, "getDistinctId", {}},
    };
    return table;
}

class BWAnalyticsTest : public tw::test::SimulatedSdkFixture {};

TEST_F(BWAnalyticsTest, EachOperationCallsItsNativeMethodWithItsArgumentsInOrder) {
    expectEachCall(cases(), "com.velmor.analytics.thinking.ThinkingManager", false);
}

TEST_F(BWAnalyticsTest, AnswersAndTheCounterWithoutANativeMethod) {
    EXPECT_EQ(BWAnalytics::GetDeviceId(), "sim-distinct-0001");
    sdk->clearCalls();
    BWAnalytics::InterspageShowCount();
    EXPECT_TRUE(sdk->calls().empty());
}

TEST_F(BWAnalyticsTest, WithoutTheNativeManagerEveryOperationDoesNothing) {
    install({.nativeClasses = false});
    for (const auto& c : cases())
        EXPECT_NO_THROW(c.call()) << c.what;
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_EQ(BWAnalytics::GetDeviceId(), "");
    EXPECT_FALSE(log.contains(tw::LogLevel::Error, ""));
}

TEST_F(BWAnalyticsTest, TheNativeManagerIsTakenOnceOnFirstUse) {
    BWAnalytics::ResetSession();
    BWAnalytics::ResetSession();
    int instances = 0;
    for (auto& c : sdk->calls())
        instances += c.method == "instance";
    EXPECT_EQ(instances, 1);
}

} // namespace
