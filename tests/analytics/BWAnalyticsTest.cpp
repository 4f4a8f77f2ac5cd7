/*
 * Checks that BWAnalytics passes its operations to the native ThinkingManager, and that it stays
 * harmless when that class is absent. The fixture's simulated SDK records the calls, and the tests
 * compare that record.
 */
#include "analytics/BWAnalytics.h"

#include "platform/native/SimulatedSdkFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class BWAnalyticsTest : public tw::test::SimulatedSdkFixture {};

TEST_F(BWAnalyticsTest, EachOperationCallsItsNativeMethodWithItsArgumentsInOrder) {
    expectEachCall(tw::test::NativeCallGroupOf("com.velmor.analytics.thinking.ThinkingManager"));
}

TEST_F(BWAnalyticsTest, AnswersAndTheCounterWithoutANativeMethod) {
    EXPECT_EQ(BWAnalytics::GetDeviceId(), "sim-distinct-0001");
    // Asking for the device id has left calls in the record; they must go before checking that the
    // counter makes none.
    sdk->clearCalls();
    BWAnalytics::InterspageShowCount();
    EXPECT_TRUE(sdk->calls().empty());
}

TEST_F(BWAnalyticsTest, WithoutTheNativeManagerEveryOperationDoesNothing) {
    install({.nativeClasses = false});
    for (const auto& c : tw::test::NativeCallGroupOf("com.velmor.analytics.thinking.ThinkingManager").cases)
        EXPECT_NO_THROW(c.call()) << c.what;
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_EQ(BWAnalytics::GetDeviceId(), "");
    EXPECT_FALSE(log.contains(tw::LogLevel::Error, ""));
}

// The first use fetches the manager through the native "instance" method and later uses keep it,
// so two operations may leave just one such call.
TEST_F(BWAnalyticsTest, TheNativeManagerIsTakenOnceOnFirstUse) {
    BWAnalytics::ResetSession();
    BWAnalytics::ResetSession();
    int instances = 0;
    for (auto& c : sdk->calls()) instances += c.method == "instance";
    EXPECT_EQ(instances, 1);
}

} // namespace
