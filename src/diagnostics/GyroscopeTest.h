// A test scene for the device's attitude sensor: a camera at the origin inside six coloured, labelled squares
// (one on each side: plus and minus x, y and z) that turns with the device, and the sensor's raw values on
// screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {
class GameObject;
}

// The attitude sensor as this scene sees it. The app points it at the device's gyroscope; tests script it.
// The attitude is the quaternion (x, y, z, w) as the sensor reports it, before the scene's conversion.
struct AttitudeSensor {
    std::function<bool()> isSupported = [] { return false; };
    std::function<void(bool)> setEnabled = [](bool) {};
    std::function<glm::quat()> attitude = [] { return glm::quat(1.f, 0.f, 0.f, 0.f); };
};

class GyroscopeTest : public tw::Component {
public:
    // The six squares, made when the scene starts, in the order plus x, plus y, plus z, neg x, neg y, neg z.
    std::vector<tw::Ref<tw::GameObject>> quads;
    // The picture on each square, in the same order (scene content).
    std::vector<std::shared_ptr<tw::Texture>> labels;

    static AttitudeSensor& sensor();
    // The sensor's attitude as a rotation of the scene: (x, y, -z, -w).
    static glm::quat ConvertAttitude(const glm::quat& attitude);

    // The label font size: the screen width in pixels divided by 25.
    static int LabelFontSize();
    // The five lines printed on screen.
    static std::vector<std::string> GuiLines();

    void Start() override;
    void Update() override;
    void OnGUI() override;
};
