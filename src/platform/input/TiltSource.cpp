/*
 * Turns tilt angles into gravity and back, and answers reads for two sources driven by code, which
 * reset the whole reading first so that no rate or flag from an earlier frame stays in it.
 */
#include "platform/input/TiltSource.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace tw {

glm::vec3 GravityFromTilt(float rightDegrees, float upDegrees) {
    glm::vec2 t(rightDegrees, upDegrees);
    float size = glm::length(t);
    if (size < 1e-6f) return {0.f, 0.f, -1.f};
    // 3 degrees right and 4 up make one tilt of 5 degrees towards (0.6, 0.8). Sizes past 180 stop
    // at upside down.
    float angle = glm::radians(std::min(size, 180.f));
    glm::vec2 dir = t / size;
    float s = std::sin(angle);
    return {dir.x * s, dir.y * s, -std::cos(angle)};
}

glm::vec3 GravityFromOrientation(double betaDegrees, double gammaDegrees) {
    const double b = betaDegrees * M_PI / 180.0, g = gammaDegrees * M_PI / 180.0;
    // Down in the device frame: the third row of the rotation Rz(alpha) Rx(beta) Ry(gamma), negated.
    return glm::vec3(std::cos(b) * std::sin(g), -std::sin(b), -std::cos(b) * std::cos(g));
}

glm::vec2 TiltFromGravity(const glm::vec3& gravity) {
    float len = glm::length(gravity);
    if (len < 1e-9f) return glm::vec2(0.f);
    glm::vec3 g = gravity / len;
    glm::vec2 dir(g.x, g.y);
    float d = glm::length(dir);
    // Gravity along z has no sideways direction; upside down is reported as 180 degrees up.
    if (d < 1e-9f) return glm::vec2(0.f, g.z > 0.f ? 180.f : 0.f);
    return dir / d * TiltAngle(g);
}

float TiltAngle(const glm::vec3& gravity) {
    float len = glm::length(gravity);
    if (len < 1e-9f) return 0.f;
    // Rounding can push the ratio just past 1, where acos gives NaN.
    return glm::degrees(std::acos(std::clamp(-gravity.z / len, -1.f, 1.f)));
}

bool ManualTiltSource::read(const TiltFrame&, TiltReading& out) {
    out = TiltReading{};
    out.gravity = gravity_;
    return true;
}

bool FunctionTiltSource::read(const TiltFrame& frame, TiltReading& out) {
    out = TiltReading{};
    out.gravity = fn_(frame);
    return true;
}

} // namespace tw
