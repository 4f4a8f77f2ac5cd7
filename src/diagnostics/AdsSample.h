// The ads sample scene ("AdsSample"): buttons drive the ad component, every ad event shows in the log,
// a finished rewarded video adds a coin. Without the native ad manager its requests go to the simulated
// ads of FakeAds instead, whose panels raise the same events.
#pragma once

#include "ads/AdsSubscriptions.h"
#include "ads/FakeAds.h"
#include "platform/core/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tw {
class Scene;
}

inline constexpr const char* kAdsSampleSceneName = "AdsSample";

// How the install-attribution SDK is started: the account's app token and app secret, sandbox mode, no
// default tracker.
struct AdjustStart {
    std::string appToken;
    std::string environment = "sandbox";
    int64_t secretId = 0;
    std::array<int64_t, 4> secret{};
    std::optional<std::string> defaultTracker;
};

class AdsSample : public tw::Component {
public:
    static constexpr const char* kLogTag = "=====TwEngine ";
    // Logged when a rewarded video is closed before its end.
    static constexpr const char* kNoReward = "No coin: the video was closed before its end";

    tw::Ref<tw::Text> coinText;
    tw::Ref<tw::Button> bannerBtn;
    tw::Ref<tw::Button> hideBannerBtn;
    tw::Ref<tw::Button> interstitialBtn;
    tw::Ref<tw::Button> rewardVideoBtn;
    tw::Ref<tw::Button> floatingAdBtn;
    // Banner at the top when on.
    tw::Ref<tw::Toggle> topToggleBtn;
    int32_t coin = 0;
    // Where the requests go when there is no native ad manager.
    tw::Ref<FakeAds> fakeAds;

    // Starts the install-attribution SDK. By default through the Java bridge (class com.adjust.sdk.Adjust,
    // static "initSdk"); a build without that class logs that it is missing. Tests install their own.
    using AttributionStarter = std::function<void(const AdjustStart&)>;
    static AttributionStarter& Attribution();
    static void StartAdjustThroughBridge(const AdjustStart& start);

    void Start() override;
    void OnDestroy() override;

    void OnClickShowBanner();
    void OnClickHideBanner();
    void OnClickShowInterstitialBtn();
    void OnClickShowRewardVideoBtn();
    void initAdjustWithAndroid();
    void OnAdjustServerCallback(const std::string& args);
    void OnReward();
    void Log(const std::string& obj);

private:
    bool simulated() const;
    bool interstitialAvailable();
    bool rewardVideoAvailable();
    void subscribe();

    AdsSubscriptions subscriptions_;
};

// Registers the scene under `buildIndex` (and the message the native side answers it with).
void RegisterAdsSampleScene(int buildIndex, const char* sceneName = kAdsSampleSceneName);
void BuildAdsSampleScene(tw::Scene& scene);
