#include "platform/input/Gyroscope.h"

#include "platform/core/Transform.h"
#include "platform/input/DeviceTilt.h"

#include <cmath>

namespace tw {
namespace {

const glm::vec3 kDown{0.f, 0.f, -1.f};
// How fast a rate sensor's integrated attitude is pulled back onto the measured gravity: slow enough not
// to pass the accelerometer's noise on, quick enough that drift never shows.
constexpr float kDriftCorrectionSeconds = 0.5f;

// The shortest rotation from one unit vector to another, exact down to the tiniest angles: the attitude is
// built from many small steps, and rounding each one to nothing would let it drift off the gravity.
glm::quat shortestArc(const glm::vec3& from, const glm::vec3& to) {
    float d = glm::dot(from, to);
    if (d < -1.f + 1e-6f) return rotation::FromTo(from, to);
    glm::vec3 c = glm::cross(from, to);
    return glm::normalize(glm::quat(1.f + d, c.x, c.y, c.z));
}

} // namespace

Gyroscope::Gyroscope() : source_(std::make_unique<DeviceTiltSource>()) {}
Gyroscope::~Gyroscope() = default;

void Gyroscope::setSupported(bool on) {
    supported_ = on;
    if (!on) enabled_ = false;
}

void Gyroscope::setEnabled(bool on) {
    on = on && supported_;
    if (on && !enabled_) {
        source_->restart();
        fresh_ = true;
    }
    enabled_ = on;
}

void Gyroscope::SetTiltSource(std::unique_ptr<TiltSource> source) {
    source_ = source ? std::move(source) : std::make_unique<DeviceTiltSource>();
    source_->restart();
    fresh_ = true;
}

void Gyroscope::UseDefaultSource() { SetTiltSource(nullptr); }

void Gyroscope::Reset() {
    source_ = std::make_unique<DeviceTiltSource>();
    filter_ = TiltFilter();
    raw_ = TiltReading{};
    gravity_ = kDown;
    attitude_ = glm::quat(1.f, 0.f, 0.f, 0.f);
    rotationRate_ = glm::vec3(0.f);
    supported_ = true;
    enabled_ = false;
    fresh_ = true;
}

void Gyroscope::restartFromReading() {
    filter_.reset(raw_.gravity);
    gravity_ = filter_.value();
    attitude_ = rotation::FromTo(gravity_, kDown);
    rotationRate_ = glm::vec3(0.f);
}

void Gyroscope::update(const TiltFrame& frame) {
    if (!enabled_) return;
    TiltReading reading;
    bool measured = source_->read(frame, reading);
    if (measured) raw_ = reading;
    if (fresh_) {
        fresh_ = false;
        restartFromReading();
        return;
    }
    const float dt = frame.deltaTime;
    if (raw_.smoothed) {
        // The filter keeps the value, so that a later unsmoothed source goes on from here without a jump.
        filter_.reset(raw_.gravity);
        gravity_ = filter_.value();
    } else {
        gravity_ = filter_.update(raw_.gravity, dt);
    }
    if (!(dt > 0.f)) return;

    const glm::quat before = attitude_;
    if (measured && raw_.hasRotationRate) {
        glm::vec3 turn = raw_.rotationRate * dt;
        float angle = glm::length(turn);
        if (angle > 0.f) attitude_ = attitude_ * glm::angleAxis(angle, turn / angle);
        glm::vec3 predicted = glm::inverse(attitude_) * kDown;
        float share = 1.f - std::exp(-dt / kDriftCorrectionSeconds);
        attitude_ = attitude_ * glm::slerp(glm::quat(1.f, 0.f, 0.f, 0.f), shortestArc(gravity_, predicted), share);
        rotationRate_ = raw_.rotationRate;
    } else {
        // The least rotation that makes the attitude agree with the new gravity.
        glm::vec3 predicted = glm::inverse(attitude_) * kDown;
        attitude_ = attitude_ * shortestArc(gravity_, predicted);
        glm::quat delta = glm::inverse(before) * attitude_;
        if (delta.w < 0.f) delta = -delta;
        float angle = glm::angle(delta);
        rotationRate_ = angle > 1e-7f ? glm::axis(delta) * (angle / dt) : glm::vec3(0.f);
    }
    attitude_ = glm::normalize(attitude_);
}

} // namespace tw
