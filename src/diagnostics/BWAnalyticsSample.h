// The analytics-facade sample scene ("BWAnalyticsSample"): one button per operation of BWAnalytics, each with
// example arguments.
#pragma once

#include "platform/core/Component.h"

namespace tw {
class Scene;
}

inline constexpr const char* kBWAnalyticsSampleSceneName = "BWAnalyticsSample";

class BWAnalyticsSample : public tw::Component {
public:
    static constexpr const char* kPage = "samplepage";

    // With the product name and the settings thinking.appId and thinking.url; skipped without an app id.
    void InitBWAnalytics();
    void LogLaunchWithType();
    void LogPageViewBeginEventWithPage();
    void LogPageViewEndEventWithPage();
    void LogClickEventWithPage();
    void LogTaskEventWithPageNew();
    void LogTaskEventWithPage();
    void LogShowEventWithPage();
    void SetUserProperty();
    void AddUserProperty();
    void UpdateUserProperty();
    void ResetSession();
    void IncreaseRewardShowCount();
    void IncreaseInterstitialShowCount();
    void IncreaseNativeShowCount();
    void IncreaseBannerShowCount();
    void IncreaseSplashShowCount();
    void InterspageShowCount();
    void UpdateTrackerNetwork();
    // Logs the answer.
    void GetDeviceId();
};

void RegisterBWAnalyticsSampleScene(int buildIndex);
void BuildBWAnalyticsSampleScene(tw::Scene& scene);
