// The analytics sample scene ("AnalyticsSample"): one button per example call of Analytics.
#pragma once

#include "platform/core/Component.h"

namespace tw {
class Scene;
}

inline constexpr const char* kAnalyticsSampleSceneName = "AnalyticsSample";

class AnalyticsSample : public tw::Component {
public:
    void LogAdjustEvent();
    void LogAdjustRevenueEvent();
    void SetThinkTrackEvent();
    void SetThinkLoginID();
    void SetThinkVistorID();
    void SetThinkLogout();
    void SetThinkSuperProperties();
    void UnsetThinkProperties();
    // Starts a timed event and ends it 10 s later.
    void SetThinkTimeTrackEvent();
    void SetThinkUser();
    void SetThinkUserOnce();
    void SetThinkUserAdd();
    void DeleteThinkUser();
};

void RegisterAnalyticsSampleScene(int buildIndex);
void BuildAnalyticsSampleScene(tw::Scene& scene);
