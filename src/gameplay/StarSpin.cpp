#include "gameplay/StarSpin.h"

#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"

#include <cmath>

void StarSpin::Awake() {
    rest_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    // Stars of one level do not bob in step.
    phase_ = static_cast<float>(GetInstanceID() % 17) * 0.37f;
}

void StarSpin::Update() {
    const float t = static_cast<float>(tw::Time::time());
    const float spin = glm::radians(std::fmod(t * degreesPerSecond + phase_ * 57.3f, 360.f));
    // Turns about the vertical, whatever way the star was laid down in its template.
    transform().setLocalRotation(glm::angleAxis(spin, glm::vec3(0, 1, 0)) * restRotation_);
    transform().setLocalPosition(rest_ + glm::vec3(0, std::sin(t * bobSpeed + phase_) * bobHeight, 0));
}
