// The one filter a tilt source goes through (all but the desktop stand-ins, which smooth their own): a dead band that
// swallows jitter smaller than a fraction of a degree, then exponential smoothing along the sphere. Driven by the
// frame's game delta, so the same readings at the same frame times give the same output bit for bit; the smoothing
// constant is a time, so the feel does not change with the frame rate. It never overshoots: each step moves part of the
// way towards the reading along the great circle.
#pragma once

#include <glm/vec3.hpp>

namespace tw {

class TiltFilter {
public:
    struct Settings {
        // Changes of the reading smaller than this (from where the output rests) are ignored; larger ones
        // are followed less this much, so the output never jumps.
        float deadZoneDegrees = 0.25f;
        // Time for the output to cover 63% of the way to a new reading. Short enough that steering feels
        // immediate, long enough to calm a phone accelerometer's noise.
        float smoothingSeconds = 0.05f;
    };

    TiltFilter() = default;
    explicit TiltFilter(Settings s) : settings_(s) {}

    const Settings& settings() const { return settings_; }
    void setSettings(const Settings& s) { settings_ = s; }

    // Starts at this reading with no history.
    void reset(const glm::vec3& gravity);
    // One frame: the reading (any non-zero length) and the frame's delta in seconds. Returns a unit vector.
    glm::vec3 update(const glm::vec3& reading, float deltaTime);
    glm::vec3 value() const { return value_; }

private:
    Settings settings_;
    glm::vec3 value_{0.f, 0.f, -1.f};
};

// Turns the unit vector `from` towards `to` by at most `radians` along the great circle.
glm::vec3 RotateTowards(const glm::vec3& from, const glm::vec3& to, float radians);
// Angle between two non-zero vectors in radians.
float AngleBetween(const glm::vec3& a, const glm::vec3& b);

} // namespace tw
