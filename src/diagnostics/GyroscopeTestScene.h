// The scene "GyroscopeTest": a camera with the attitude test at the origin, and the label pictures it shows.
#pragma once

#include "platform/render/Texture.h"

#include <memory>
#include <vector>

namespace tw {
class Scene;
}

inline constexpr const char* kGyroscopeTestSceneName = "GyroscopeTest";

// Registers the scene under `buildIndex` and its components with the template registry.
void RegisterGyroscopeTestScene(int buildIndex);
void BuildGyroscopeTestScene(tw::Scene& scene);
// Six white cards with rounded corners naming the sides: "+X" above "plus x", and so on.
std::vector<std::shared_ptr<tw::Texture>> MakeGyroscopeLabels();
