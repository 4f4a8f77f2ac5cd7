// The device-utilities sample scene ("CommonUtilsSample"): one button per operation of CommonUtils with
// example arguments, each answer in the log, and the receivers for the native side's later answers to
// sharing and saving (messages to the scene object "CommonUtilsSample").
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace tw {
class Scene;
}

inline constexpr const char* kCommonUtilsSampleSceneName = "CommonUtilsSample";

class CommonUtilsSample : public tw::Component {
public:
    static constexpr const char* kReceiver = "CommonUtilsSample";
    static constexpr const char* kPermission = "android.permission.CAMERA";

    // Files of the app data folder to share, save and copy: a picture the sample writes (the developer
    // scenes' shapes), and the app's own log.
    static std::string SamplePicture();
    static std::string SampleText();

    void ShareInstagram();
    void ShareNative();
    void CopyTextToClipboard();
    void Vibrator();
    void CheckAndroidPermission();
    void RequestAndroidPermission();
    void SaveMedia();
    void CopyFile();
    void IsAppInstall();
    void GetChannelName();
    void GetVerName();
    void GetVerCode();
    void DownLoadAndroidApk();
    void OpenAndroidAppStore();
    void ShowToast();
    void SendEmail();
    void GetLacation();
    void GetSystemLanguage();
    void getScreenHeight();
    void IsPad();
    void CheckAppleCameraPermission();
    void CheckAppleAlbumPermission();
    void IsIphoneXAboveDivice();
    void RequestAppleCameraPermission();
    void RequestAppleAblumPermission();
    void RequestiOSIDFAPermission();
    void ShowAppleSystemCommentDialog();
    void CheckUpdate();

    // The native side's answers.
    void OnShareInstagram(const std::string& answer);
    void OnShareNative(const std::string& answer);
    void OnSaveMedia(const std::string& answer);
    void OnPermission(const std::string& answer);

private:
    void answer(const std::string& operation, const std::string& result);
};

void RegisterCommonUtilsSampleScene(int buildIndex);
void BuildCommonUtilsSampleScene(tw::Scene& scene);
