// The desktop stand-in for tilting a phone: arrow keys or WASD, a drag with the right mouse button (or
// Shift + left), a controller's left stick or d-pad; with `touchDrag`, also a finger dragged on the screen
// (the stand-in of a phone without a gyroscope). Keys and drags spring back to level when released, like a
// phone put down.
//
// Each input is smoothed here, once: keys, d-pad and stick ramp at an even pace, a drag follows the pointer
// closely. The readings say so, and the gyroscope passes them on without its own smoothing (that filter is
// for a sensor's noise; a second stage in a row would only make the keys feel slow). A phone's sensor never
// comes through here, so none of these figures caps or slows it.
#pragma once

#include "platform/input/TiltSource.h"

namespace tw {

class VirtualTiltSource final : public TiltSource {
public:
    // Every figure of the stand-ins' feel, with why it is what it is.
    struct Settings {
        // The farthest keys, d-pad and stick tilt. The tilt games that feel best stop near 20 degrees: the ball
        // rolls briskly, and a counter-tilt still stops it within a cell or two.
        float keyMaxDegrees = 20.f;
        // Seconds from level to that tilt, and from it back to level, at an even pace: quick enough to steer
        // round a corner, long enough to read as a hand turning a phone; the ball stops running on as soon as
        // the key is up.
        float keyRampSeconds = 0.25f;
        // Stick deflections below this are drift and read as zero; above it the range is rescaled.
        float stickDeadZone = 0.15f;
        // Degrees per pixel dragged from where the drag began: 40 degrees over 300 pixels, a comfortable
        // movement of the wrist for the whole range.
        float dragDegreesPerPixel = 40.f / 300.f;
        // The farthest a drag tilts: the end of that movement.
        float dragMaxDegrees = 40.f;
        // Time for a drag's tilt to cover 63% of the way to where the pointer is: the hand already moves
        // smoothly, so only enough to hide the pointer's steps from frame to frame.
        float dragResponseSeconds = 0.05f;
        // A drag shorter than this is a hand resting on the mouse, not a tilt.
        float dragDeadZonePixels = 2.f;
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

private:
    // Where keys, d-pad and stick point: each axis -1..1 (x right edge down, y top edge down), in the unit disc.
    glm::vec2 keyTarget() const;
    // Where the drags point, in degrees.
    glm::vec2 dragTarget() const;

    Settings settings_;
    glm::vec2 keyTilt_{0.f};  // degrees
    glm::vec2 dragTilt_{0.f}; // degrees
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
