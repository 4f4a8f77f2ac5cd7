/*
 * Turns its own object with the attitude sensor inside six coloured squares and prints the
 * sensor's values. Start switches the sensor on and builds the squares; from then on Update and
 * OnGUI each read the sensor afresh through the shared sensor() object. The printed attitude is
 * the unconverted one, while the transform gets the result of ConvertAttitude.
 */
#include "diagnostics/GyroscopeTest.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugText.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Screen.h"

#include <cstdio>

namespace {

struct Side {
    glm::vec3 position, euler;
    const char* name;
    glm::vec4 color;
};

// Start pairs row i with labels[i], so reordering these rows alone would put the wrong picture on
// a square.
const Side kSides[6] = {
    {{1, 0, 0}, {0, 90, 0}, "plus x", {0.9f, 0.1f, 0.1f, 1}}, {{0, 1, 0}, {-90, 0, 0}, "plus y", {0.1f, 0.9f, 0.1f, 1}},
    {{0, 0, 1}, {0, 0, 0}, "plus z", {0.1f, 0.1f, 0.9f, 1}},  {{-1, 0, 0}, {0, -90, 0}, "neg x", {0.9f, 0.5f, 0.5f, 1}},
    {{0, -1, 0}, {90, 0, 0}, "neg y", {0.5f, 0.9f, 0.5f, 1}}, {{0, 0, -1}, {0, 180, 0}, "neg z", {0.5f, 0.5f, 0.9f, 1}},
};

std::string text(const glm::quat& q) {
    char buffer[96];
    // Adding 0 turns -0 into 0.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f, %.2f)", q.x + 0.f, q.y + 0.f, q.z + 0.f, q.w + 0.f);
    return buffer;
}

std::string text(const glm::vec3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", v.x + 0.f, v.y + 0.f, v.z + 0.f);
    return buffer;
}

} // namespace

// The function-local static gives all callers the same sensor. Until its functions are replaced it
// reports no support and the identity attitude.
AttitudeSensor& GyroscopeTest::sensor() {
    static AttitudeSensor s;
    return s;
}

// The constructor takes w first, so the result reads (x, y, -z, -w). A quaternion and its negative
// are the same rotation: the identity (0, 0, 0, 1) becomes (0, 0, 0, -1), which still turns
// nothing.
glm::quat GyroscopeTest::ConvertAttitude(const glm::quat& a) { return glm::quat(-a.w, a.x, a.y, -a.z); }

// Integer division drops the fraction: a width of 1080 gives 43.
int GyroscopeTest::LabelFontSize() { return tw::Screen::width() / 25; }

std::vector<std::string> GyroscopeTest::GuiLines() {
    const AttitudeSensor& s = sensor();
    const glm::quat attitude = s.attitude();
    return {
        std::string("supportGyroscope: ") + (s.isSupported() ? "True" : "False"),
        std::string("Orientation: ") + tw::Screen::OrientationName(tw::Screen::orientation()),
        "input.gyro.attitude: " + text(attitude),
        "input.gyro.attitude: " + text(tw::rotation::ToEuler(attitude)),
        "iphone width/font: " + std::to_string(tw::Screen::width()) + " : " + std::to_string(LabelFontSize()),
    };
}

void GyroscopeTest::Start() {
    sensor().setEnabled(true);

    // A missing camera is only reported; the squares are still built and the object still turns.
    if (tw::Camera* camera = gameObject().GetComponent<tw::Camera>()) {
        camera->backgroundColor = {0.19215687f, 0.3019608f, 0.4745098f, 1.f};
        camera->clearFlags = tw::CameraClearFlags::SolidColor;
    } else {
        tw::Log::Warning("GyroscopeTest on \"" + name() + "\" has no camera to turn");
    }
    transform().setPosition({0, 0, 0});

    tw::GameObject* square = tw::CreatePrimitive(tw::PrimitiveType::Quad);
    quads.clear();
    for (size_t i = 0; i < 6; ++i) {
        const Side& side = kSides[i];
        tw::GameObject* copy = tw::Instantiate(*square);
        copy->transform().setPosition(side.position);
        copy->transform().setRotation(tw::rotation::FromEuler(side.euler));
        copy->setName(side.name);
        if (auto* r = copy->GetComponent<tw::MeshRenderer>(); r && r->material) {
            r->material->color = side.color;
            // With fewer than six labels, the squares left over get no texture.
            r->material->texture = i < labels.size() ? labels[i] : nullptr;
            // Nothing lights this scene: the squares show their own colours, the labels' rounded corners cut out.
            r->material->shading = tw::ShadingModel::Unlit;
            r->material->transparent = true;
        }
        // The growth is added, not multiplied: a scale of 1 becomes 1.25 on each axis.
        copy->transform().setLocalScale(copy->transform().localScale() + glm::vec3(0.25f));
        quads.push_back(copy);
    }
    // The first square served only as the pattern for the copies; left in place it would be a
    // seventh one in the scene.
    tw::Destroy(square);
}

void GyroscopeTest::Update() { transform().setRotation(ConvertAttitude(sensor().attitude())); }

void GyroscopeTest::OnGUI() {
    const float size = static_cast<float>(LabelFontSize());
    float y = size * 0.5f;
    for (const std::string& line : GuiLines()) {
        // At a width of 1080 the size is 43, so the first line starts at 21.5 and each further one
        // 58.05 lower.
        tw::DebugText::Label(size * 0.5f, y, line, size);
        y += size * 1.35f;
    }
}
