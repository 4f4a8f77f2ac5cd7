// The JNI backend against a real JVM and the stand-in SDK classes: the same table of facade calls as the
// simulated SDK's tests, the same failures kept inside the facades, the answers and the messages back.
#include "ads/AdsManager.h"
#include "analytics/Analytics.h"
#include "analytics/AndroidManager.h"
#include "analytics/BWAnalytics.h"
#include "analytics/CommonUtils.h"
#include "jni/JniFixture.h"
#include "platform/core/GameObject.h"
#include "platform/native/SafeJava.h"
#include "support/NativeCallTable.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class JniBridgeTest : public tw::test::JniFixture {
protected:
    AdsManager* createAds() { return tw::GameObject::Create("AdsManager")->AddComponent<AdsManager>(); }
};

TEST_F(JniBridgeTest, EveryFacadeCallArrivesInJavaAsTheSimulatedSdkRecordsIt) {
    createAds();
    // The recorder handed over here is the fixture's Java one, so the expected calls are compared
    // with what really arrived on the Java side of the bridge.
    for (const auto& group : tw::test::NativeCallGroups()) {
        SCOPED_TRACE(group.className);
        tw::test::ExpectEachCall(recorder, group);
    }
}

TEST_F(JniBridgeTest, JavaExceptionsStayInTheFacadesWithTheirRealCause) {
    createAds();
    for (const auto& group : tw::test::NativeCallGroups()) {
        SCOPED_TRACE(group.className);
        // The log is passed along as well, because a failure kept inside a facade shows there and
        // not as an exception in the test.
        tw::test::ExpectFailuresStayInTheFacade(recorder, group, log);
    }
}

TEST_F(JniBridgeTest, AnswersComeBackUnboxed) {
    AdsManager* a = createAds();
    EXPECT_EQ(BWAnalytics::GetDeviceId(), "sim-distinct-0001");
    EXPECT_EQ(Analytics::getThinkDataDistinctId(), "sim-distinct-0001");
    EXPECT_EQ(CommonUtils::GetVerName(), "1.0.0");
    EXPECT_EQ(CommonUtils::GetVerCode(), 1);
    EXPECT_EQ(CommonUtils::GetChannelName("CHANNEL"), "") << "a Java null";
    EXPECT_FALSE(CommonUtils::CheckAndroidPermission("CAMERA"));
    // The request is what turns the answer from false to true, so the order of these three lines
    // matters. The fixture's reset takes the grant back before the next test.
    CommonUtils::RequestAndroidPermission("CAMERA");
    EXPECT_TRUE(CommonUtils::CheckAndroidPermission("CAMERA"));
    EXPECT_EQ(a->GetIPAddress(), "CN");
    // False as long as Init() has not run; the next test sees it turn true after Init() and a
    // step.
    EXPECT_FALSE(a->IsAvailableRewardVideo());
    EXPECT_EQ(AndroidManager::GetCurrentlyActivity().describe(), "android.app.Activity");
    EXPECT_EQ(AndroidManager::GetContext().describe(), "android.app.Application");
    // A facade swallows a failed Java call and logs an error, so a plausible default could hide a
    // failure in the checks above. The absence of error lines rules that out.
    for (auto& l : log.lines()) EXPECT_NE(l.level, tw::LogLevel::Error) << l.text;
}

TEST_F(JniBridgeTest, MessagesFromJavaReachTheAdComponentBetweenFrames) {
    AdsManager* a = createAds();
    Strings ids;
    a->onGetAdvertismentID.AddListener([&](const std::string& id) { ids.push_back(id); });
    a->Init();
    EXPECT_FALSE(a->IsAdsInitSucceed()) << "delivered between frames, not inside the call";
    step();
    EXPECT_TRUE(a->IsAdsInitSucceed());
    // The id mixes characters of two, three and four bytes in UTF-8. The last lies outside the
    // 16-bit range and is a surrogate pair in Java, which JNI's modified UTF-8 writes as six
    // bytes, so a plain copy of those bytes would not match.
    EXPECT_EQ(ids, Strings{"id-\u00e9\u4e2d\U0001F600"});
    EXPECT_TRUE(a->IsAvailableRewardVideo());
}

TEST_F(JniBridgeTest, MessagesSentFromAJavaThreadArriveInOrderOnTheMainThread) {
    AdsManager* a = createAds();
    Strings heard;
    a->onRewardOpen.AddListener([&] { heard.push_back("open"); });
    a->onRewardComplete.AddListener([&] { heard.push_back("complete"); });
    a->ShowRewardVideo("rv1");
    tw::JavaBridge::FindClass("com.velmor.ads.AdsManager").CallStatic("awaitPlayer");
    // Nothing may be heard before step() delivers the queue. The list has no lock, which relies on
    // the listeners running on this thread.
    EXPECT_TRUE(heard.empty());
    step();
    EXPECT_EQ(heard, (Strings{"open", "complete"}));
}

TEST_F(JniBridgeTest, MissingClassesMethodsAndWrongArgumentsAreRefusedNotFatal) {
    // A failed lookup gives an object that tests false, whereas a failed call on a found class
    // throws JavaError.
    EXPECT_FALSE(tw::JavaBridge::FindClass("com.velmor.NoSuchClass"));
    EXPECT_FALSE(tw::JavaBridge::StaticObject("com.velmor.tools.CommonUtils", "noSuchFactory"));
    tw::JavaObject utils = tw::JavaBridge::FindClass("com.velmor.tools.CommonUtils");
    ASSERT_TRUE(utils);
    EXPECT_THROW(utils.CallStatic("noSuchMethod"), tw::JavaError);
    // "vibrator" takes a long: an int does not fit, as Java would refuse it.
    EXPECT_THROW(utils.CallStatic("vibrator", {AndroidManager::GetContext(), 30}), tw::JavaError);
    // The same kind of refusal through SafeJava is caught and logged with the Java cause instead
    // of thrown.
    tw::SafeJava::Call(utils, "downloadApk", {1.5});
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "Native call com.velmor.tools.CommonUtils.downloadApk failed: "
                                                  "java.lang.NoSuchMethodError"));
    EXPECT_EQ(recorder.calls().size(), 0u);
}

} // namespace
