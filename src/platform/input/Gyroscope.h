// The device's tilt as the game reads it: gravity in the device frame and the attitude, from whichever
// source is installed, through the one tilt filter (a reading its source smoothed already passes as it is). Updated
// once a frame by the event pump while enabled.
//
// Gravity: x towards the right edge, y towards the top edge, z out of the screen, always 1 g long; flat on
// a table, screen up, it reads (0, 0, -1). Attitude: the rotation that takes device-frame vectors into a
// reference frame whose z is up, identity for the device lying flat; without a rate sensor it follows the
// gravity with the least rotation from frame to frame (it cannot see turns about the vertical).
#pragma once

#include "platform/input/TiltFilter.h"
#include "platform/input/TiltSource.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace tw {

class Gyroscope {
public:
    Gyroscope();
    ~Gyroscope();

    // True on desktop (the virtual tilt) and wherever a sensor exists; false only when switched off for the
    // app (the --no-tilt option), so the game's no-gyroscope path can be tried.
    bool supported() const { return supported_; }
    void setSupported(bool on);

    bool enabled() const { return enabled_; }
    // Switching on starts the source and the filter afresh from the current reading. Stays off when the
    // gyroscope is not supported.
    void setEnabled(bool on);

    glm::vec3 gravity() const { return gravity_; }
    glm::quat attitude() const { return attitude_; }
    // Radians a second about the device axes: measured when the source has a rate sensor, else derived
    // from the change of attitude.
    glm::vec3 rotationRate() const { return rotationRate_; }
    // The source's reading of this frame before filtering (for recording a tilt script), and whether the
    // source smoothed it itself (then it is also the gravity).
    glm::vec3 rawGravity() const { return raw_.gravity; }
    bool rawSmoothed() const { return raw_.smoothed; }

    // Installs a source (tests, the autopilot, a tilt script); null puts the default one back.
    void SetTiltSource(std::unique_ptr<TiltSource> source);
    void UseDefaultSource();
    TiltSource& source() const { return *source_; }

    TiltFilter::Settings filterSettings() const { return filter_.settings(); }
    void setFilterSettings(const TiltFilter::Settings& s) { filter_.setSettings(s); }

    // One frame; the event pump calls it after the frame's input is applied.
    void update(const TiltFrame& frame);
    // Back to the state of a fresh start: default source, disabled, supported, flat.
    void Reset();

private:
    void restartFromReading();

    std::unique_ptr<TiltSource> source_;
    TiltFilter filter_;
    TiltReading raw_;
    glm::vec3 gravity_{0.f, 0.f, -1.f};
    glm::quat attitude_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 rotationRate_{0.f};
    bool supported_ = true;
    bool enabled_ = false;
    bool fresh_ = true; // no reading since it was switched on
};

} // namespace tw
