// Light sources and the scene-wide ambient light. A directional light shines along its object's forward axis;
// the first enabled one with shadows casts them (a shadow map filtered for soft edges).
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace tw {

template <class C> class FieldTable;

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    glm::vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.85f;  // 0: no darkening, 1: only ambient light in the shadow
    float shadowBias = 0.002f;     // in shadow-map depth
    float shadowNormalBias = 0.6f; // in shadow-map texels, along the surface normal
    float shadowSoftness = 1.5f;   // filter radius in texels of a 2048 map (Soft only)

    glm::vec3 direction() const; // world direction the light travels

    // Enabled lights on active objects, in the order they were enabled.
    static const std::vector<Light*>& allLights();
    // The light that casts the shadows: the first enabled directional light whose shadows are on.
    static Light* ShadowCaster();

    static void Fields(FieldTable<Light>& f);
    void OnEnable() override;
    void OnDisable() override;
};

// Ambient light from the sky above and the ground below, blended by the surface's normal.
struct RenderSettings {
    static inline glm::vec3 ambientSkyColor{0.64f, 0.72f, 0.84f};
    static inline glm::vec3 ambientEquatorColor{0.58f, 0.60f, 0.64f};
    static inline glm::vec3 ambientGroundColor{0.36f, 0.33f, 0.31f};
    static inline float ambientIntensity = 0.85f;
};

} // namespace tw
