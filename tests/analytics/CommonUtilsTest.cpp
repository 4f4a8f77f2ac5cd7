/*
 * Checks CommonUtils and AndroidManager against a simulated SDK that records native calls.
 * Operations either make a static native call, open a URL, or give a fixed answer on this
 * platform, and each kind is checked by its own trace: the call record, the list of opened URLs,
 * or the log. The fixture catches URLs through a global handler, which it installs after the base
 * set-up and removes before the base tear-down.
 */
#include "analytics/CommonUtils.h"

#include "analytics/AndroidManager.h"
#include "platform/native/OpenURL.h"
#include "platform/native/SimulatedSdkFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
const std::string kContext = "<android.app.Application>";
// How the record describes the host activity when it is passed as an argument. AndroidManager's
// describe() gives the same class name without the angle brackets.
const std::string kActivity = "<android.app.Activity>";

class CommonUtilsTest : public tw::test::SimulatedSdkFixture {
protected:
    void SetUp() override {
        SimulatedSdkFixture::SetUp();
        tw::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
    }
    // The handler is global and holds a pointer to this fixture, so it has to be removed before
    // the fixture is destroyed.
    void TearDown() override {
        tw::SetOpenURLHandler(nullptr);
        SimulatedSdkFixture::TearDown();
    }
    Strings opened;
};

TEST_F(CommonUtilsTest, EachOperationMakesItsStaticCallWithItsArgumentsInOrder) {
    expectEachCall(tw::test::NativeCallGroupOf("com.velmor.tools.CommonUtils"));

    sdk->clearCalls();
    // One call of the facade becomes two native calls: first the registration with the activity,
    // then the download with the address. The full method list below fixes that order.
    CommonUtils::DownLoadAndroidApk("https://d.example/a.apk");
    // The trailing underscore is needed because "register" is a reserved word in C++.
    auto register_ = sdk->callsOf("registerDownloadApk");
    ASSERT_EQ(register_.size(), 1u);
    EXPECT_EQ(described(register_[0]), Strings{kActivity});
    EXPECT_EQ(methods(), (Strings{"registerDownloadApk", "downloadApk"}));
    EXPECT_EQ(described(last()), Strings{"\"https://d.example/a.apk\""});
}

TEST_F(CommonUtilsTest, AnswersOfTheNativeSideArePassedOn) {
    // The answer changes from false to true only through the request in between, which shows that
    // it comes from the native side and is not a constant.
    EXPECT_FALSE(CommonUtils::CheckAndroidPermission("CAMERA"));
    CommonUtils::RequestAndroidPermission("CAMERA");
    EXPECT_TRUE(CommonUtils::CheckAndroidPermission("CAMERA"));
    EXPECT_FALSE(CommonUtils::IsAppInstall("com.x"));
    EXPECT_EQ(CommonUtils::GetChannelName("CHANNEL"), ""); // the native side answered null
    EXPECT_EQ(CommonUtils::GetVerName(), "1.0.0");
    EXPECT_EQ(CommonUtils::GetVerCode(), 1);
}

TEST_F(CommonUtilsTest, WithoutTheNativeClassEveryCallFallsBackSilently) {
    // From here the Java class cannot be found. Each question must give its neutral answer: false,
    // an empty text or 0.
    install({.nativeClasses = false});
    for (const auto& c : tw::test::NativeCallGroupOf("com.velmor.tools.CommonUtils").cases)
        EXPECT_NO_THROW(c.call()) << c.what;
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_FALSE(CommonUtils::CheckAndroidPermission("CAMERA"));
    EXPECT_FALSE(CommonUtils::IsAppInstall("com.x"));
    EXPECT_EQ(CommonUtils::GetChannelName("c"), "");
    EXPECT_EQ(CommonUtils::GetVerName(), "");
    EXPECT_EQ(CommonUtils::GetVerCode(), 0);
    EXPECT_FALSE(log.contains(tw::LogLevel::Error, ""));
    EXPECT_FALSE(log.contains(tw::LogLevel::Warning, ""));
}

// The parts are joined without percent-encoding, so spaces and "&" reach the URL unchanged. In the
// five-argument form the first two arguments do not appear in the URL; the last three are address,
// subject and body.
TEST_F(CommonUtilsTest, SendEmailOpensAMailtoUrlJoinedAsGiven) {
    CommonUtils::SendEmail("a@b.c", "Hi there", "Tiltwise & co");
    CommonUtils::SendEmail("Obj", "Fn", "x", "y", "z");
    EXPECT_EQ(opened, (Strings{"mailto:a@b.c?subject=Hi there&body=Tiltwise & co", "mailto:x?subject=y&body=z"}));
    // Mail goes through the URL handler alone and must leave no native call.
    EXPECT_TRUE(sdk->calls().empty());
}

TEST_F(CommonUtilsTest, FixedAnswersAndTheOtherPlatformsCalls) {
    EXPECT_EQ(CommonUtils::GetLacation(), "CN");
    EXPECT_EQ(CommonUtils::GetSystemLanguage(), "");
    EXPECT_EQ(CommonUtils::getScreenHeight(812), 0);
    EXPECT_FALSE(CommonUtils::IsPad());
    // Operations meant for another platform. Each answers false or does nothing.
    std::vector<std::function<void()>> others = {
        [] { EXPECT_FALSE(CommonUtils::CheckAppleCameraPermission()); },
        [] { EXPECT_FALSE(CommonUtils::CheckAppleAlbumPermission()); },
        [] { EXPECT_FALSE(CommonUtils::IsIphoneXAboveDivice()); },
        [] { CommonUtils::RequestAppleCameraPermission(); },
        [] { CommonUtils::RequestAppleCameraPermission("o", "f"); },
        [] { CommonUtils::RequestAppleAblumPermission(); },
        [] { CommonUtils::RequestAppleAblumPermission("o", "f"); },
        [] { CommonUtils::RequestiOSIDFAPermission(); },
        [] { CommonUtils::RequestiOSIDFAPermission("o", "f"); },
        [] { CommonUtils::ShowAppleSystemCommentDialog(); },
        [] { CommonUtils::CheckUpdate("id", "t", "ok", "cancel", "msg"); },
    };
    for (auto& call : others) call();
    // One log line is expected for each entry, so a new entry needs no change here. The count
    // covers the whole log, which means the four answers at the top of the test must not write
    // this line.
    EXPECT_EQ(log.count("当前平台调用无效"), static_cast<int>(others.size()));
    EXPECT_TRUE(sdk->calls().empty());
}

TEST_F(CommonUtilsTest, TheHostActivityAndItsContext) {
    EXPECT_EQ(AndroidManager::GetCurrentlyActivity().describe(), "android.app.Activity");
    EXPECT_EQ(AndroidManager::GetContext().describe(), "android.app.Application");
    // Fetching the activity and the context does not show up in methods(), though the full record
    // on the next line has it. Tests can therefore compare method lists without these steps.
    EXPECT_EQ(methods(), Strings{});
    EXPECT_EQ(sdk->calls().back().method, "getApplicationContext");
    install({.nativeClasses = false});
    // A missing object converts to false, so callers can test the result before using it.
    EXPECT_FALSE(AndroidManager::GetCurrentlyActivity());
    EXPECT_FALSE(AndroidManager::GetContext());
}

} // namespace
