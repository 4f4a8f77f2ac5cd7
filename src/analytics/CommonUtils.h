// Device services only the native side can do (vibration, clipboard, sharing, saving media, permissions,
// app and version queries, app store, toasts), each one static call of com.velmor.tools.CommonUtils. Without
// that class every call does nothing and answers its fallback; a call the native side refuses or throws from
// is logged and answers the same fallback (SafeJava). The other phone platform's calls log
// "当前平台调用无效" here.
#pragma once

#include "platform/native/JavaBridge.h"

#include <cstdint>
#include <string>

enum class MediaType { Picture = 0, Video = 1 };

enum class Permission { GRANTED_ALBUM = 0, REFUSE_ALBUM = 1, GRANTED_CAMERA = 2, REFUSE_CAMERA = 3 };

class CommonUtils {
public:
    static constexpr const char* kJavaClass = "com.velmor.tools.CommonUtils";
    // The native class, taken on first use.
    static const tw::JavaObject& commonUtils();

    // Where an operation takes gameObjectName and gameFuncName, the native side answers later with a text
    // message to that scene object's operation.
    static void ShareInstagram(const std::string& gameObjectName, const std::string& gameFuncName,
                               const std::string& path);
    static void ShareNative(const std::string& gameObjectName, const std::string& gameFuncName, const std::string& path,
                            const std::string& title);
    static void CopyTextToClipboard(const std::string& text);
    static void Vibrator(int64_t millisecond);
    static bool CheckAndroidPermission(const std::string& permission);
    static void RequestAndroidPermission(const std::string& permission);
    static void SaveMedia(const std::string& gameObjectName, const std::string& gameFuncName,
                          const std::string& filePath, MediaType mediaType);
    static void CopyFile(const std::string& fromFile, const std::string& toFile);
    static bool IsAppInstall(const std::string& packageNameOrUrlSchemes);
    static std::string GetChannelName(const std::string& channelKey);
    static std::string GetVerName();
    static int32_t GetVerCode();
    static void DownLoadAndroidApk(const std::string& downloadUrl);
    static void OpenAndroidAppStore(const std::string& targetAppBundleID, const std::string& downloadUrl);
    static void ShowToast(const std::string& msg);

    // Without the native side.
    static void SendEmail(const std::string& recipients, const std::string& subjects, const std::string& productName);
    static void SendEmail(const std::string& gameObjectName, const std::string& gameFuncName,
                          const std::string& recipients, const std::string& subjects, const std::string& productName);
    static std::string GetLacation();
    static std::string GetSystemLanguage();
    static double getScreenHeight(double y);
    static bool IsPad();

    // The other platform's.
    static bool CheckAppleCameraPermission();
    static bool CheckAppleAlbumPermission();
    static bool IsIphoneXAboveDivice();
    static void RequestAppleCameraPermission();
    static void RequestAppleCameraPermission(const std::string& gameObjectName, const std::string& gameFuncName);
    static void RequestAppleAblumPermission();
    static void RequestAppleAblumPermission(const std::string& gameObjectName, const std::string& gameFuncName);
    static void RequestiOSIDFAPermission();
    static void RequestiOSIDFAPermission(const std::string& gameObjectName, const std::string& gameFuncName);
    static void ShowAppleSystemCommentDialog();
    static void CheckUpdate(const std::string& appStoreID, const std::string& titleText,
                            const std::string& positiveButtonText, const std::string& cancelButtonText,
                            const std::string& customMessageText);
};
