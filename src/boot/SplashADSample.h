// The controller of the first scene: the splash panel, the loading bar and the network-error dialog. It starts
// the boot entry and the SDK's ad component, and closes the splash once the start-up sequence says so. A
// splash ad is shown only while the splash is up; its subscription ends when the splash closes.
#pragma once

#include "ads/AdsSubscriptions.h"
#include "boot/UILoader.h"
#include "boot/UIWorkError.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

class SplashADSample : public tw::Component {
public:
    static inline SplashADSample* inst = nullptr;

    tw::Ref<tw::RectTransform> rectSplash;
    tw::Ref<tw::RectTransform> tipsRect;
    tw::Ref<tw::Text> tipsTxt;
    tw::Ref<tw::Text> tipTitle;
    std::string nextSceneName;
    tw::Ref<UIWorkError> uiWorkerror;
    tw::Ref<UILoader> uiLoader;

    std::string lang = "zh";
    int32_t bfinish = 0;

    static void Fields(tw::FieldTable<SplashADSample>& f) {
        f.field("rectSplash", &SplashADSample::rectSplash)
            .field("tipsRect", &SplashADSample::tipsRect)
            .field("tipsTxt", &SplashADSample::tipsTxt)
            .field("tipTitle", &SplashADSample::tipTitle)
            .field("nextSceneName", &SplashADSample::nextSceneName)
            .field("uiWorkerror", &SplashADSample::uiWorkerror)
            .field("uiLoader", &SplashADSample::uiLoader);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Logged at the close when no splash ad had loaded while the splash was up (none is shown later).
    static constexpr const char* kNoSplashAd = "No splash ad: none had loaded while the splash was up";

    void SplashFinish();
    void ShowNetworkError(int32_t kind);
    void ShowNetworkError(const std::string& text, std::function<void()> action);
    void HideNetworkError();
    void ShowTips();

    // The tips of a language: its title and one to three tips; nullptr for a language without tips.
    struct Tips {
        const char* title;
        std::vector<const char*> tips;
    };
    static const Tips* TipsFor(const std::string& lang);

private:
    void OnSplashAdLoaded();
    // Tells the renderer whether the panel hides the scenes behind it.
    void CoverScenes(bool cover);

    AdsSubscriptions splashAds_;
    bool splashAdShown_ = false;
    bool coversScenes_ = false;
};
