#include "gameplay/StarSpin.h"

#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"

#include <cmath>

void StarSpin::Awake() {
    rest_ = transform().localPosition();
    // Stars of one level do not bob in step.
    phase_ = static_cast<float>(GetInstanceID() % 17) * 0.37f;
}

void StarSpin::Update() {
    const float t = static_cast<float>(tw::Time::time());
    glm::vec3 euler = transform().localEulerAngles();
    euler.y = std::fmod(t * degreesPerSecond + phase_ * 57.3f, 360.f);
    transform().setLocalEulerAngles(euler);
    transform().setLocalPosition(rest_ + glm::vec3(0, std::sin(t * bobSpeed + phase_) * bobHeight, 0));
}
