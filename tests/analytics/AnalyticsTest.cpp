#include "analytics/Analytics.h"

#include "analytics/AnalyticManager.h"
#include "platform/native/SimulatedSdkFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Text = Analytics::Text;
using Dict = Analytics::Dict;

const std::vector<tw::test::NativeCallCase>& cases() {
    static const std::vector<tw::test::NativeCallCase> table = {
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
             Analytics::SetThinkUser(JsonMap{{"Propertie3", "p3"}});
         },
         "setThinkingDataUserProperty",
         {R"("{"Propertie3":"p3"}")"}},
        {"SetThinkUserOnce",
         [] {
             Analytics::SetThinkUserOnce(JsonMap{{"p1", 2}});
         },
         "setThinkingDataUserOnce",
         {R"("{"p1":2}")"}},
        {"SetThinkUserAdd",
         [] {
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
    };
    return table;
}

class AnalyticsTest : public tw::test::SimulatedSdkFixture {};

TEST_F(AnalyticsTest, EachOperationCallsItsNativeMethodWithItsArgumentsInOrder) {
    expectEachCall(cases(), "com.velmor.analytics.Analytics", false);
}

TEST_F(AnalyticsTest, LogLinesAndAnswers) {
    Analytics::UploadAdjustUserDataToServer("AdsSample", "OnAdjustServerCallback");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "上传Adjust用户信息到服务端:"));
    Analytics::LogReYunEventLTV("pay", "6");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "LogReyunEvent:pay----6"));
    EXPECT_EQ(Analytics::getThinkDataDistinctId(), "sim-distinct-0001");
}

TEST_F(AnalyticsTest, SkipsOnEmptyAndSkipsOnAbsent) {
    struct Guard {
        const char* what;
        std::function<void(const Text&)> call;
        bool emptyTextSkips; // skips on empty: "" skips too; skips on absent: only absent does
    };
    const std::vector<Guard> guards = {
        {"LogAdjustEvent", [](const Text& t) { Analytics::LogAdjustEvent(t); }, true},
        {"LogAdjustRevenueEvent", [](const Text& t) { Analytics::LogAdjustRevenueEvent(t, 1.0, "USD"); }, true},
        {"LogReYunEvent", [](const Text& t) { Analytics::LogReYunEvent(t); }, true},
        {"LogReYunEventLTV", [](const Text& t) { Analytics::LogReYunEventLTV(t, "1"); }, true},
        {"SetThinkTrackEvent JSON", [](const Text& t) { Analytics::SetThinkTrackEvent(t, Text("{}")); }, true},
        {"SetThinkTrackEvent map",
         [](const Text& t) {
             Analytics::SetThinkTrackEvent(t, JsonMap{{"a", 1}});
         },
         true},
        {"SetThinkVistorID", [](const Text& t) { Analytics::SetThinkVistorID(t); }, true},
        {"SetThinkLoginID", [](const Text& t) { Analytics::SetThinkLoginID(t); }, true},
        {"UnsetThinkProperties", [](const Text& t) { Analytics::UnsetThinkProperties(t); }, true},
        {"SetThinkTimeTrackEvent", [](const Text& t) { Analytics::SetThinkTimeTrackEvent(t); }, true},
        {"SetThinkUser", [](const Text& t) { Analytics::SetThinkUser(t); }, false},
        {"SetThinkUserOnce", [](const Text& t) { Analytics::SetThinkUserOnce(t); }, false},
        {"SetThinkUserAdd", [](const Text& t) { Analytics::SetThinkUserAdd(t); }, false},
    };
    for (const Guard& g : guards) {
        sdk->clearCalls();
        g.call(std::nullopt);
        EXPECT_TRUE(methods().empty()) << g.what << " with an absent argument";
        g.call(Text(""));
        EXPECT_EQ(methods().empty(), g.emptyTextSkips) << g.what << " with \"\"";
    }
    // Maps: only an absent one skips; an empty one goes out as {}.
    for (auto call : std::vector<std::function<void(const Dict&)>>{
             [](const Dict& d) { Analytics::SetThinkSuperProperties(d); },
             [](const Dict& d) { Analytics::SetThinkUser(d); }, [](const Dict& d) { Analytics::SetThinkUserOnce(d); },
             [](const Dict& d) { Analytics::SetThinkUserAdd(d); }}) {
        sdk->clearCalls();
        call(Dict());
        EXPECT_TRUE(methods().empty());
        call(JsonMap{});
        ASSERT_EQ(methods().size(), 1u);
        EXPECT_EQ(described(last()), Strings{"\"{}\""});
    }
}

TEST_F(AnalyticsTest, WithoutTheNativeClassEveryOperationDoesNothingQuietly) {
    install({.nativeClasses = false});
    for (const auto& c : cases())
        EXPECT_NO_THROW(c.call()) << c.what;
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_EQ(Analytics::getThinkDataDistinctId(), "");
    EXPECT_FALSE(log.contains("上传Adjust用户信息到服务端:"));
    EXPECT_FALSE(log.contains("LogReyunEvent:"));
}

class AnalyticManagerTest : public tw::test::SimulatedSdkFixture {
protected:
    AnalyticManager manager;
};

TEST_F(AnalyticManagerTest, WriteAnalyticSendsTheMapAsJsonEmptiesItAndLogsIt) {
    manager.InitAnalyticManager();
    EXPECT_EQ(AnalyticManager::inst, &manager);
    JsonMap dict = {{"param1", 1}, {"param2", true}, {"param3", "test"}, {"ratio", 0.5}};
    manager.WriteAnalytic("test_key", dict);
    EXPECT_TRUE(dict.empty());
    const std::string json = R"({"param1":1,"param2":true,"param3":"test","ratio":0.5})";
    EXPECT_EQ(described(last()), (Strings{"\"test_key\"", "\"" + json + "\""}));
    EXPECT_EQ(last().method, "logThinkingDataEvent");
    EXPECT_TRUE(
        log.contains(tw::LogLevel::Info, "<color=#797979>WriteAnalytic : test_key , jsonData : " + json + "</color>"));
}

TEST_F(AnalyticManagerTest, UsersAndAttributionTokens) {
    JsonMap dict = {{"vip", 2}};
    manager.WriteUser(dict);
    EXPECT_TRUE(dict.empty());
    EXPECT_EQ(last().method, "setThinkingDataUserProperty");
    EXPECT_EQ(described(last()), Strings{R"("{"vip":2}")"});
    dict = {{"first", "day1"}};
    manager.WriteUserOnce(dict);
    EXPECT_EQ(last().method, "setThinkingDataUserOnce");
    EXPECT_EQ(described(last()), Strings{R"("{"first":"day1"}")"});
    EXPECT_FALSE(log.contains("WriteAnalytic"));

    manager.LogAdjustEvent("tok001");
    EXPECT_EQ(last().method, "logAdjustEvent");
    EXPECT_EQ(described(last()), Strings{"\"tok001\""});
    sdk->clearCalls();
    manager.LogAdjustEvent("");
    EXPECT_TRUE(methods().empty());
}

} // namespace
