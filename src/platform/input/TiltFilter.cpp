#include "platform/input/TiltFilter.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace tw {
namespace {

glm::vec3 unitOr(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-9f && std::isfinite(len) ? v / len : fallback;
}

} // namespace

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    // atan2 of the cross and dot products keeps its precision for tiny angles, where acos does not.
    return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
}

glm::vec3 RotateTowards(const glm::vec3& from, const glm::vec3& to, float radians) {
    float angle = AngleBetween(from, to);
    if (angle <= radians) return to;
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-7f) {
        // Opposite vectors: any axis at right angles does; pick one that does not depend on noise.
        axis = glm::cross(from, std::abs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    return glm::normalize(glm::angleAxis(radians, glm::normalize(axis)) * from);
}

void TiltFilter::reset(const glm::vec3& gravity) { value_ = unitOr(gravity, {0.f, 0.f, -1.f}); }

glm::vec3 TiltFilter::update(const glm::vec3& reading, float deltaTime) {
    glm::vec3 input = unitOr(reading, value_);
    if (!(deltaTime > 0.f)) return value_;
    float dead = glm::radians(std::max(0.f, settings_.deadZoneDegrees));
    float gap = AngleBetween(value_, input) - dead;
    if (gap <= 0.f) return value_;
    float share = settings_.smoothingSeconds > 0.f ? 1.f - std::exp(-deltaTime / settings_.smoothingSeconds) : 1.f;
    value_ = RotateTowards(value_, input, gap * share);
    return value_;
}

} // namespace tw
