/*
 * Paints the label pictures for the attitude test and builds and registers its scene. Registration
 * hands BuildGyroscopeTestScene to the scene manager as the builder. The builder makes one camera
 * object, adds the test component to it and fills its labels, which the component's Start puts on
 * the squares.
 */
#include "diagnostics/GyroscopeTestScene.h"

#include "diagnostics/GyroscopeTest.h"
#include "diagnostics/forwardtest.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/render/BitmapText.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderComponents.h"

#include <algorithm>
#include <cmath>

namespace {

// Coverage of a pixel centre by a rounded rectangle inset `inset` from the card's edges.
float roundedCoverage(float x, float y, float size, float inset, float radius) {
    float half = size * 0.5f - inset;
    // qx and qy tell how far the point lies beyond the inner rectangle whose corners are the
    // centres of the corner arcs; negative values lie within it.
    float qx = std::abs(x - size * 0.5f) - (half - radius), qy = std::abs(y - size * 0.5f) - (half - radius);
    // The signed distance to the rounded edge, negative inside. The hypot term handles points
    // beyond the inner rectangle, the min term those within it.
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
    // The edge is smoothed over one pixel: a centre on the edge gives 0.5, one half a pixel inside
    // gives 1 and one half a pixel outside gives 0.
    return std::clamp(0.5f - outside, 0.f, 1.f);
}

std::shared_ptr<tw::Texture> card(const char* axis, const char* name) {
    const int size = 256;
    auto t = std::make_shared<tw::Texture>(size, size);
    auto& px = t->mutablePixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            float body = roundedCoverage(cx, cy, size, 2.f, 28.f);
            // A thin darker frame just inside the edge.
            float frame = roundedCoverage(cx, cy, size, 14.f, 18.f) - roundedCoverage(cx, cy, size, 19.f, 14.f);
            // The frame is the difference of two rounded rectangles, so it fills the band between
            // insets 14 and 19. There the shade drops to 0.78 and the pixel value from 255 to 198.
            float shade = 1.f - 0.22f * std::clamp(frame, 0.f, 1.f);
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(255.f * shade);
            // Only alpha carries the card's outline. The colour stays white beyond it, so blending
            // at the edge brings in no dark fringe.
            p[3] = static_cast<uint8_t>(255.f * body);
        }
    const glm::vec4 ink{0.08f, 0.08f, 0.1f, 1.f};
    const float big = 96.f, small = 30.f;
    glm::vec2 axisSize = tw::BitmapText::Measure(axis, big), nameSize = tw::BitmapText::Measure(name, small);
    tw::BitmapText::Draw(*t, (size - axisSize.x) * 0.5f, 58.f, axis, big, ink);
    tw::BitmapText::Draw(*t, (size - nameSize.x) * 0.5f, 170.f, name, small, ink);
    t->setName(std::string("label ") + name);
    t->setMipmaps(true);
    return t;
}

} // namespace

std::vector<std::shared_ptr<tw::Texture>> MakeGyroscopeLabels() {
    return {card("+X", "plus x"), card("+Y", "plus y"), card("+Z", "plus z"),
            card("-X", "neg x"),  card("-Y", "neg y"),  card("-Z", "neg z")};
}

void BuildGyroscopeTestScene(tw::Scene&) {
    tw::GameObject* eye = tw::GameObject::Create("Main Camera");
    eye->setTag("MainCamera");
    auto* camera = eye->AddComponent<tw::Camera>();
    // Wide enough that the square ahead shows whole on a portrait screen.
    camera->fieldOfView = 100.f;
    // The squares' centres lie one unit from the camera, between the near and far planes.
    camera->nearClipPlane = 0.05f;
    camera->farClipPlane = 100.f;
    auto* test = eye->AddComponent<GyroscopeTest>();
    test->labels = MakeGyroscopeLabels();
}

void RegisterGyroscopeTestScene(int buildIndex) {
    tw::RegisterRenderComponents();
    // The check on one name stands for both components, so a repeated call adds neither of them
    // again.
    if (!tw::ComponentRegistry::Has("GyroscopeTest")) {
        tw::ComponentRegistry::Add<GyroscopeTest>("GyroscopeTest");
        tw::ComponentRegistry::Add<forwardtest>("forwardtest");
    }
    tw::SceneManager::Register(buildIndex, kGyroscopeTestSceneName, BuildGyroscopeTestScene);
}
