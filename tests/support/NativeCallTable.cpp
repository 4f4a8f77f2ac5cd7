/*
 * Pairs facade operations with the Java calls they must produce, and finds the rows of one Java
 * class. A row holds a closure that performs the operation, then the Java method name and the
 * argument texts to expect from it. Building the table calls no facade: the closures run when a
 * test invokes them, so the table can be made before an ad component exists. NativeCallGroups
 * builds it on the first call and keeps it for the rest of the process, and NativeCallGroupOf
 * searches that same table, so both hand out references to shared, constant data.
 */
#include "support/NativeCallTable.h"

#include "ads/AdsManager.h"
#include "analytics/Analytics.h"
#include "analytics/BWAnalytics.h"
#include "analytics/CommonUtils.h"

#include <gtest/gtest.h>

namespace tw::test {

namespace {
using Text = Analytics::Text;
using Dict = Analytics::Dict;
// The rows copy this text when the table is first built, so NativeCallGroups must not be called
// from another file's static initialiser, which may run before this string is constructed. The
// rows InitBWAnalytics and InitShuShuSDK spell the same text out as a literal; a change to how the
// bridge describes the application has to reach them too.
const std::string kContext = "<android.app.Application>";
// Which of the two objects a method receives is part of what a row checks, and it varies within
// one class: checkPermission expects the application, while requestPermission, isAppInstall and
// showToast expect the activity.
const std::string kActivity = "<android.app.Activity>";
// The ad component the test made.
AdsManager& ads() {
    // Reads the instance at the moment of the call and not when the table is built, so a test may
    // make a new component between two rows. The pointer is not checked: a component must exist
    // before a closure of the ad group runs.
    return *AdsManager::instance;
}
} // namespace

// A row reads: label, closure, Java method, argument texts in Java's order. That order can differ
// from the facade's: LogReYunRevenueEvent("t1", 2.5, "CNY", "wx") expects "t1", "wx", "CNY", 2.5.
// The texts also pin the type sent: Vibrator(30) expects 30L, a long, and LoadNative(320, 50)
// expects 320.0 and 50.0, floating point numbers. An empty argument list means that the method is
// called without arguments.
const std::vector<NativeCallGroup>& NativeCallGroups() {
    // Built once, on the first call, and never changed, so references to groups and rows stay
    // valid between tests. The flag after the class name says whether the methods are static; here
    // that holds for CommonUtils alone, and the other three classes are called through an
    // instance. Java names are written as the Java side spells them, uneven capitals included:
    // IncreaseRewardShowCount begins with a capital, increaseInterstitialShowCount does not.
    static const std::vector<NativeCallGroup> groups = {
        {"com.velmor.analytics.thinking.ThinkingManager",
         false,
         {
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
                 // Args turns one key and value into a list holding one object, with the value as
                 // text: the number 12 arrives as [{"levelid":"12"}], with quotes around 12. The
                 // expected argument is that JSON inside one more pair of quotes, its inner quotes
                 // not escaped. Without a list, or with an empty one, the argument is an empty
                 // string and not [], as the two rows for LogShowEventWithPage show.
                 BWAnalytics::LogClickEventWithPage("completepage", "content", "nextclick",
                                                    BWAnalytics::Args("levelid", 12));
             },
             "logClickEventWithPage",
             {"\"completepage\"", "\"content\"", "\"nextclick\"", R"("[{"levelid":"12"}]")"}},
            {"level begins: task",
             [] {
                 // The names cross over here: LogTaskEventWithPageNew calls Java's
                 // logTaskEventWithPage, while LogTaskEventWithPage calls logTaskEventWithPageAds.
                 // The first takes a list and sends it as JSON; the second passes its text on
                 // untouched, so the broken JSON {raw arrives as it is, and an absent text arrives
                 // as a Java null. The value "3" is already text here and gives the same JSON as
                 // the number 3 does in the page view row.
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
         }},
        {"com.velmor.analytics.Analytics",
         false,
         {
            {"LogAdjustEvent", [] { Analytics::LogAdjustEvent("abc123"); }, "logAdjustEvent", {"\"abc123\""}},
            {"LogAdjustRevenueEvent",
             [] { Analytics::LogAdjustRevenueEvent("rev001", 1.0, "USD"); },
             "logAdjustRevenueEvent",
             {"\"rev001\"", "1.0", "\"USD\""}},
            {"UploadAdjustUserDataToServer",
             [] { Analytics::UploadAdjustUserDataToServer("AdsSample", "OnAdjustServerCallback"); },
             "uploadAdjustUserDataToServer",
             {"\"AdsSample\"", "\"OnAdjustServerCallback\""}},
            {"LogReYunEvent", [] { Analytics::LogReYunEvent("ry1"); }, "setTrackingEvent", {"\"ry1\""}},
            {"LogReYunEventLTV", [] { Analytics::LogReYunEventLTV("pay", "6"); }, "setReYunEvent", {"\"pay\"", "\"6\""}},
            {"LogReYunRevenueEvent: the price goes last",
             [] { Analytics::LogReYunRevenueEvent("t1", 2.5, "CNY", "wx"); },
             "logReYunRevenue",
             {"\"t1\"", "\"wx\"", "\"CNY\"", "2.5"}},
            {"InitShuShuSDK",
             [] { Analytics::InitShuShuSDK("shu"); },
             "initThinkingData",
             {"<android.app.Application>", "\"shu\""}},
            {"SetThinkTrackEvent with JSON",
             [] { Analytics::SetThinkTrackEvent("e", Text("{\"a\":1}")); },
             "logThinkingDataEvent",
             {"\"e\"", R"("{"a":1}")"}},
            {"SetThinkTrackEvent with a map",
             [] {
                 // Unlike Args, a JsonMap keeps the type of its values: 1 and true stay bare in
                 // the JSON and only the text "test" is quoted. The expectation is one string, so
                 // the order of the keys and the absence of spaces count as well. An absent map,
                 // as in the next row, sends the four letters null as a string, which is not the
                 // bare null of an absent text in the ThinkingManager group.
                 Analytics::SetThinkTrackEvent("test_key", JsonMap{{"param1", 1}, {"param2", true}, {"param3", "test"}});
             },
             "logThinkingDataEvent",
             {"\"test_key\"", R"("{"param1":1,"param2":true,"param3":"test"}")"}},
            {"SetThinkTrackEvent with no map",
             [] { Analytics::SetThinkTrackEvent("test_duration_times", Dict()); },
             "logThinkingDataEvent",
             {"\"test_duration_times\"", "\"null\""}},
            {"getThinkDataDistinctId", [] { Analytics::getThinkDataDistinctId(); }, "getThinkingDataDistinctId", {}},
            {"SetThinkVistorID",
             [] { Analytics::SetThinkVistorID("Test_vistor_id"); },
             "setThinkingDataVisitorID",
             {"\"Test_vistor_id\""}},
            {"SetThinkLoginID",
             [] { Analytics::SetThinkLoginID("Test_user_id"); },
             "setThinkingDataUserID",
             {"\"Test_user_id\""}},
            {"SetThinkLogout", [] { Analytics::SetThinkLogout(); }, "setThinkingDataLogout", {}},
            {"SetThinkSuperProperties",
             [] {
                 // The call takes the map straight to its own Java method, with 2 and false
                 // unquoted in the JSON. The key spelling is plain test data; the map and the
                 // expected text must agree on it.
                 Analytics::SetThinkSuperProperties(JsonMap{{"superPropertie1", 2}, {"superPropertie2", false}});
             },
             "setThinkingDataUserSuperProperty",
             {R"("{"superPropertie1":2,"superPropertie2":false}")"}},
            {"UnsetThinkProperties",
             [] { Analytics::UnsetThinkProperties("superPropertie1"); },
             "unSetThinkingDataUserSuperProperty",
             {"\"superPropertie1\""}},
            {"SetThinkTimeTrackEvent",
             [] { Analytics::SetThinkTimeTrackEvent("test_duration_times"); },
             "logThinkingDataTimeEvent",
             {"\"test_duration_times\""}},
            {"SetThinkUser with JSON",
             [] { Analytics::SetThinkUser(Text("{}")); },
             "setThinkingDataUserProperty",
             {"\"{}\""}},
            {"SetThinkUser with a map",
             [] {
                 // SetThinkUser accepts either ready JSON text or a map, and both forms must reach
                 // the same Java method. The row above sends {} through as given; this one has its
                 // map written out as JSON, with the text value p3 in quotes.
                 Analytics::SetThinkUser(JsonMap{{"Propertie3", "p3"}});
             },
             "setThinkingDataUserProperty",
             {R"("{"Propertie3":"p3"}")"}},
            {"SetThinkUserOnce",
             [] {
                 // The payload has the same shape as that of SetThinkUser, so the Java method name
                 // is what tells the two operations apart in this row.
                 Analytics::SetThinkUserOnce(JsonMap{{"p1", 2}});
             },
             "setThinkingDataUserOnce",
             {R"("{"p1":2}")"}},
            {"SetThinkUserAdd",
             [] {
                 // The amount must arrive as the number 2 and not as the text "2". The row after
                 // this one sends the text x, which is not JSON at all, and expects it unchanged:
                 // the text form is neither parsed nor checked on its way.
                 Analytics::SetThinkUserAdd(JsonMap{{"test_user_add", 2}});
             },
             "setThinkingDataUserAdd",
             {R"("{"test_user_add":2}")"}},
            {"SetThinkUserAdd with JSON",
             [] { Analytics::SetThinkUserAdd(Text("x")); },
             "setThinkingDataUserAdd",
             {"\"x\""}},
            {"DeleteThinkUser", [] { Analytics::DeleteThinkUser(); }, "deleteThinkingDataUser", {}},
            {"SaveAttribution", [] { Analytics::SaveAttribution("Organic"); }, "setAdjustNetwork", {"\"Organic\""}},
         }},
        {"com.velmor.tools.CommonUtils",
         true,
         {
            {"ShareInstagram",
             [] { CommonUtils::ShareInstagram("Share", "OnShared", "/p.png"); },
             "shareInstagram",
             {"\"Share\"", "\"OnShared\"", kContext, "\"/p.png\""}},
            {"ShareNative",
             [] { CommonUtils::ShareNative("Share", "OnShared", "/p.png", "Title"); },
             "shareNative",
             {"\"Share\"", "\"OnShared\"", kContext, "\"/p.png\"", "\"Title\""}},
            {"CopyTextToClipboard",
             [] { CommonUtils::CopyTextToClipboard("copied"); },
             "copyStringToClipboard",
             {kContext, "\"copied\""}},
            {"Vibrator sends a long", [] { CommonUtils::Vibrator(30); }, "vibrator", {kContext, "30L"}},
            {"CheckAndroidPermission",
             [] { CommonUtils::CheckAndroidPermission("CAMERA"); },
             "checkPermission",
             {kContext, "\"CAMERA\""}},
            {"RequestAndroidPermission",
             [] { CommonUtils::RequestAndroidPermission("CAMERA"); },
             "requestPermission",
             {kActivity, "\"CAMERA\""}},
            {"SaveMedia picture",
             [] { CommonUtils::SaveMedia("Album", "OnSaved", "/a.png", MediaType::Picture); },
             "saveToAlbum",
             {"\"Album\"", "\"OnSaved\"", kContext, "\"/a.png\"", "0"}},
            {"SaveMedia video",
             [] { CommonUtils::SaveMedia("Album", "OnSaved", "/a.mp4", MediaType::Video); },
             "saveToAlbum",
             {"\"Album\"", "\"OnSaved\"", kContext, "\"/a.mp4\"", "1"}},
            {"CopyFile", [] { CommonUtils::CopyFile("/from", "/to"); }, "copyFile", {kContext, "\"/from\"", "\"/to\""}},
            {"IsAppInstall", [] { CommonUtils::IsAppInstall("com.x"); }, "isAppInstall", {kActivity, "\"com.x\""}},
            {"GetChannelName",
             [] { CommonUtils::GetChannelName("CHANNEL"); },
             "getChannelName",
             {kActivity, "\"CHANNEL\""}},
            {"GetVerName", [] { CommonUtils::GetVerName(); }, "getVerName", {kContext}},
            {"GetVerCode", [] { CommonUtils::GetVerCode(); }, "getVersionCode", {kContext}},
            {"OpenAndroidAppStore",
             [] { CommonUtils::OpenAndroidAppStore("com.x", "https://d.example"); },
             "openChinaShop",
             {kContext, "\"com.x\"", "\"https://d.example\""}},
            {"ShowToast", [] { CommonUtils::ShowToast("hi"); }, "showToast", {kActivity, "\"hi\""}},
         }},
        {"com.velmor.ads.AdsManager",
         false,
         {
            {"Init", [] { ads().Init(); }, "initAds", {kActivity}},
            {"GetIPAddress", [] { ads().GetIPAddress(); }, "getRealCountry", {}},
            {"CheckGdprStatus", [] { ads().CheckGdprStatus(); }, "getGDPRStatus", {}},
            {"LoadSplash", [] { ads().LoadSplash(true); }, "loadSplash", {kActivity, "true"}},
            {"ShowSplash", [] { ads().ShowSplash(); }, "showSplash", {kActivity}},
            {"ShowBanner", [] { ads().ShowBanner(false); }, "showBanner", {kActivity, "false"}},
            {"HideBanenr", [] { ads().HideBanenr(); }, "hideBanner", {}},
            {"IsAvailableInterstitial", [] { ads().IsAvailableInterstitial(); }, "hasInterstitial", {kActivity}},
            {"ShowInterstitial", [] { ads().ShowInterstitial("inter1"); }, "showInterstitial", {kActivity, "\"inter1\""}},
            {"IsAvailableIntersPage", [] { ads().IsAvailableIntersPage(); }, "hasIntersPage", {kActivity}},
            {"ShowIntersPage", [] { ads().ShowIntersPage("p"); }, "showIntersPage", {kActivity, "\"p\""}},
            {"IsAvailableRewardVideo", [] { ads().IsAvailableRewardVideo(); }, "hasRewardVideo", {kActivity}},
            {"ShowRewardVideo", [] { ads().ShowRewardVideo("rv1"); }, "showRewardVideo", {kActivity, "\"rv1\""}},
            {"AgreeGDPR", [] { ads().AgreeGDPR(true); }, "agreeGDPR", {"true"}},
            {"AgreeCOPPA", [] { ads().AgreeCOPPA(false); }, "agreeCOPPA", {"false"}},
            {"LoadInterstitialAD", [] { ads().LoadInterstitialAD(); }, "loadInterstitialAd", {kActivity}},
            {"LoadRewardedAD", [] { ads().LoadRewardedAD(); }, "loadRewardedAd", {kActivity}},
            {"LoadNative", [] { ads().LoadNative(320, 50); }, "loadNativeAd", {kActivity, "320.0", "50.0"}},
            {"IsAvailableNative", [] { ads().IsAvailableNative(); }, "hasNative", {}},
            {"ShowNative", [] { ads().ShowNative(1.5, 2); }, "showNativeAd", {kActivity, "1.5", "2.0"}},
            {"HideNative", [] { ads().HideNative(); }, "hideNative", {}},
            {"SetAdSoundEnable", [] { ads().SetAdSoundEnable(true); }, "setAdSoundEnable", {"true"}},
            {"SetTopOnChannel", [] { ads().SetTopOnChannel("ch"); }, "setChannel", {"\"ch\""}},
            {"SetTopOnSupChannel", [] { ads().SetTopOnSupChannel("sub"); }, "setSubChannel", {"\"sub\""}},
            {"SetDownloadDialog", [] { ads().SetDownloadDialog(false); }, "showAppDialog", {"false"}},
         }},
    };
    // Handing out a reference spares the callers a copy of the rows and their closures, and lets
    // NativeCallGroupOf return a reference into the table.
    return groups;
}

// Takes the full Java name with its package, such as com.velmor.ads.AdsManager. Two of the classes
// have facades of the same short name, so the package belongs in the key.
const NativeCallGroup& NativeCallGroupOf(const std::string& className) {
    // The comparison is exact and the first match wins, so a class must keep its rows in one
    // group: a second group of the same name would not be found here.
    for (const NativeCallGroup& g : NativeCallGroups())
        if (g.className == className) return g;
    // ADD_FAILURE records the failure without leaving the function, which still has to return a
    // group. The running test carries on, but it is marked as failed.
    ADD_FAILURE() << "no native call table for " << className;
    // Static because the caller receives a reference that must outlive this call. It has no rows,
    // so a test that loops over them does nothing more, and the failure recorded above is what
    // reports the wrong name.
    static const NativeCallGroup none{className, false, {}};
    return none;
}

} // namespace tw::test
