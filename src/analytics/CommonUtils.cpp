/*
 * Wraps static calls on one cached native class, handing over the host activity or the application
 * context as each call requires. Every wrapper tests the class first and otherwise falls through
 * to a neutral result: nothing, false, 0 or "". Mail goes through OpenURL instead, and a few
 * queries return fixed values without touching the native side. Calls meant for the other phone
 * platform only log a notice and, where they return something, answer false.
 */
#include "analytics/CommonUtils.h"

#include "analytics/AndroidManager.h"
#include "platform/log/Log.h"
#include "platform/native/OpenURL.h"
#include "platform/native/SafeJava.h"

namespace {

// Looks up the class itself rather than an object of it, since the methods called on it are
// static.
tw::CachedJavaObject nativeClass([] { return tw::JavaBridge::FindClass(CommonUtils::kJavaClass); });

// The activity and the context are different objects to the native side. Each wrapper passes the
// one its method takes, so do not exchange them.
tw::JavaObject activity() { return AndroidManager::GetCurrentlyActivity(); }
tw::JavaObject context() { return AndroidManager::GetContext(); }

// Shared by all the calls of the other platform so that they log the same notice.
void notHere() { tw::Log::Info("当前平台调用无效"); }

} // namespace

const tw::JavaObject& CommonUtils::commonUtils() { return nativeClass.get(); }

void CommonUtils::ShareInstagram(const std::string& gameObjectName, const std::string& gameFuncName,
                                 const std::string& path) {
    // The two names for the later reply come first, then the context, then the file path.
    if (auto& c = commonUtils())
        tw::SafeJava::Call(c, "shareInstagram", {gameObjectName, gameFuncName, context(), path});
}

void CommonUtils::ShareNative(const std::string& gameObjectName, const std::string& gameFuncName,
                              const std::string& path, const std::string& title) {
    // Same leading arguments as the Instagram call, with the title added at the end.
    if (auto& c = commonUtils())
        tw::SafeJava::Call(c, "shareNative", {gameObjectName, gameFuncName, context(), path, title});
}

void CommonUtils::CopyTextToClipboard(const std::string& text) {
    if (auto& c = commonUtils()) tw::SafeJava::Call(c, "copyStringToClipboard", {context(), text});
}

void CommonUtils::Vibrator(int64_t millisecond) {
    // The explicit Long marks the argument as a Java long; native methods are matched by argument
    // type, so a plain int would not mean the same signature.
    if (auto& c = commonUtils()) tw::SafeJava::Call(c, "vibrator", {context(), tw::JavaValue::Long(millisecond)});
}

bool CommonUtils::CheckAndroidPermission(const std::string& permission) {
    // A false answer can mean that the permission is not granted or that the call could not be
    // made; callers cannot tell these apart.
    if (auto& c = commonUtils()) return tw::SafeJava::Bool(c, "checkPermission", {context(), permission});
    return false;
}

void CommonUtils::RequestAndroidPermission(const std::string& permission) {
    // Returns without a result. Call CheckAndroidPermission afterwards to learn what was granted.
    if (auto& c = commonUtils()) tw::SafeJava::Call(c, "requestPermission", {activity(), permission});
}

void CommonUtils::SaveMedia(const std::string& gameObjectName, const std::string& gameFuncName,
                            const std::string& filePath, MediaType mediaType) {
    // The enum is turned into a plain number for the native side: Picture gives 0 and any other
    // value gives 1. A new media type would therefore be saved as a video until this line changes.
    if (auto& c = commonUtils())
        tw::SafeJava::Call(
            c, "saveToAlbum",
            {gameObjectName, gameFuncName, context(), filePath, mediaType == MediaType::Picture ? 0 : 1});
}

void CommonUtils::CopyFile(const std::string& fromFile, const std::string& toFile) {
    // There is no result to look at, so a failed copy is not reported to the caller.
    if (auto& c = commonUtils()) tw::SafeJava::Call(c, "copyFile", {context(), fromFile, toFile});
}

bool CommonUtils::IsAppInstall(const std::string& packageNameOrUrlSchemes) {
    // The text is passed through unchanged, so its form must suit the native check. False also
    // covers a missing native class.
    if (auto& c = commonUtils()) return tw::SafeJava::Bool(c, "isAppInstall", {activity(), packageNameOrUrlSchemes});
    return false;
}

std::string CommonUtils::GetChannelName(const std::string& channelKey) {
    // Passes the activity, unlike the version queries below, which pass the context.
    if (auto& c = commonUtils()) return tw::SafeJava::Text(c, "getChannelName", {activity(), channelKey});
    return "";
}

std::string CommonUtils::GetVerName() {
    if (auto& c = commonUtils()) return tw::SafeJava::Text(c, "getVerName", {context()});
    return "";
}

int32_t CommonUtils::GetVerCode() {
    if (auto& c = commonUtils()) return tw::SafeJava::Int(c, "getVersionCode", {context()});
    // The same 0 comes back without the native class, so treat it as unknown rather than as a real
    // version.
    return 0;
}

void CommonUtils::DownLoadAndroidApk(const std::string& downloadUrl) {
    if (auto& c = commonUtils()) {
        // Registration comes before the download starts and is the only one of the two calls that
        // receives the activity; downloadApk gets just the address.
        tw::SafeJava::Call(c, "registerDownloadApk", {activity()});
        tw::SafeJava::Call(c, "downloadApk", {downloadUrl});
    }
}

void CommonUtils::OpenAndroidAppStore(const std::string& targetAppBundleID, const std::string& downloadUrl) {
    // Both the bundle id and the download address are handed over; which of them is used is
    // decided on the native side.
    if (auto& c = commonUtils()) tw::SafeJava::Call(c, "openChinaShop", {context(), targetAppBundleID, downloadUrl});
}

void CommonUtils::ShowToast(const std::string& msg) {
    if (auto& c = commonUtils()) tw::SafeJava::Call(c, "showToast", {activity(), msg});
}

// Needs no native class. The product name becomes the body, so "r", "s" and "p" give
// "mailto:r?subject=s&body=p".
void CommonUtils::SendEmail(const std::string& recipients, const std::string& subjects,
                            const std::string& productName) {
    // Joined as given: the caller's texts are not escaped.
    tw::OpenURL("mailto:" + recipients + "?subject=" + subjects + "&body=" + productName);
}

// The first two parameters are unnamed because they are ignored: no message is sent to that object
// when the mail is opened.
void CommonUtils::SendEmail(const std::string&, const std::string&, const std::string& recipients,
                            const std::string& subjects, const std::string& productName) {
    SendEmail(recipients, subjects, productName);
}

// This and the next three are constants: they ignore the device and any argument, so their answers
// say nothing about the real locale or screen.
std::string CommonUtils::GetLacation() { return "CN"; }
std::string CommonUtils::GetSystemLanguage() { return ""; }
double CommonUtils::getScreenHeight(double) { return 0; }
bool CommonUtils::IsPad() { return false; }

// False here means only that the check does not apply on this platform, not that the user refused
// access.
bool CommonUtils::CheckAppleCameraPermission() {
    notHere();
    return false;
}
bool CommonUtils::CheckAppleAlbumPermission() {
    notHere();
    return false;
}
bool CommonUtils::IsIphoneXAboveDivice() {
    notHere();
    return false;
}
void CommonUtils::RequestAppleCameraPermission() { notHere(); }
// The object and operation names are dropped, so a caller waiting for a reply message gets none
// from this call.
void CommonUtils::RequestAppleCameraPermission(const std::string&, const std::string&) { notHere(); }
void CommonUtils::RequestAppleAblumPermission() { notHere(); }
void CommonUtils::RequestAppleAblumPermission(const std::string&, const std::string&) { notHere(); }
void CommonUtils::RequestiOSIDFAPermission() { notHere(); }
void CommonUtils::RequestiOSIDFAPermission(const std::string&, const std::string&) { notHere(); }
void CommonUtils::ShowAppleSystemCommentDialog() { notHere(); }
// Takes the dialog texts only to keep the signature; no update check or dialog follows.
void CommonUtils::CheckUpdate(const std::string&, const std::string&, const std::string&, const std::string&,
                              const std::string&) {
    notHere();
}
