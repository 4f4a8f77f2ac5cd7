// A view into the world from its object's transform. Cameras draw in order of `depth` (lowest first); each
// clears its part of the frame as `clearFlags` says, then draws the layers in `cullingMask`, then runs its
// post effects.
//
// Screen points are pixels with the origin at the bottom left and y up; z of a screen point is the distance
// in world units in front of the camera. The world is left-handed (+z forward); the conversion to GL's
// right-handed clip space lives in `worldToCameraMatrix` and nowhere else.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Ray.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace tw {

class ScreenEffect;
template <class C> class FieldTable;

enum class CameraClearFlags {
    Skybox,     // the sky gradient below
    SolidColor, // `backgroundColor`
    Depth,      // keep the picture, clear depth (a camera drawn on top of another)
    Nothing
};

// A sky of three colours blended by the height of the view direction, with a soft glow towards the sun
// (the first directional light).
struct SkyGradient {
    glm::vec3 zenith{0.23f, 0.45f, 0.78f};
    glm::vec3 horizon{0.72f, 0.84f, 0.94f};
    glm::vec3 ground{0.30f, 0.36f, 0.50f};
    float sunGlow = 0.35f;
};

class Camera : public Component {
public:
    float fieldOfView = 60.f; // vertical, degrees
    // Moves the picture across the viewport without turning the camera, in viewport sizes: (0, 0.1) draws
    // what the camera looks at a tenth of the height above the viewport's centre.
    glm::vec2 lensShift{0.f};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f; // half the view's height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 1.f};
    SkyGradient sky;
    float depth = 0.f;
    unsigned cullingMask = ~0u;         // one bit per layer
    glm::vec4 rect{0.f, 0.f, 1.f, 1.f}; // viewport: x, y, width, height as fractions of the screen

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    // The enabled cameras in drawing order (by depth; equal depths keep their enabling order).
    static std::vector<Camera*> DrawingOrder();

    // The viewport in pixels of the current screen.
    glm::ivec4 pixelRect() const;
    int pixelWidth() const { return pixelRect().z; }
    int pixelHeight() const { return pixelRect().w; }
    float aspect() const;

    // World to GL eye space (right-handed, looking down -z).
    glm::mat4 worldToCameraMatrix() const;
    // The same for a camera placed at `position` with `rotation`, wherever this one stands.
    static glm::mat4 WorldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation);
    // GL eye space to clip space (depth -1..1).
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // x, y in pixels, z the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // 0..1 across the viewport, origin at the bottom left; z as above.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // Post effects in the order they run. Effects that are components add themselves when enabled and remove
    // themselves when disabled; anything else must remove itself before it goes.
    void AddEffect(ScreenEffect* effect);
    void RemoveEffect(ScreenEffect* effect);
    const std::vector<ScreenEffect*>& effects() const { return effects_; }

    static void Fields(FieldTable<Camera>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::mat4 unshiftedProjection() const;
    std::vector<ScreenEffect*> effects_;
};

} // namespace tw
