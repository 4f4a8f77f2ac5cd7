/*
 * Makes a tilt out of keys, controller, mouse drags and touch. Each read first works out which
 * drags are under way, then moves two tilts, held in degrees between reads, towards their goals:
 * the one for keys and controller at a steady pace, the one for drags by exponential easing. Their
 * sum is capped, turned into gravity and marked as smoothed. When the input stops the goals fall
 * to zero, so the tilt springs back to flat.
 */
#include "platform/input/VirtualTilt.h"

#include "platform/input/Input.h"
#include "platform/input/InputDevices.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace tw {
namespace {

glm::vec2 clampLength(const glm::vec2& v, float most) {
    float len = glm::length(v);
    return len > most && len > 0.f ? v * (most / len) : v;
}

// Moves `from` straight towards `to` by at most `distance`.
glm::vec2 moveTowards(const glm::vec2& from, const glm::vec2& to, float distance) {
    glm::vec2 gap = to - from;
    float len = glm::length(gap);
    return len <= distance ? to : from + gap * (distance / len);
}

} // namespace

glm::vec2 ClampToUnitDisc(const glm::vec2& v) { return clampLength(v, 1.f); }

glm::vec2 ApplyRadialDeadZone(const glm::vec2& v, float deadZone) {
    float len = glm::length(v);
    if (len <= deadZone || deadZone >= 1.f) return glm::vec2(0.f);
    // Rescaled so that the output grows from 0 at the edge of the zone: with a zone of 0.2, a
    // length of 0.6 gives 0.4 / 0.8 = 0.5.
    float scaled = std::min(1.f, (len - deadZone) / (1.f - deadZone));
    return v / len * scaled;
}

glm::vec2 VirtualTiltSource::keyTarget() const {
    auto key = [](KeyCode a, KeyCode b) { return (Input::GetKey(a) || Input::GetKey(b)) ? 1.f : 0.f; };
    glm::vec2 t(key(KeyCode::RightArrow, KeyCode::D) - key(KeyCode::LeftArrow, KeyCode::A),
                key(KeyCode::UpArrow, KeyCode::W) - key(KeyCode::DownArrow, KeyCode::S));
    t += ApplyRadialDeadZone(InputDevices::LeftStick(), settings_.stickDeadZone);
    t += InputDevices::DPad();
    // Right and up together make (1, 1), cut to about (0.71, 0.71), so a diagonal tilts no further
    // than a single key.
    return ClampToUnitDisc(t);
}

glm::vec2 VirtualTiltSource::dragTarget() const {
    glm::vec2 pixels(0.f);
    if (dragging_) pixels += Input::mousePosition() - dragFrom_;
    if (touching_) pixels += touchAt_ - touchFrom_;
    if (glm::length(pixels) < settings_.dragDeadZonePixels) return glm::vec2(0.f);
    return clampLength(pixels * settings_.dragDegreesPerPixel, settings_.dragMaxDegrees);
}

bool VirtualTiltSource::read(const TiltFrame& frame, TiltReading& out) {
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Input::GetMouseButtonDown(1) || (Input::GetMouseButtonDown(0) && shift)) {
        dragging_ = true;
        dragFrom_ = Input::mousePosition();
    }
    // Shift matters only at the press; the drag then lasts until both buttons are up.
    if (dragging_ && !Input::GetMouseButton(1) && !Input::GetMouseButton(0)) dragging_ = false;
    if (settings_.touchDrag) {
        // The first finger steers; lifting it lets the tilt spring back like the other stand-ins.
        const Touch touch = Input::GetTouch(0);
        const bool down =
            Input::touchCount() > 0 && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
        // The test for Began catches a new finger that lands before a read has seen the old one
        // lifted.
        if (down && (!touching_ || touch.phase == TouchPhase::Began)) touchFrom_ = touch.position;
        touching_ = down;
        if (down) touchAt_ = touch.position;
    }

    const float dt = frame.deltaTime;
    // At a delta of zero both tilts hold, though the drag state above has been updated.
    if (dt > 0.f) {
        const float pace = settings_.keyRampSeconds > 0.f ? settings_.keyMaxDegrees / settings_.keyRampSeconds : 0.f;
        const glm::vec2 keyGoal = keyTarget() * settings_.keyMaxDegrees;
        // With 20 degrees and a ramp of 0.2 seconds the pace is 100 degrees a second, 2 degrees in
        // a frame of 0.02.
        keyTilt_ = pace > 0.f ? moveTowards(keyTilt_, keyGoal, pace * dt) : keyGoal;
        const float share =
            settings_.dragResponseSeconds > 0.f ? 1.f - std::exp(-dt / settings_.dragResponseSeconds) : 1.f;
        dragTilt_ += (dragTarget() - dragTilt_) * share;
    }
    const glm::vec2 tilt =
        clampLength(keyTilt_ + dragTilt_, std::max(settings_.keyMaxDegrees, settings_.dragMaxDegrees));
    out = TiltReading{};
    out.gravity = GravityFromTilt(tilt.x, tilt.y);
    out.smoothed = true;
    return true;
}

// A finger still down starts a new drag from where it is at the next read; a mouse button still
// held needs a new press.
void VirtualTiltSource::restart() {
    keyTilt_ = dragTilt_ = glm::vec2(0.f);
    dragging_ = false;
    touching_ = false;
}

} // namespace tw
