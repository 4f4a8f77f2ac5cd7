// The analytics, analytics-facade and device-utilities samples: each button, tapped on screen, makes its
// call on the simulated SDK with the example arguments, and the answers reach the log.
#include "diagnostics/AnalyticsSample.h"
#include "diagnostics/BWAnalyticsSample.h"
#include "diagnostics/CommonUtilsSample.h"
#include "diagnostics/SampleFixture.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/native/OpenURL.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct ButtonCase {
    const char* button;
    // The calls the button makes, in order, each with its arguments as the bridge logs them.
    std::vector<std::pair<std::string, Strings>> calls;
};

class AnalyticsSamplesTest : public tw::test::SampleFixture {
protected:
    std::vector<tw::SimulatedSdk::Call> madeCalls() const {
        std::vector<tw::SimulatedSdk::Call> out;
        for (auto& c : sdk->calls())
            if (c.method != "instance" && c.method != "getApplicationContext") out.push_back(c);
        return out;
    }

    void expectTaps(const char* root, const std::vector<ButtonCase>& cases, const std::string& className,
                    bool isStatic) {
        for (const ButtonCase& c : cases) {
            sdk->clearCalls();
            tap(button(root, c.button));
            auto calls = madeCalls();
            ASSERT_EQ(calls.size(), c.calls.size()) << c.button;
            for (size_t i = 0; i < calls.size(); ++i) {
                EXPECT_EQ(calls[i].method, c.calls[i].first) << c.button;
                EXPECT_EQ(described(calls[i]), c.calls[i].second) << c.button;
                EXPECT_EQ(calls[i].className, className) << c.button;
                EXPECT_EQ(calls[i].isStatic, isStatic) << c.button;
            }
        }
    }
};

TEST_F(AnalyticsSamplesTest, EachAnalyticsButtonSendsItsExample) {
    SampleSettings::Apply({"adjust.eventToken=evt123", "adjust.revenueToken=rev456"});
    RegisterAnalyticsSampleScene(7);
    build(BuildAnalyticsSampleScene);
    expectTaps("AnalyticsSample",
               {{"LogAdjustEvent", {{"logAdjustEvent", {"\"evt123\""}}}},
                {"LogAdjustRevenueEvent", {{"logAdjustRevenueEvent", {"\"rev456\"", "1.0", "\"USD\""}}}},
                {"SetThinkTrackEvent",
                 {{"logThinkingDataEvent", {"\"test_key\"", R"("{"param1":1,"param2":true,"param3":"test"}")"}}}},
                {"SetThinkLoginID", {{"setThinkingDataUserID", {"\"Test_user_id\""}}}},
                {"SetThinkVistorID", {{"setThinkingDataVisitorID", {"\"Test_vistor_id\""}}}},
                {"SetThinkLogout", {{"setThinkingDataLogout", {}}}},
                {"SetThinkSuperProperties",
                 {{"setThinkingDataUserSuperProperty",
                   {R"("{"superPropertie1":2,"superPropertie2":false,"superPropertie3":"s3"}")"}}}},
                {"UnsetThinkProperties", {{"unSetThinkingDataUserSuperProperty", {"\"superPropertie1\""}}}},
                {"SetThinkTimeTrackEvent", {{"logThinkingDataEvent", {"\"test_duration_times\"", "\"null\""}}}},
                {"SetThinkUser",
                 {{"setThinkingDataUserProperty", {R"("{"Propertie1":2,"Propertie2":true,"Propertie3":"p3"}")"}}}},
                {"SetThinkUserOnce", {{"setThinkingDataUserOnce", {R"("{"p1":2,"p2":true,"p3":"p3","p4":"p4"}")"}}}},
                {"SetThinkUserAdd", {{"setThinkingDataUserAdd", {R"("{"test_user_add":2}")"}}}},
                {"DeleteThinkUser", {{"deleteThinkingDataUser", {}}}}},
               "com.velmor.analytics.Analytics", false);
}

TEST_F(AnalyticsSamplesTest, TheTimedEventEndsTenSecondsLater) {
    build(BuildAnalyticsSampleScene);
    tap(button("AnalyticsSample", "SetThinkTimeTrackEvent"));
    run(9800, 50);
    EXPECT_TRUE(sdk->callsOf("logThinkingDataTimeEvent").empty());
    run(400, 50);
    auto ended = sdk->callsOf("logThinkingDataTimeEvent");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(described(ended[0]), Strings{"\"test_duration_times\""});
}

TEST_F(AnalyticsSamplesTest, WithoutTokensTheAttributionButtonsSendNothing) {
    build(BuildAnalyticsSampleScene);
    sdk->clearCalls();
    tap(button("AnalyticsSample", "LogAdjustEvent"));
    tap(button("AnalyticsSample", "LogAdjustRevenueEvent"));
    EXPECT_TRUE(madeCalls().empty());
}

TEST_F(AnalyticsSamplesTest, EachGameEventButtonSendsItsExample) {
    SampleSettings::Apply({"thinking.appId=app-1", "thinking.url=https://th.example.com"});
    RegisterBWAnalyticsSampleScene(8);
    build(BuildBWAnalyticsSampleScene);
    const std::string level = R"("[{"levelid":"1"}]")";
    expectTaps(
        "BWAnalyticsSample",
        {{"InitBWAnalytics",
          {{"initThinkingData",
            {"<android.app.Application>", "\"Tiltwise\"", "\"app-1\"", "\"https://th.example.com\""}}}},
         {"LogLaunchWithType", {{"logLaunchEventWithType", {"\"cold\"", "\"icon\"", R"("[{"from":"sample"}]")"}}}},
         {"LogPageViewBeginEventWithPage", {{"logPageViewBeginEventWithPage", {"\"samplepage\"", level}}}},
         {"LogPageViewEndEventWithPage", {{"logPageViewEndEventWithPage", {"\"samplepage\"", R"("[{"level":"1"}]")"}}}},
         {"LogClickEventWithPage",
          {{"logClickEventWithPage", {"\"samplepage\"", "\"content\"", "\"sampleclick\"", level}}}},
         {"LogTaskEventWithPageNew",
          {{"logTaskEventWithPage", {"\"samplepage\"", "\"content\"", "\"sampletask\"", "true", level}}}},
         {"LogTaskEventWithPage",
          {{"logTaskEventWithPageAds",
            {"\"samplepage\"", "\"content\"", "\"sampletask\"", "true", R"("["sample"]")"}}}},
         {"LogShowEventWithPage", {{"logShowEventWithPage", {"\"samplepage\"", "\"window\"", "\"show\"", "\"\""}}}},
         {"SetUserProperty", {{"setUserProperty", {R"("{"sample_user":true}")", "true"}}}},
         {"AddUserProperty", {{"addUserProperty", {R"("{"sample_count":1}")"}}}},
         {"UpdateUserProperty", {{"updateUserProperty", {}}}},
         {"ResetSession", {{"resetSession", {}}}},
         {"IncreaseRewardShowCount", {{"IncreaseRewardShowCount", {}}}},
         {"IncreaseInterstitialShowCount", {{"increaseInterstitialShowCount", {}}}},
         {"IncreaseNativeShowCount", {{"IncreaseNativeShowCount", {}}}},
         {"IncreaseBannerShowCount", {{"IncreaseBannerShowCount", {}}}},
         {"IncreaseSplashShowCount", {{"IncreaseSplashShowCount", {}}}},
         {"InterspageShowCount", {}},
         {"UpdateTrackerNetwork",
          {{"updateTrackerNetwork",
            {"\"Organic\"", "\"sample_campaign\"", "\"sample_adgroup\"", "\"sample_creative\""}}}},
         {"GetDeviceId", {{"getDistinctId", {}}}}},
        "com.velmor.analytics.thinking.ThinkingManager", false);
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "BWAnalyticsSample: device id \"sim-distinct-0001\""));
}

TEST_F(AnalyticsSamplesTest, AnalyticsInitWaitsForAnAppId) {
    build(BuildBWAnalyticsSampleScene);
    sdk->clearCalls();
    tap(button("BWAnalyticsSample", "InitBWAnalytics"));
    EXPECT_TRUE(madeCalls().empty());
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "set thinking.appId"));
}

class CommonUtilsSampleTest : public AnalyticsSamplesTest {
protected:
    void SetUp() override {
        AnalyticsSamplesTest::SetUp();
        tw::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
        RegisterCommonUtilsSampleScene(9);
        build(BuildCommonUtilsSampleScene);
    }
    void TearDown() override {
        tw::SetOpenURLHandler(nullptr);
        AnalyticsSamplesTest::TearDown();
    }
    Strings opened;
};

TEST_F(CommonUtilsSampleTest, EachDeviceButtonMakesItsCall) {
    const std::string ctx = "<android.app.Application>", act = "<android.app.Activity>";
    const std::string folder = tw::AppFolders::appDataPath();
    const std::string picture = "\"" + folder + "/sample_picture.png\"", logFile = "\"" + folder + "/tiltwise.log\"";
    const std::string apk = "\"https://example.com/tiltwise.apk\"";
    expectTaps(
        "CommonUtilsSample",
        {{"ShareInstagram", {{"shareInstagram", {"\"CommonUtilsSample\"", "\"OnShareInstagram\"", ctx, picture}}}},
         {"ShareNative",
          {{"shareNative", {"\"CommonUtilsSample\"", "\"OnShareNative\"", ctx, logFile, "\"Tiltwise log\""}}}},
         {"CopyTextToClipboard", {{"copyStringToClipboard", {ctx, "\"Tilt, roll, collect the stars\""}}}},
         {"Vibrator", {{"vibrator", {ctx, "30L"}}}},
         {"CheckAndroidPermission", {{"checkPermission", {ctx, "\"android.permission.CAMERA\""}}}},
         {"RequestAndroidPermission", {{"requestPermission", {act, "\"android.permission.CAMERA\""}}}},
         {"SaveMedia", {{"saveToAlbum", {"\"CommonUtilsSample\"", "\"OnSaveMedia\"", ctx, picture, "0"}}}},
         {"CopyFile", {{"copyFile", {ctx, logFile, "\"" + folder + "/tiltwise-copy.log\""}}}},
         {"IsAppInstall", {{"isAppInstall", {act, "\"com.instagram.android\""}}}},
         {"GetChannelName", {{"getChannelName", {act, "\"CHANNEL\""}}}},
         {"GetVerName", {{"getVerName", {ctx}}}},
         {"GetVerCode", {{"getVersionCode", {ctx}}}},
         {"DownLoadAndroidApk", {{"registerDownloadApk", {act}}, {"downloadApk", {apk}}}},
         {"OpenAndroidAppStore", {{"openChinaShop", {ctx, "\"com.velmor.tiltwise\"", apk}}}},
         {"ShowToast", {{"showToast", {act, "\"Hello from Tiltwise\""}}}},
         {"SendEmail", {}},
         {"GetLacation", {}},
         {"GetSystemLanguage", {}},
         {"getScreenHeight", {}},
         {"IsPad", {}},
         {"CheckAppleCameraPermission", {}},
         {"CheckAppleAlbumPermission", {}},
         {"IsIphoneXAboveDivice", {}},
         {"RequestAppleCameraPermission", {}},
         {"RequestAppleAblumPermission", {}},
         {"RequestiOSIDFAPermission", {}},
         {"ShowAppleSystemCommentDialog", {}},
         {"CheckUpdate", {}}},
        "com.velmor.tools.CommonUtils", true);
    EXPECT_TRUE(tw::files::Exists(folder + "/sample_picture.png"));
    EXPECT_EQ(opened, Strings{"mailto:support@example.com?subject=Tiltwise feedback&body=Tiltwise"});
    EXPECT_EQ(log.count("当前平台调用无效"), 8);
}

TEST_F(CommonUtilsSampleTest, AnswersReachTheLog) {
    for (const char* b : {"CheckAndroidPermission", "RequestAndroidPermission", "CheckAndroidPermission", "GetVerName",
                          "GetVerCode", "GetChannelName", "GetLacation", "IsPad", "IsIphoneXAboveDivice"})
        tap(button("CommonUtilsSample", b));
    for (const char* line :
         {"CommonUtilsSample: CheckAndroidPermission -> false", "CommonUtilsSample: CheckAndroidPermission -> true",
          "CommonUtilsSample: GetVerName -> \"1.0.0\"", "CommonUtilsSample: GetVerCode -> 1",
          "CommonUtilsSample: GetChannelName -> \"\"", "CommonUtilsSample: GetLacation -> \"CN\"",
          "CommonUtilsSample: IsPad -> false", "CommonUtilsSample: IsIphoneXAboveDivice -> false"})
        EXPECT_TRUE(log.contains(tw::LogLevel::Info, line)) << line;
    EXPECT_LT(log.find("CheckAndroidPermission -> false"), log.find("CheckAndroidPermission -> true"));
}

TEST_F(CommonUtilsSampleTest, TheNativeSidesLaterAnswersArriveByMessage) {
    tap(button("CommonUtilsSample", "ShareInstagram"));
    tap(button("CommonUtilsSample", "ShareNative"));
    tap(button("CommonUtilsSample", "SaveMedia"));
    run(sdk->timing().answer + 100, 50);
    for (const char* line :
         {"CommonUtilsSample: ShareInstagram answered -> success", "CommonUtilsSample: ShareNative answered -> success",
          "CommonUtilsSample: SaveMedia answered -> success"})
        EXPECT_TRUE(log.contains(tw::LogLevel::Info, line)) << line;
}

} // namespace
