// The desktop stand-in for tilting a phone: arrow keys or WASD, a drag with the right mouse button (or
// Shift + left), a controller's left stick or d-pad; with `touchDrag`, also a finger dragged on the screen
// (the stand-in of a phone without a gyroscope). Each gives a target tilt direction; the tilt eases
// towards it and never exceeds the maximum. Keys and drags spring back to flat when released, like a
// phone put down.
#pragma once

#include "platform/input/TiltSource.h"

namespace tw {

class VirtualTiltSource final : public TiltSource {
public:
    struct Settings {
        float maxTiltDegrees = 35.f;
        // Time to cover 63% of the way to a new target: quick enough to steer, slow enough to look like a
        // hand turning a phone.
        float easeSeconds = 0.12f;
        // A drag of this many pixels tilts fully.
        float dragPixelsForFullTilt = 200.f;
        // Stick deflections below this are drift and read as zero; above it the range is rescaled.
        float stickDeadZone = 0.15f;
        // A one-finger drag tilts too, away from where it began.
        bool touchDrag = false;
    };

    VirtualTiltSource() = default;
    explicit VirtualTiltSource(Settings s) : settings_(s) {}

    std::string name() const override { return "virtual"; }
    bool read(const TiltFrame& frame, TiltReading& out) override;
    void restart() override;

    const Settings& settings() const { return settings_; }
    void setSettings(const Settings& s) { settings_ = s; }

    // The target of this frame: each axis -1..1 (x right edge down, y top edge down), within the unit disc.
    glm::vec2 target() const;
    // The eased tilt as a fraction of the maximum, same axes.
    glm::vec2 current() const { return current_; }

private:
    Settings settings_;
    glm::vec2 current_{0.f};
    bool dragging_ = false;
    glm::vec2 dragFrom_{0.f};
    bool touching_ = false;
    glm::vec2 touchFrom_{0.f};
    glm::vec2 touchAt_{0.f};
};

// Clamps to the unit disc.
glm::vec2 ClampToUnitDisc(const glm::vec2& v);
// Zero inside the dead zone, then rescaled so the rim still reads 1.
glm::vec2 ApplyRadialDeadZone(const glm::vec2& v, float deadZone);

} // namespace tw
