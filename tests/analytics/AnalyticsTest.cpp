/*
 * Checks the Analytics facade and the AnalyticManager above it against a simulated SDK that
 * records native calls. A test makes a call through the facade and then reads the recorded method,
 * its arguments in described form, and the log. Calls stay in the record until clearCalls, so
 * tests that expect silence clear it first. The table of native calls serves both the normal run
 * and the run without the native class.
 */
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

class AnalyticsTest : public tw::test::SimulatedSdkFixture {};

TEST_F(AnalyticsTest, EachOperationCallsItsNativeMethodWithItsArgumentsInOrder) {
    // The group is looked up by Java class name. The test without the native class walks through
    // the same cases, so a case added to the table is checked in both situations.
    expectEachCall(tw::test::NativeCallGroupOf("com.velmor.analytics.Analytics"));
}

TEST_F(AnalyticsTest, LogLinesAndAnswers) {
    Analytics::UploadAdjustUserDataToServer("AdsSample", "OnAdjustServerCallback");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "上传Adjust用户信息到服务端:"));
    Analytics::LogReYunEventLTV("pay", "6");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "LogReyunEvent:pay----6"));
    EXPECT_EQ(Analytics::getThinkDataDistinctId(), "sim-distinct-0001");
}

// Optional texts come in two kinds: for some operations an empty text counts as missing, for
// others it is a value that must be sent. The table records which kind each operation is.
TEST_F(AnalyticsTest, SkipsOnEmptyAndSkipsOnAbsent) {
    struct Guard {
        const char* what;
        // The other arguments are fixed inside each lambda, so only the guarded text varies.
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
             // A map as second argument selects the other overload, which needs its own check of
             // the event name.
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
        // An absent text must skip in both kinds. As this leaves the record empty, the check of
        // the empty text below needs no clearing of its own.
        g.call(std::nullopt);
        EXPECT_TRUE(methods().empty()) << g.what << " with an absent argument";
        g.call(Text(""));
        // Compared with the flag and not just tested for emptiness, so an operation that should
        // send the empty text fails if it skips.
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
        // Stops here if nothing was recorded, because last() on the next line needs a call to
        // describe.
        ASSERT_EQ(methods().size(), 1u);
        // The described form puts quotes around a text argument, so this is the two-character JSON
        // text passed as a string.
        EXPECT_EQ(described(last()), Strings{"\"{}\""});
    }
}

TEST_F(AnalyticsTest, WithoutTheNativeClassEveryOperationDoesNothingQuietly) {
    install({.nativeClasses = false});
    for (const auto& c : tw::test::NativeCallGroupOf("com.velmor.analytics.Analytics").cases)
        EXPECT_NO_THROW(c.call()) << c.what;
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_EQ(Analytics::getThinkDataDistinctId(), "");
    // These two operations log a line when the native class is there, as tested above. Without it
    // the line must be missing too, so the log does not report a call that was not made.
    EXPECT_FALSE(log.contains("上传Adjust用户信息到服务端:"));
    EXPECT_FALSE(log.contains("LogReyunEvent:"));
}

class AnalyticManagerTest : public tw::test::SimulatedSdkFixture {
protected:
    AnalyticManager manager;
};

TEST_F(AnalyticManagerTest, WriteAnalyticSendsTheMapAsJsonEmptiesItAndLogsIt) {
    manager.InitAnalyticManager();
    // Initialising publishes this very object, so code that goes through inst reaches the manager
    // under test.
    EXPECT_EQ(AnalyticManager::inst, &manager);
    // One value each of whole number, boolean, text and fraction, to show that the types survive
    // into the JSON and the entries keep their order.
    JsonMap dict = {{"param1", 1}, {"param2", true}, {"param3", "test"}, {"ratio", 0.5}};
    manager.WriteAnalytic("test_key", dict);
    // The map is taken by reference and emptied, so a caller can fill it again for the next event.
    // The expected JSON therefore has to be written out by hand below.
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
    // The outer quotes come from the described form; the inner ones belong to the JSON and are not
    // escaped there.
    EXPECT_EQ(described(last()), Strings{R"("{"vip":2}")"});
    dict = {{"first", "day1"}};
    manager.WriteUserOnce(dict);
    EXPECT_EQ(last().method, "setThinkingDataUserOnce");
    EXPECT_EQ(described(last()), Strings{R"("{"first":"day1"}")"});
    // Writing user properties must not produce the log line that WriteAnalytic writes.
    EXPECT_FALSE(log.contains("WriteAnalytic"));

    manager.LogAdjustEvent("tok001");
    EXPECT_EQ(last().method, "logAdjustEvent");
    EXPECT_EQ(described(last()), Strings{"\"tok001\""});
    // Without this the call with the valid token would still be in the record and hide whether the
    // empty one was skipped.
    sdk->clearCalls();
    manager.LogAdjustEvent("");
    EXPECT_TRUE(methods().empty());
}

} // namespace
