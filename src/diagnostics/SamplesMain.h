// The samples menu (scene "SamplesMain", class Main): four buttons, each logging a line and opening a sample
// scene by name in place of the menu. Also registers every sample scene.
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace tw {
class Scene;
}

inline constexpr const char* kSamplesMainSceneName = "SamplesMain";

class Main : public tw::Component {
public:
    void OnClickAdsSampleBtn();
    void OnClickPromotionSampleBtn();
    void OnClickUtilsSampleBtn();
    void onClickAnalyticsSample();

private:
    void open(const std::string& line, const std::string& scene);
};

// The menu, the ads sample (also as "SplashAdSample", the name the menu opens it by), the analytics, the
// analytics-facade and the device-utilities samples, at build indices firstIndex, firstIndex + 1, ...
// Returns the next free index.
int RegisterSampleScenes(int firstIndex);
void BuildSamplesMainScene(tw::Scene& scene);
