// Where the device tilt comes from: a sensor, the desktop stand-in, a script or code. A source gives a raw
// gravity once a frame; the gyroscope filters it the same way whatever the source, unless the source has
// smoothed it already.
//
// Device frame: x towards the right edge, y towards the top edge, z out of the screen, in g. Flat on a
// table, screen up, reads (0, 0, -1); the right edge down gives a positive x.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>

namespace tw {

// The frame a reading is taken for: game time, so that replays and tests are exact.
struct TiltFrame {
    double time = 0.0;
    float deltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
};

struct TiltReading {
    glm::vec3 gravity{0.f, 0.f, -1.f};
    // Angular speed in radians a second about the device axes, when the source measures it.
    bool hasRotationRate = false;
    glm::vec3 rotationRate{0.f};
    // The source smoothed this reading itself (the desktop stand-ins): the gyroscope passes it on as it is,
    // so that it is smoothed once, not twice.
    bool smoothed = false;
};

class TiltSource {
public:
    virtual ~TiltSource() = default;
    virtual std::string name() const = 0;
    // The raw reading for this frame; false when there is none (the last one holds).
    virtual bool read(const TiltFrame& frame, TiltReading& out) = 0;
    // The gyroscope was switched on: start again from rest.
    virtual void restart() {}
};

// Gravity for the device tilted by `rightDegrees` (right edge down) and `upDegrees` (top edge down), taken
// together as one tilt of their combined size towards their combined direction; unit length.
glm::vec3 GravityFromTilt(float rightDegrees, float upDegrees);
// The inverse: how far, in degrees, the device is tilted to the right and to the top.
glm::vec2 TiltFromGravity(const glm::vec3& gravity);
// Gravity for a browser's deviceorientation angles (W3C): beta about x (top edge up positive), gamma about y
// (right edge down positive), in degrees; unit length.
glm::vec3 GravityFromOrientation(double betaDegrees, double gammaDegrees);
// Degrees between a gravity and the flat device.
float TiltAngle(const glm::vec3& gravity);

// Set from code: tests and the autopilot.
class ManualTiltSource final : public TiltSource {
public:
    std::string name() const override { return "manual"; }
    bool read(const TiltFrame&, TiltReading& out) override;
    void setGravity(const glm::vec3& gravity) { gravity_ = gravity; }
    void setTilt(float rightDegrees, float upDegrees) { gravity_ = GravityFromTilt(rightDegrees, upDegrees); }
    glm::vec3 gravity() const { return gravity_; }

private:
    glm::vec3 gravity_{0.f, 0.f, -1.f};
};

// A function of the frame: the autopilot's steering, generated motions.
class FunctionTiltSource final : public TiltSource {
public:
    using Fn = std::function<glm::vec3(const TiltFrame&)>;
    FunctionTiltSource(std::string name, Fn fn) : name_(std::move(name)), fn_(std::move(fn)) {}
    std::string name() const override { return name_; }
    bool read(const TiltFrame& frame, TiltReading& out) override;

private:
    std::string name_;
    Fn fn_;
};

} // namespace tw
