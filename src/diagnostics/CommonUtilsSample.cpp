/*
 * Builds a page of buttons for the device calls of CommonUtils and logs what comes back. Answers
 * arrive in two ways: queries return a value that is logged at once, while sharing, saving and the
 * Apple and IDFA permission requests name a receiver and a method, and the native side answers
 * later through NativeMessages. Both ways end in answer(), so the log lines look alike. For the
 * later answers to arrive, the page name, the receiver name and the registered method names must
 * agree.
 */
#include "diagnostics/CommonUtilsSample.h"

#include "analytics/CommonUtils.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/native/NativeMessages.h"
#include "platform/render/Renderer.h"
#include "platform/ui/devui/SampleUI.h"

#include <sstream>

namespace {

namespace ui = sampleui;

// Serves both the direct download and the app store call, which takes it along with the bundle id.
constexpr const char* kApkUrl = "https://example.com/tiltwise.apk";
constexpr const char* kBundleId = "com.velmor.tiltwise";

std::string yesNo(bool b) { return b ? "true" : "false"; }

} // namespace

// Gives the path of a picture to share or save, and makes the file on first use from a page of the
// shapes atlas.
std::string CommonUtilsSample::SamplePicture() {
    std::string path = tw::AppFolders::appDataPath() + "/sample_picture.png";
    // An existing file is reused as it is, so a later change to the atlas shows only after the old
    // file is deleted.
    if (!tw::files::Exists(path)) {
        const auto& page = ui::ShapesAtlas()->page();
        tw::WritePng(path, page->pixels(), page->width(), page->height());
    }
    return path;
}

// Returns a path only: unlike SamplePicture it neither creates the file nor checks that it exists.
std::string CommonUtilsSample::SampleText() { return tw::AppFolders::appDataPath() + "/tiltwise.log"; }

// Puts operation and result into one line, for example "CommonUtilsSample: IsPad -> false".
void CommonUtilsSample::answer(const std::string& operation, const std::string& result) {
    tw::Log::Info("CommonUtilsSample: " + operation + " -> " + result);
}

// Passes the receiver and the name of the method to answer. The text "OnShareInstagram" must equal
// the one registered at the end of the file, or the answer finds no handler.
void CommonUtilsSample::ShareInstagram() {
    CommonUtils::ShareInstagram(kReceiver, "OnShareInstagram", SamplePicture());
}

void CommonUtilsSample::ShareNative() {
    CommonUtils::ShareNative(kReceiver, "OnShareNative", SampleText(), "Tiltwise log");
}

void CommonUtilsSample::CopyTextToClipboard() { CommonUtils::CopyTextToClipboard("Tilt, roll, collect the stars"); }

void CommonUtilsSample::Vibrator() { CommonUtils::Vibrator(30); }

// Answers at once with the current state and asks the user nothing; the request is a separate
// button.
void CommonUtilsSample::CheckAndroidPermission() {
    answer("CheckAndroidPermission", yesNo(CommonUtils::CheckAndroidPermission(kPermission)));
}

// Takes no receiver, so this class gets no answer to log. Press the check button afterwards to see
// the outcome.
void CommonUtilsSample::RequestAndroidPermission() { CommonUtils::RequestAndroidPermission(kPermission); }

// The media type has to fit the file, here a PNG passed as a picture.
void CommonUtilsSample::SaveMedia() {
    CommonUtils::SaveMedia(kReceiver, "OnSaveMedia", SamplePicture(), MediaType::Picture);
}

// The target name is fixed, so each press aims at the same copy beside the log.
void CommonUtilsSample::CopyFile() {
    CommonUtils::CopyFile(SampleText(), tw::AppFolders::appDataPath() + "/tiltwise-copy.log");
}

void CommonUtilsSample::IsAppInstall() {
    answer("IsAppInstall", yesNo(CommonUtils::IsAppInstall("com.instagram.android")));
}

// Text results are logged in quotes, which makes an empty one visible as "".
void CommonUtilsSample::GetChannelName() {
    answer("GetChannelName", "\"" + CommonUtils::GetChannelName("CHANNEL") + "\"");
}

void CommonUtilsSample::GetVerName() { answer("GetVerName", "\"" + CommonUtils::GetVerName() + "\""); }

void CommonUtilsSample::GetVerCode() { answer("GetVerCode", std::to_string(CommonUtils::GetVerCode())); }

void CommonUtilsSample::DownLoadAndroidApk() { CommonUtils::DownLoadAndroidApk(kApkUrl); }

void CommonUtilsSample::OpenAndroidAppStore() { CommonUtils::OpenAndroidAppStore(kBundleId, kApkUrl); }

void CommonUtilsSample::ShowToast() { CommonUtils::ShowToast("Hello from Tiltwise"); }

void CommonUtilsSample::SendEmail() {
    CommonUtils::SendEmail("support@example.com", "Tiltwise feedback", tw::AppFolders::productName());
}

void CommonUtilsSample::GetLacation() { answer("GetLacation", "\"" + CommonUtils::GetLacation() + "\""); }

void CommonUtilsSample::GetSystemLanguage() {
    answer("GetSystemLanguage", "\"" + CommonUtils::GetSystemLanguage() + "\"");
}

// A stream prints a whole floating-point value without trailing zeros, where std::to_string would
// add six decimals, as in 1920.000000.
void CommonUtilsSample::getScreenHeight() {
    std::ostringstream text;
    text << CommonUtils::getScreenHeight(1920.0);
    answer("getScreenHeight", text.str());
}

void CommonUtilsSample::IsPad() { answer("IsPad", yesNo(CommonUtils::IsPad())); }

void CommonUtilsSample::CheckAppleCameraPermission() {
    answer("CheckAppleCameraPermission", yesNo(CommonUtils::CheckAppleCameraPermission()));
}

void CommonUtilsSample::CheckAppleAlbumPermission() {
    answer("CheckAppleAlbumPermission", yesNo(CommonUtils::CheckAppleAlbumPermission()));
}

void CommonUtilsSample::IsIphoneXAboveDivice() {
    answer("IsIphoneXAboveDivice", yesNo(CommonUtils::IsIphoneXAboveDivice()));
}

// This and the two requests below all name OnPermission as the method to answer, so the log line
// gives the result but not which request it belongs to.
void CommonUtilsSample::RequestAppleCameraPermission() {
    CommonUtils::RequestAppleCameraPermission(kReceiver, "OnPermission");
}

void CommonUtilsSample::RequestAppleAblumPermission() {
    CommonUtils::RequestAppleAblumPermission(kReceiver, "OnPermission");
}

void CommonUtilsSample::RequestiOSIDFAPermission() { CommonUtils::RequestiOSIDFAPermission(kReceiver, "OnPermission"); }

void CommonUtilsSample::ShowAppleSystemCommentDialog() { CommonUtils::ShowAppleSystemCommentDialog(); }

void CommonUtilsSample::CheckUpdate() {
    CommonUtils::CheckUpdate("0", "Update", "Update now", "Later", "A new Tiltwise is out");
}

// The four handlers below are not bound to buttons. They run when the native side answers, and
// "answered" in the text sets their lines apart from direct results.
void CommonUtilsSample::OnShareInstagram(const std::string& result) { answer("ShareInstagram answered", result); }

void CommonUtilsSample::OnShareNative(const std::string& result) { answer("ShareNative answered", result); }

void CommonUtilsSample::OnSaveMedia(const std::string& result) { answer("SaveMedia answered", result); }

void CommonUtilsSample::OnPermission(const std::string& result) { answer("permission answered", result); }

void BuildCommonUtilsSampleScene(tw::Scene&) {
    // The page is named with kReceiver, the same name the requests send, so that answers addressed
    // to it can reach the component on the page root.
    ui::SamplePage page =
        ui::MakeSamplePage(CommonUtilsSample::kReceiver, "Device", "One button per device call", "SamplesMain");
    auto* sample = page.root->AddComponent<CommonUtilsSample>();
    // Binds a member to the one component made above, so that component must be added before the
    // table is built.
    auto call = [sample](void (CommonUtilsSample::*operation)()) { return ui::Bound(sample, operation); };
    using S = CommonUtilsSample;
    // A copy of the shared style, with smaller text and corners to fit the larger number of
    // buttons on this page.
    ui::ButtonStyle style = ui::kNeutralButton;
    style.fontSize = 32.f;
    style.radius = 26.f;
    // The first text of an entry matches the member name and the second is the label. The Android
    // and Apple operations stand together without a platform check here.
    ui::AddOperationButtons(page.content,
                            {{"ShareInstagram", "Instagram", call(&S::ShareInstagram)},
                             {"ShareNative", "Share", call(&S::ShareNative)},
                             {"CopyTextToClipboard", "Copy text", call(&S::CopyTextToClipboard)},
                             {"Vibrator", "Vibrate", call(&S::Vibrator)},
                             {"CheckAndroidPermission", "Has camera", call(&S::CheckAndroidPermission)},
                             {"RequestAndroidPermission", "Ask camera", call(&S::RequestAndroidPermission)},
                             {"SaveMedia", "Save picture", call(&S::SaveMedia)},
                             {"CopyFile", "Copy file", call(&S::CopyFile)},
                             {"IsAppInstall", "App installed", call(&S::IsAppInstall)},
                             {"GetChannelName", "Channel", call(&S::GetChannelName)},
                             {"GetVerName", "Version name", call(&S::GetVerName)},
                             {"GetVerCode", "Version code", call(&S::GetVerCode)},
                             {"DownLoadAndroidApk", "Download apk", call(&S::DownLoadAndroidApk)},
                             {"OpenAndroidAppStore", "App store", call(&S::OpenAndroidAppStore)},
                             {"ShowToast", "Toast", call(&S::ShowToast)},
                             {"SendEmail", "E-mail", call(&S::SendEmail)},
                             {"GetLacation", "Location", call(&S::GetLacation)},
                             {"GetSystemLanguage", "Language", call(&S::GetSystemLanguage)},
                             {"getScreenHeight", "Screen height", call(&S::getScreenHeight)},
                             {"IsPad", "Is pad", call(&S::IsPad)},
                             {"CheckAppleCameraPermission", "Apple camera", call(&S::CheckAppleCameraPermission)},
                             {"CheckAppleAlbumPermission", "Apple album", call(&S::CheckAppleAlbumPermission)},
                             {"IsIphoneXAboveDivice", "iPhone X", call(&S::IsIphoneXAboveDivice)},
                             {"RequestAppleCameraPermission", "Ask Apple cam", call(&S::RequestAppleCameraPermission)},
                             {"RequestAppleAblumPermission", "Ask Apple album", call(&S::RequestAppleAblumPermission)},
                             {"RequestiOSIDFAPermission", "Ask IDFA", call(&S::RequestiOSIDFAPermission)},
                             {"ShowAppleSystemCommentDialog", "Apple review", call(&S::ShowAppleSystemCommentDialog)},
                             {"CheckUpdate", "Check update", call(&S::CheckUpdate)}},
                            3, style);
}

// Registers the answer handlers along with the scene, so they are known before a button can send a
// request.
void RegisterCommonUtilsSampleScene(int buildIndex) {
    tw::NativeMessages::Register<CommonUtilsSample>("OnShareInstagram", &CommonUtilsSample::OnShareInstagram);
    tw::NativeMessages::Register<CommonUtilsSample>("OnShareNative", &CommonUtilsSample::OnShareNative);
    tw::NativeMessages::Register<CommonUtilsSample>("OnSaveMedia", &CommonUtilsSample::OnSaveMedia);
    // One registration covers the three permission requests, since they share this method name.
    tw::NativeMessages::Register<CommonUtilsSample>("OnPermission", &CommonUtilsSample::OnPermission);
    tw::SceneManager::Register(buildIndex, kCommonUtilsSampleSceneName, BuildCommonUtilsSampleScene);
}
